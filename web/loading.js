// Loading: the two choosers, drops and the sample, and what the page keeps
// of them. The palette chosen and the art chosen are kept apart: each
// chooser's newest choice that could be used is the one kept, so choices
// made together both apply, a file that cannot be used leaves everything
// shown as it was (and says why), and the art shown is the newer of the
// art chosen and the picture of a palette chosen as an image. What is
// shown is made afresh from the two, by the worker, whenever either
// changes; only the newest making is shown.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page, plural, Problem, problem } = shadegen;

  const kept = { palette: null, art: null };
  let choices = 0; // every choice is numbered, so that the newer art is known
  const newest = { palette: 0, art: 0 }; // each chooser's newest choice, still loading or not
  let showings = 0; // the newest making of what is shown
  let worker; // the worker's requests and its numbers, messages and names
  let C;

  const message = (status) => worker.messages[status] || "of an unknown kind";
  const formatName = (format) => worker.formats[format] || "a file";

  // A file's bytes, or a Problem saying why there are none.
  async function bytesOf(file) {
    if (file.size > C.SHADEGEN_MAX_FILE_SIZE)
      throw new Problem(0, `${plural(file.size, "byte")}: too large for this page`);
    try {
      return await file.arrayBuffer();
    } catch {
      throw new Problem(0, "cannot be read: it may be a folder, or gone since it was chosen");
    }
  }

  async function open(file) {
    const bytes = await bytesOf(file);
    return (await worker.request("open", { bytes }, [bytes])).id;
  }

  const release = (id) => worker.request("release", { id }).catch(() => {});

  // Why a palette file cannot be used, as one phrase after its name.
  function whyNoPalette(facts) {
    if (!facts.format && !facts.swatches) return message(C.SHADEGEN_ERR_PALETTE_FORMAT);
    const what = facts.swatches ? `${facts.format ? formatName(facts.format) : "an image"}` : formatName(facts.format);
    switch (facts.status) {
      case C.SHADEGEN_ERR_TOO_MANY_COLOURS:
        return `${what} of ${plural(facts.colours, "colour")}; a table holds 256`;
      case C.SHADEGEN_ERR_PALETTE_TRUNCATED:
        return `${what} of only ${plural(facts.size, "byte")}: it ends before its palette`;
      case C.SHADEGEN_ERR_NO_COLOUR_TABLE:
        return `${what} with no palette: its pixels are colours`;
      case C.SHADEGEN_ERR_COLOUR_MODEL:
        return `${what} of CMYK or LAB swatches, which have no one RGB colour`;
      case C.SHADEGEN_ERR_PALETTE_EMPTY:
        return `${what} with no colours`;
      default:
        return `${what}, but ${message(facts.status)}`;
    }
  }

  // Why a file's art cannot be shown, as one phrase after its name.
  function whyNoArt(error, format) {
    if (error.message) return error.message;
    const what = format ? formatName(format) : "";
    switch (error.status) {
      case C.SHADEGEN_ERR_NOT_IMAGE:
        return what ? `${what}, with no picture to shade` : "not an image this page reads";
      case C.SHADEGEN_ERR_NO_COLOUR_TABLE:
        return `${what || "an image"} that this browser cannot decode`;
      default:
        return `${what || "an image"}, but ${message(error.status)}`;
    }
  }

  // The palette numbered `index` of an opened file, as the page keeps it,
  // with the file's own picture, if it has one. A Problem if the file has
  // no palette to use.
  async function paletteOf(name, id, index, bits) {
    const facts = await worker.request("palette", { id, index });
    if (facts.status !== C.SHADEGEN_OK) throw new Problem(facts.status, whyNoPalette(facts));
    const read = {
      name,
      id,
      index,
      facts,
      what: facts.swatches
        ? `${facts.format ? formatName(facts.format) : "an image"} of swatches`
        : formatName(facts.format),
      bits: bits || (facts.sixBit ? 6 : 8),
      art: null,
      artProblem: "",
    };
    try {
      read.art = { id, name, ...(await worker.request("art", { id })) };
    } catch (error) {
      if (!(error instanceof Problem)) throw error;
      if (error.status !== C.SHADEGEN_ERR_NOT_IMAGE) read.artProblem = whyNoArt(error, facts.format);
    }
    return read;
  }

  // Keeps a chooser's newest file, letting the worker forget the one before.
  function keep(role, value) {
    const before = kept[role];
    kept[role] = value;
    if (before && before.id !== value.id) release(before.id);
  }

  // What to show: the palette chosen (or, with none, the art's own), and
  // the newer of the art chosen and the palette file's own picture.
  function toShow() {
    const { palette, art } = kept;
    const source = palette || (art && art.palette);
    if (!source) return null;
    const notes = [];
    if (!palette) notes.push(" It has no palette chosen beside it, so its own is used.");
    let shown = null;
    if (art && (!palette || !palette.art || art.chosen > palette.chosen)) shown = art;
    else if (palette && palette.art) shown = palette.art;
    if (!shown && palette && palette.artProblem)
      notes.push(` Its image cannot be shown (${palette.artProblem}), so the palette's colours are shaded instead.`);
    return { source, art: shown, notes };
  }

  // Makes and shows what the page keeps, unless a newer making started.
  async function showKept(started, note = "") {
    const mine = ++showings;
    const chosen = toShow();
    if (!chosen) {
      const { art } = kept;
      if (art)
        problem(
          `${art.name} is art of colours, not indices: choose a palette for it, and it is drawn in the palette's colours.`,
        );
      ++page.shown;
      return;
    }
    const { source, art, notes } = chosen;
    const { facts, mended } = source;
    const palette = mended ? mended.palette : facts.palette;
    const colours = mended ? mended.colours : facts.colours;
    let made;
    try {
      made = await worker.request("render", { palette, colours, bits: source.bits, art: art ? art.id : null });
    } catch (error) {
      if (mine === showings) throw error;
    }
    if (mine !== showings) return;
    const state = {
      ...made,
      origin: source,
      name: source.name,
      what: source.what,
      format: facts.swatches ? 0 : facts.format,
      palette,
      colours,
      added: mended ? facts.colours : undefined,
      palettes: facts.palettes,
      sixBit: facts.sixBit,
      index: source.index,
      bits: source.bits,
      art: art ? { name: art.name, width: art.width, height: art.height } : null,
      notes: note + notes.join(""),
    };
    // The table's files, each made once when first asked for; null if it cannot be.
    const tableFiles = new Map();
    state.tableFile = (kind) => {
      if (!tableFiles.has(kind))
        tableFiles.set(
          kind,
          worker.request("tableFile", { palette, colours, bits: source.bits, kind }).catch(() => null),
        );
      return tableFiles.get(kind);
    };
    show(state);
    page.timings.loads.push(performance.now() - started);
  }

  // What is said of the art shown: pixels past the palette, colours not in
  // it, transparent pixels.
  function artNote(state) {
    const { source } = state;
    let said = "";
    if (source.past)
      said += ` ${plural(source.past, "pixel")} use entries past the palette's ${state.colours} colours.`;
    if (source.inexact !== undefined)
      said += source.inexact
        ? ` ${plural(source.inexact, "pixel")} of colours not in the palette are drawn in their nearest palette colour.`
        : " Every pixel is a palette colour.";
    if (source.transparent) said += ` ${plural(source.transparent, "transparent pixel")} stay transparent.`;
    return said;
  }

  const jumpsOf = (state) =>
    state.report.colours.filter((r) => r.lighterJump).length + state.report.colours.filter((r) => r.darkerJump).length;

  function describe(state) {
    const own = state.added !== undefined ? state.added : state.colours;
    let said = `${state.name}: ${state.what} of ${plural(own, "colour")}`;
    if (state.palettes > 1)
      said += `, palette ${(state.index + 1).toLocaleString("en")} of ${state.palettes.toLocaleString("en")}`;
    said += ".";
    if (state.added !== undefined)
      said += ` Mended: ${plural(state.colours - state.added, "colour")} added (marked +), ${state.colours} in all.`;
    if (state.bits === 6) said += " Its components are all 0 to 63, so it is read as a 6-bit (VGA) palette.";
    if (state.art) said += ` Art: ${state.art.name}, ${state.art.width} × ${state.art.height} pixels.${artNote(state)}`;
    said += state.notes;
    $("status").textContent = said;
    const lump = state.palettes > 1;
    $("lump-choice").hidden = !lump;
    $("bits-choice").hidden = !state.sixBit;
    $("choices").hidden = !lump && !state.sixBit;
    if (lump) choosePalette(state);
    $("eight-bit").checked = state.bits === 8;
    describeMending(state);
  }

  // What mending would do, or did.
  function describeMending(state) {
    const jumps = jumpsOf(state);
    const mended = state.added !== undefined;
    const before = state.origin.jumpsBefore;
    $("mend-box").hidden = !mended && jumps === 0;
    $("mend").hidden = mended;
    $("unmend").hidden = !mended;
    $("mend").disabled = state.colours >= 256;
    $("mend-note").textContent = mended
      ? `${plural(state.colours - state.added, "colour")} added, after the palette's own, marked +: ${plural(before, "step")} turned a colour into another, ${jumps} ${jumps === 1 ? "does" : "do"} now.`
      : state.colours >= 256
        ? `${plural(jumps, "step")} ${jumps === 1 ? "turns" : "turn"} a colour into another, but the palette has no room for more colours.`
        : `${plural(jumps, "step")} ${jumps === 1 ? "turns" : "turn"} a colour into another. Mending adds colours, after the palette's own, that keep its ramps in their hues.`;
  }

  // A lump's palettes: a list of a few, or a number of many.
  const fewPalettes = 64;
  function choosePalette(state) {
    const few = state.palettes <= fewPalettes;
    const select = $("lump");
    const number = $("lump-number");
    select.hidden = !few;
    number.hidden = few;
    if (few) {
      if (select.options.length !== state.palettes)
        select.replaceChildren(
          ...Array.from({ length: state.palettes }, (_, k) => new Option(`Palette ${k + 1}`, String(k))),
        );
      select.value = String(state.index);
    } else {
      number.max = String(state.palettes);
      number.value = String(state.index + 1);
    }
  }

  // Shows everything of `state`, which becomes the page's.
  function show(state) {
    page.state = state;
    state.pointed = -1;
    problem("");
    describe(state);
    $("result").hidden = false;
    shadegen.drawing.setSlider(state);
    shadegen.drawing.preparePreview(state);
    shadegen.drawing.showPicture(state);
    shadegen.report.showReport(state);
    shadegen.downloads.setDownloads(state, C);
    shadegen.report.clearRamp();
    shadegen.report.closeRamp();
    $("preview-note").textContent = state.art
      ? ""
      : `The palette's ${plural(state.colours, "colour")}, 16 to a row, shaded through the table. Choose art to see it shaded instead.`;
    shadegen.drawing.showPreview();
  }

  // Says why a file cannot be used; what is shown stays as it was.
  function fail(name, error, role) {
    const why = error instanceof Problem ? error.message || message(error.status) : String(error);
    const as = role === "art" ? "cannot be shaded" : "cannot be used";
    const shown = page.state;
    const art = shown && shown.art && shown.art.name !== shown.name ? ` and ${shown.art.name}` : "";
    const still = shown ? ` Still shown: ${shown.name}${art}.` : "";
    problem(`${name} ${as}: ${why}.${still}`);
    ++page.shown;
  }

  // One load by a chooser: `work` gives what to keep, or throws a Problem.
  // A later choice by the same chooser wins, though this one ends after it.
  async function load(role, name, work, note = "") {
    const mine = ++choices;
    newest[role] = mine;
    const started = performance.now();
    let id = 0;
    try {
      const value = await work((opened) => (id = opened));
      if (newest[role] !== mine) {
        if (id) release(id);
        return;
      }
      value.chosen = mine;
      keep(role, value);
      await showKept(started, note);
      if (role === "art") page.timings.art.push(performance.now() - started);
    } catch (error) {
      if (id && kept.palette?.id !== id && kept.art?.id !== id) release(id);
      if (newest[role] !== mine) return;
      if (!(error instanceof Problem)) throw error;
      fail(name, error, role);
    }
  }

  // A palette file, or an image that holds one (whose picture is then art).
  function takePalette(file, note = "") {
    return load(
      "palette",
      file.name,
      async (opened) => {
        const id = opened(await open(file));
        return paletteOf(file.name, id, 0);
      },
      note,
    );
  }

  // Art: drawn through the palette chosen, or through its own.
  function takeArt(file, note = "") {
    return load(
      "art",
      file.name,
      async (opened) => {
        const id = opened(await open(file));
        let art;
        try {
          art = await worker.request("art", { id });
        } catch (error) {
          if (!(error instanceof Problem)) throw error;
          const facts = await worker.request("palette", { id, index: 0 });
          throw new Problem(error.status, whyNoArt(error, facts.format));
        }
        const value = { id, name: file.name, ...art, palette: null };
        if (art.kind === "indices") value.palette = await paletteOf(file.name, id, 0).catch(() => null);
        return value;
      },
      note,
    );
  }

  // The same palette file again: another palette of a lump, or other bits.
  async function retake(index, bits) {
    const holder = kept.palette ? "palette" : kept.art && kept.art.palette ? "art" : null;
    if (!holder) return;
    const before = holder === "palette" ? kept.palette : kept.art.palette;
    const mine = ++choices;
    newest.palette = mine;
    const started = performance.now();
    try {
      const again = await paletteOf(before.name, before.id, index, bits);
      if (newest.palette !== mine) return;
      again.chosen = before.chosen;
      if (holder === "palette") kept.palette = again;
      else kept.art.palette = again;
      await showKept(started);
    } catch (error) {
      if (newest.palette !== mine) return;
      if (!(error instanceof Problem)) throw error;
      fail(before.name, error, "palette");
    }
  }

  // The palette shown, mended, or as it was.
  async function mend(on) {
    const state = page.state;
    if (!state) return;
    const source = state.origin;
    const started = performance.now();
    if (on) {
      source.jumpsBefore = jumpsOf(state);
      source.mended = await worker.request("mend", {
        palette: source.facts.palette,
        colours: source.facts.colours,
        bits: source.bits,
      });
    } else {
      delete source.mended;
    }
    await showKept(started);
  }

  async function loadSample() {
    if (!window.shadegenSample) await shadegen.loadScript("sample.js");
    const hexText = window.shadegenSample;
    const bytes = new Uint8Array(hexText.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hexText.substr(2 * i, 2), 16);
    await takePalette(new File([bytes], "sample.pcx"));
  }

  function dropped(event, take) {
    event.preventDefault();
    event.stopPropagation();
    document.body.classList.remove("dragging");
    const files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
    if (!files.length) return;
    const note = files.length > 1 ? ` ${plural(files.length, "file")} were dropped; this one, the first, is used.` : "";
    take(files[0], note);
  }

  function wire(started) {
    worker = started;
    C = started.constants;
    for (const [id, take] of [
      ["palette-file", takePalette],
      ["art-file", takeArt],
    ]) {
      const input = $(id);
      input.addEventListener("change", () => {
        const file = input.files[0];
        // Cleared at once, so that choosing the same file again reads it again.
        input.value = "";
        if (file) take(file);
      });
    }
    for (const [id, take] of [
      ["palette-drop", takePalette],
      ["art-drop", takeArt],
    ])
      $(id).addEventListener("drop", (event) => dropped(event, take));
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", (event) => {
      if (!event.relatedTarget) document.body.classList.remove("dragging");
    });
    // Dropped anywhere else, a file is a palette.
    document.addEventListener("drop", (event) => dropped(event, takePalette));
    $("load-sample").addEventListener("click", () => loadSample());
    $("lump").addEventListener("change", () => retake(Number($("lump").value), page.state && page.state.bits));
    $("lump-number").addEventListener("change", () => {
      const number = $("lump-number");
      const k = Math.round(Number(number.value));
      if (page.state && k >= 1 && k <= page.state.palettes) retake(k - 1, page.state.bits);
    });
    $("eight-bit").addEventListener("change", () =>
      retake(page.state ? page.state.index : 0, $("eight-bit").checked ? 8 : 6),
    );
    $("mend").addEventListener("click", () => mend(true));
    $("unmend").addEventListener("click", () => mend(false));
  }

  // What the file choosers and drops call, for tests to call with files of their own.
  page.take = { palette: takePalette, art: takeArt };

  // How long a table takes here, in microseconds, over `count` tables.
  page.tableMicroseconds = (count) =>
    worker.request("tableMicroseconds", {
      palette: page.state.palette,
      colours: page.state.colours,
      bits: page.state.bits,
      count,
    });

  shadegen.loading = { wire };
})();
