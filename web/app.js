// The shadegen page: takes a palette (and, if asked, art to shade), makes
// the shading table of the palette's own colours with the library compiled
// to WebAssembly, and shows the table, which colours shade badly and why,
// and the art shaded through the table. Nothing leaves the browser.
"use strict";

(() => {
  // A WebAssembly module whose one function returns a 128-bit SIMD value:
  // it validates only where the browser has WebAssembly SIMD.
  const simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,
  ]);
  // Files larger than this are refused before they are read: the module's
  // memory cannot hold them beside everything else.
  const largestFile = 256 * 1024 * 1024;

  const $ = (id) => document.getElementById(id);
  const chosen = new URLSearchParams(location.search).get("module");
  const useSimd = chosen ? chosen === "simd" : WebAssembly.validate(simdProbe);
  const moduleName = useSimd ? "simd" : "scalar";
  const images = window.shadegenImages;

  // For tests and measurements: the module, what is shown, and timings.
  const page = { moduleName, module: null, state: null, shown: 0, timings: { loads: [], steps: [] } };
  window.shadegenPage = page;

  let m; // the module
  let C; // the library's numbers: statuses, formats, sizes
  let loads = 0; // the newest load's number: an older one that ends later is dropped
  const urls = []; // object URLs of downloads, released when replaced

  class Problem extends Error {}

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.appendChild(script);
    });
  }

  const message = (status) => m.UTF8ToString(m._shadegen_status_message(status));
  const formatName = (format) => m.UTF8ToString(m._shadegen_web_format_name(format));
  const hex = (p, c) =>
    "#" + [p[3 * c], p[3 * c + 1], p[3 * c + 2]].map((v) => v.toString(16).padStart(2, "0")).join("").toUpperCase();
  const plural = (n, one, many = `${one}s`) => `${n.toLocaleString("en")} ${n === 1 ? one : many}`;

  // Memory in the module, freed when `use` is done, however it ends.
  function withMemory(sizes, use) {
    const addresses = [];
    try {
      for (const size of sizes) {
        const address = m._malloc(Math.max(size, 1));
        if (!address) throw new Problem("too large for this page");
        addresses.push(address);
      }
      return use(...addresses);
    } finally {
      for (const address of addresses) m._free(address);
    }
  }

  function problem(text) {
    $("problem").textContent = text;
    $("problem").hidden = !text;
  }

  // Everything the page showed of the last palette goes, downloads too.
  function clearResults() {
    $("result").hidden = true;
    $("choices").hidden = true;
    $("status").textContent = "";
    for (const id of ["download-table", "download-picture", "download-palette"]) $(id).removeAttribute("href");
    releaseUrls();
    page.state = null;
  }

  function releaseUrls() {
    while (urls.length) URL.revokeObjectURL(urls.pop());
  }

  function offer(link, blob) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    link.href = url;
  }

  // A file's bytes, or a Problem saying why there are none.
  async function bytesOf(file) {
    if (file.size > largestFile) throw new Problem(`${plural(file.size, "byte")}: too large for this page`);
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch {
      throw new Problem("cannot be read: it may be a folder, or gone since it was chosen");
    }
  }

  // What the library makes of a palette file: its palette and what it is,
  // or a Problem saying what the file is and why it cannot be used.
  function readPalette(bytes, index) {
    return withMemory(
      [bytes.length, m._shadegen_web_palette_file_size(), m._shadegen_web_file_info_size()],
      (file, out, info) => {
        m.HEAPU8.set(bytes, file);
        const described = m._shadegen_palette_file_describe(file, bytes.length, info);
        if (described !== C.SHADEGEN_OK) return { status: described };
        const facts = {
          format: m._shadegen_web_file_info_format(info),
          status: m._shadegen_web_file_info_status(info),
          colours: m._shadegen_web_file_info_colours(info),
          palettes: m._shadegen_web_file_info_palettes(info),
          sixBit: m._shadegen_web_file_info_six_bit(info) !== 0,
        };
        if (facts.status === C.SHADEGEN_OK && index > 0)
          facts.status = m._shadegen_palette_file_read_nth(file, bytes.length, index, out);
        else if (facts.status === C.SHADEGEN_OK)
          m._shadegen_palette_file_read(file, bytes.length, out);
        if (facts.status === C.SHADEGEN_OK) {
          const at = m._shadegen_web_palette_file_palette(out);
          facts.palette = m.HEAPU8.slice(at, at + C.SHADEGEN_PALETTE_SIZE);
          facts.colours = m._shadegen_web_palette_file_colours(out);
        }
        return facts;
      },
    );
  }

  // Why a palette file cannot be used, as one phrase after its name.
  function whyNot(facts, size) {
    const what = formatName(facts.format);
    switch (facts.status) {
      case C.SHADEGEN_ERR_TOO_MANY_COLOURS:
        return `${what} of ${plural(facts.colours, "colour")}; a table holds 256`;
      case C.SHADEGEN_ERR_PALETTE_TRUNCATED:
        return `${what} of only ${plural(size, "byte")}: it ends before its palette`;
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

  // The indices of an image of colours, through the first `colours` of
  // `palette`: each colour its lowest entry, or else its nearest.
  function mapColours(rgba, palette, colours) {
    const exact = new Map();
    for (let c = colours - 1; c >= 0; --c) exact.set((palette[3 * c] << 16) | (palette[3 * c + 1] << 8) | palette[3 * c + 2], c);
    const nearest = new Map();
    const pixels = new Uint8Array(rgba.length / 4);
    let inexact = 0;
    for (let i = 0; i < pixels.length; ++i) {
      const key = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      let index = exact.get(key);
      if (index === undefined) {
        index = nearest.get(key);
        if (index === undefined) {
          let best = Infinity;
          for (let c = 0; c < colours; ++c) {
            const dr = rgba[4 * i] - palette[3 * c];
            const dg = rgba[4 * i + 1] - palette[3 * c + 1];
            const db = rgba[4 * i + 2] - palette[3 * c + 2];
            const d = dr * dr + dg * dg + db * db;
            if (d < best) {
              best = d;
              index = c;
            }
          }
          nearest.set(key, index);
        }
        ++inexact;
      }
      pixels[i] = index;
    }
    return { pixels, inexact };
  }

  // The colours of a true-colour image in the order they first appear, rows
  // from the top: an image of swatches given as a palette.
  function swatchColours(image) {
    const seen = new Map();
    const { rgba } = image;
    for (let i = 0; i < rgba.length; i += 4) {
      const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
      if (!seen.has(key)) seen.set(key, seen.size);
    }
    if (seen.size > 256) return { count: seen.size };
    const palette = new Uint8Array(C.SHADEGEN_PALETTE_SIZE);
    for (const [key, c] of seen) palette.set([key >> 16, (key >> 8) & 255, key & 255], 3 * c);
    return { count: seen.size, palette };
  }

  // An image's pixels as palette indices: its own, for an indexed image.
  async function decodeArt(bytes) {
    const image = await images.decode(bytes);
    if (image.kind !== "pcx8") return image;
    return withMemory([bytes.length, m._shadegen_web_pcx_info_size()], (file, info) => {
      m.HEAPU8.set(bytes, file);
      const status = m._shadegen_pcx_header(file, bytes.length, info);
      if (status !== C.SHADEGEN_OK) throw new Problem(`a PCX image, but ${message(status)}`);
      const width = m._shadegen_web_pcx_width(info);
      const height = m._shadegen_web_pcx_height(info);
      return withMemory([width * height], (pixels) => {
        const decoded = m._shadegen_pcx_decode(file, bytes.length, pixels, width * height);
        if (decoded !== C.SHADEGEN_OK) throw new Problem(`a PCX image, but ${message(decoded)}`);
        const trailing = bytes.subarray(bytes.length - 768);
        return { kind: "indexed", width, height, pixels: m.HEAPU8.slice(pixels, pixels + width * height), palette: trailing };
      });
    });
  }

  // The art as indices into the palette, and what to say of it.
  function artIndices(art, palette, colours) {
    if (art.kind === "indexed") {
      let past = 0;
      for (const p of art.pixels) if (p >= colours) ++past;
      const note = past ? ` ${plural(past, "pixel")} use entries past the palette's ${colours} colours.` : "";
      return { pixels: art.pixels, note };
    }
    const { pixels, inexact } = mapColours(art.rgba, palette, colours);
    const note = inexact
      ? ` ${plural(inexact, "pixel")} of colours not in the palette are drawn in their nearest palette colour.`
      : " Every pixel is a palette colour.";
    return { pixels, note };
  }

  // The palette's own colours, 16 to a row, 8 by 8 pixels each.
  function testPicture(colours) {
    const across = Math.min(16, colours);
    const down = Math.ceil(colours / 16);
    const width = across * 8;
    const height = down * 8;
    const pixels = new Uint8Array(width * height);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) pixels[y * width + x] = Math.min((y >> 3) * 16 + (x >> 3), colours - 1);
    return { width, height, pixels };
  }

  // 8-bit components to show a palette of 6-bit ones with.
  const widened = (palette, bits) => (bits === 8 ? palette : palette.map((v) => ((v & 63) << 2) | ((v & 63) >> 4)));

  // The table, report and picture of the palette and art in `state`.
  function compute(state) {
    const { palette, colours, bits } = state;
    withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE, m._shadegen_web_report_size()], (p, t, r) => {
      m.HEAPU8.set(palette, p);
      const status = m._shadegen_table_n(p, colours, bits, t);
      if (status !== C.SHADEGEN_OK) throw new Problem(message(status));
      state.table = m.HEAPU8.slice(t, t + C.SHADEGEN_TABLE_SIZE);
      m._shadegen_report_n(p, colours, bits, r);
      const report = { colours: [] };
      for (const lighter of [1, 0]) {
        const way = lighter ? "lighter" : "darker";
        report[way] = {
          ends: m._shadegen_web_report_ends(r, lighter),
          shortest: m._shadegen_web_report_shortest(r, lighter),
          median: m._shadegen_web_report_median(r, lighter),
          longest: m._shadegen_web_report_longest(r, lighter),
        };
      }
      report.duplicates = m._shadegen_web_report_duplicates(r);
      report.isolated = m._shadegen_web_report_isolated(r);
      for (let c = 0; c < colours; ++c)
        report.colours.push({
          lighter: m._shadegen_web_colour_step(r, c, 1),
          darker: m._shadegen_web_colour_step(r, c, 0),
          lighterRamp: m._shadegen_web_colour_ramp(r, c, 1),
          darkerRamp: m._shadegen_web_colour_ramp(r, c, 0),
          lighterEnd: m._shadegen_web_colour_ends(r, c, 1) !== 0,
          darkerEnd: m._shadegen_web_colour_ends(r, c, 0) !== 0,
          isolated: m._shadegen_web_colour_isolated(r, c) !== 0,
          duplicateOf: m._shadegen_web_colour_duplicate_of(r, c),
        });
      state.report = report;
    });
    state.shown = widened(palette, bits);
    state.source = state.art ? { ...state.art, pixels: state.artPixels } : testPicture(colours);
    state.picture = drawPicture(state);
  }

  // The picture shadeview draws, of the table's rows of the palette's colours.
  function drawPicture(state) {
    const { shown, table, colours } = state;
    const art = state.art ? state.source : null;
    const out = withMemory(
      [C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE, art ? art.pixels.length : 0, 4, 4, 4, 4],
      (p, t, pixels, w, h, y, rowHeight) => {
        m.HEAPU8.set(shown, p);
        m.HEAPU8.set(table, t);
        if (art) m.HEAPU8.set(art.pixels, pixels);
        const at = m._shadegen_web_picture(p, t, colours, art ? pixels : 0, art ? art.width : 0, art ? art.height : 0,
          w, h, y, rowHeight);
        if (!at) throw new Problem("too large for this page");
        const width = m.HEAP32[w >> 2];
        const height = m.HEAP32[h >> 2];
        const indices = m.HEAPU8.slice(at, at + width * height);
        m._free(at);
        return { width, height, indices, tableY: m.HEAP32[y >> 2], rowHeight: m.HEAP32[rowHeight >> 2] };
      },
    );
    return out;
  }

  // Colours of the palette as 32-bit pixels, for painting indices fast.
  function pixelColours(shown, entries) {
    const colours = new Uint32Array(256);
    const bytes = new Uint8Array(colours.buffer);
    for (let c = 0; c < 256; ++c) {
      const e = entries ? entries[c] : c;
      bytes.set([shown[3 * e], shown[3 * e + 1], shown[3 * e + 2], 255], 4 * c);
    }
    return colours;
  }

  function paintIndices(canvas, width, height, indices, colours) {
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const data = context.createImageData(width, height);
    const out = new Uint32Array(data.data.buffer);
    for (let i = 0; i < out.length; ++i) out[i] = colours[indices[i]];
    context.putImageData(data, 0, 0);
  }

  function showPicture(state) {
    const { picture } = state;
    const canvas = $("picture");
    paintIndices(canvas, picture.width, picture.height, picture.indices, pixelColours(state.shown));
    canvas.setAttribute("aria-label",
      `The shading table of ${plural(state.colours, "colour")}, one row each, as shadeview draws it`);
    canvas.toBlob((blob) => {
      if (page.state === state && blob) offer($("download-picture"), blob);
    }, "image/png");
  }

  // The preview: the art or test picture with every pixel moved by the
  // slider's steps through the table. Its canvas and pixels are made once
  // per source; a step only fills them.
  function preparePreview(state) {
    const { width, height } = state.source;
    const canvas = $("preview");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    state.preview = { context, data: context.createImageData(width, height) };
    state.preview.out = new Uint32Array(state.preview.data.data.buffer);
    fitPreview(state);
  }

  // The largest whole zoom that fits the page's width and most of its height.
  function fitPreview(state) {
    if (!state || !state.source) return;
    const { width, height } = state.source;
    const box = $("preview-box").clientWidth || width;
    const tall = Math.max(200, window.innerHeight * 0.75);
    const zoom = Math.max(1, Math.min(Math.floor(box / width), Math.floor(tall / height)));
    const canvas = $("preview");
    canvas.style.width = `${width * zoom}px`;
    canvas.style.height = `${height * zoom}px`;
    canvas.dataset.zoom = String(zoom);
  }

  function showPreview() {
    const state = page.state;
    if (!state) return;
    const start = performance.now();
    const steps = Number($("steps").value);
    $("steps-value").value = steps > 0 ? `+${steps}` : String(steps);
    const column = 128 + steps;
    const entries = new Uint8Array(256);
    for (let c = 0; c < 256; ++c) entries[c] = state.table[256 * c + column];
    const colours = pixelColours(state.shown, entries);
    const { out, data, context } = state.preview;
    const pixels = state.source.pixels;
    for (let i = 0; i < out.length; ++i) out[i] = colours[pixels[i]];
    context.putImageData(data, 0, 0);
    const what = state.art ? "The art" : "The palette's colours";
    $("preview").setAttribute("aria-label", `${what} shaded by ${steps} steps`);
    page.timings.steps.push(performance.now() - start);
    ++page.shown;
  }

  function setSlider(state) {
    const slider = $("steps");
    const darkest = state.report.darker.longest;
    const lightest = state.report.lighter.longest;
    slider.min = String(-darkest);
    slider.max = String(lightest);
    slider.value = "0";
    slider.disabled = darkest === 0 && lightest === 0;
    $("steps-range").textContent = slider.disabled
      ? "No colour of this palette has a darker or lighter step."
      : `The longest ramp is ${plural(darkest, "step")} darker and ${plural(lightest, "step")} lighter: past that, nothing changes.`;
  }

  // Keys move the slider, from the slider or the preview alike.
  function moveSlider(event) {
    const slider = $("steps");
    if (slider.disabled) return;
    const min = Number(slider.min);
    const max = Number(slider.max);
    const page = Math.max(1, Math.round((max - min) / 10));
    const moves = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -page, PageUp: page };
    let value = Number(slider.value);
    if (event.key in moves) value += moves[event.key];
    else if (event.key === "Home") value = min;
    else if (event.key === "End") value = max;
    else return;
    event.preventDefault();
    slider.value = String(Math.min(max, Math.max(min, value)));
    showPreview();
  }

  function swatch(state, c, extra = "") {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "swatch";
    button.dataset.colour = String(c);
    const chip = document.createElement("span");
    chip.className = "chip";
    chip.style.background = hex(state.shown, c);
    const label = document.createElement("span");
    label.textContent = `${c} ${hex(state.shown, c)}${extra}`;
    button.append(chip, label);
    button.setAttribute("aria-label", `colour ${c}, ${hex(state.shown, c)}${extra}: show its ramp`);
    return button;
  }

  // The colour's ramp from its darkest shade through it to its lightest.
  function showRamp(c) {
    const state = page.state;
    if (!state || c < 0 || c >= state.colours) return;
    const colours = state.report.colours;
    const chain = (way) => {
      const out = [];
      for (let x = c, seen = new Set([c]); ; ) {
        const next = way === "lighter" ? colours[x].lighter : colours[x].darker;
        if (seen.has(next)) break;
        seen.add(next);
        out.push(next);
        x = next;
      }
      return out;
    };
    const darker = chain("darker").reverse();
    const lighter = chain("lighter");
    const list = $("ramp-swatches");
    list.replaceChildren(...darker.map((d) => swatch(state, d)), swatch(state, c, " itself"), ...lighter.map((l) => swatch(state, l)));
    list.querySelector(`[data-colour="${c}"]`).classList.add("current");
    $("ramp-caption").textContent =
      `Colour ${c} ${hex(state.shown, c)}: ${plural(darker.length, "step")} darker, ${plural(lighter.length, "step")} lighter.`;
    state.pointed = c;
    const marker = $("row-marker");
    const { picture } = state;
    const scale = $("picture").clientHeight / picture.height || 1;
    marker.style.top = `${(picture.tableY + c * picture.rowHeight) * scale}px`;
    marker.style.height = `${Math.max(2, picture.rowHeight * scale)}px`;
    marker.hidden = false;
  }

  // The colours that shade badly, each with what it means and what mends it.
  function showReport(state) {
    const { report, colours } = state;
    const rows = [
      ["Colours that are their own step (ramp ends)", report.lighter.ends, report.darker.ends],
      ["Shortest ramp, in steps", report.lighter.shortest, report.darker.shortest],
      ["Median ramp", report.lighter.median.toFixed(1), report.darker.median.toFixed(1)],
      ["Longest ramp", report.lighter.longest, report.darker.longest],
      ["Duplicate colours", report.duplicates, ""],
      ["Isolated colours (no lighter nor darker step)", report.isolated, ""],
    ];
    $("report").tBodies[0].replaceChildren(
      ...rows.map(([what, lighter, darker]) => {
        const tr = document.createElement("tr");
        const th = document.createElement("th");
        th.scope = "row";
        th.textContent = what;
        tr.append(th);
        for (const value of [lighter, darker]) {
          const td = document.createElement("td");
          td.textContent = String(value);
          tr.append(td);
        }
        return tr;
      }),
    );
    $("report-caption").textContent = `Of the palette's ${plural(colours, "colour")}. Ramps are the steps from a colour until a colour repeats.`;

    const of = (test) => report.colours.map((r, c) => (test(r) ? c : -1)).filter((c) => c >= 0);
    const groups = [
      {
        colours: of((r) => r.isolated),
        say: "do not shade at all: no colour of the palette is at least as light in red, green and blue together, nor at least as dark. Add a lighter and a darker shade of each, or move it between two colours it should shade to.",
        none: "No colour is isolated: every one has a lighter or a darker step.",
      },
      {
        colours: of((r) => r.lighterEnd && !r.isolated),
        say: "end their ramps lighter: nothing in the palette is lighter in all of red, green and blue, so shading them lighter repeats them. The lightest colours always end here; for any other, add a lighter shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.darkerEnd && !r.isolated),
        say: "end their ramps darker: shading them darker repeats them. The darkest colours always end here; for any other, add a darker shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.duplicateOf >= 0),
        say: "repeat an earlier entry (at the 6 bits a component colours are compared at): they are never a step of anything and shade just as the first does. Make each a little different, or use the entry for another colour.",
        none: "No colour repeats another.",
        extra: (c) => ` = ${report.colours[c].duplicateOf}`,
      },
    ];
    $("named").replaceChildren(
      ...groups
        .filter((g) => g.colours.length || g.none)
        .map((g) => {
          const section = document.createElement("div");
          section.className = "named";
          const p = document.createElement("p");
          p.textContent = g.colours.length ? `${plural(g.colours.length, "colour")} ${g.say}` : g.none;
          section.append(p);
          if (g.colours.length) {
            const list = document.createElement("div");
            list.className = "swatches";
            list.append(...g.colours.map((c) => swatch(state, c, g.extra ? g.extra(c) : "")));
            section.append(list);
          }
          return section;
        }),
    );
  }

  // A file name as a shell takes it.
  function shellWord(name) {
    return /^[A-Za-z0-9._+\/-]+$/.test(name) ? name : `'${name.replace(/'/g, "'\\''")}'`;
  }

  function setDownloads(state) {
    releaseUrls();
    offer($("download-table"), new Blob([state.table], { type: "application/octet-stream" }));
    const { colours } = state;
    $("table-rows").textContent =
      colours < 256
        ? `Rows 0 to ${colours - 1} are the palette's colours and shade only to them; rows ${colours} to 255, entries the palette does not have, hold their own index in every column but the first.`
        : "Row c, column 128 + s: colour c made s steps lighter (or darker, for s below 0).";
    const stem = state.name.replace(/\.[^.]*$/, "") || "palette";
    const rawName = `${stem}-768.pal`;
    const whole = colours === 256 && state.bits === 8;
    $("palette-item").hidden = state.format === C.SHADEGEN_PALETTE_PCX && whole;
    const paletteLink = $("download-palette");
    paletteLink.download = rawName;
    paletteLink.textContent = `Download the palette as a 768-byte file (${rawName}), which shadegen reads`;
    const raw = new Uint8Array(C.SHADEGEN_PALETTE_SIZE);
    raw.set(state.shown.subarray(0, 3 * colours));
    offer(paletteLink, new Blob([raw], { type: "application/octet-stream" }));
    const file = state.format === C.SHADEGEN_PALETTE_PCX || state.format === C.SHADEGEN_PALETTE_RAW ? state.name : rawName;
    $("command").textContent = whole
      ? `The same table on the command line: shadegen ${shellWord(file)}`
      : `The shadegen program tables all 256 entries of a palette; this table of ${plural(colours, "colour")} comes from the library's shadegen_table_n, or from this page.`;
  }

  function describe(state) {
    let said = `${state.name}: ${state.what} of ${plural(state.colours, "colour")}`;
    if (state.palettes > 1) said += `, palette ${state.index + 1} of ${state.palettes}`;
    said += ".";
    if (state.bits === 6) said += " Its components are all 0 to 63, so it is read as a 6-bit (VGA) palette.";
    if (state.art) said += ` Art: ${state.artName}, ${state.art.width} × ${state.art.height} pixels.${state.artNote}`;
    if (state.notes) said += state.notes;
    $("status").textContent = said;
    const choices = $("choices");
    $("lump-choice").hidden = state.palettes < 2;
    $("bits-choice").hidden = !state.sixBit;
    choices.hidden = state.palettes < 2 && !state.sixBit;
    if (state.palettes > 1) {
      const select = $("lump");
      select.replaceChildren(
        ...Array.from({ length: state.palettes }, (_, k) => {
          const option = document.createElement("option");
          option.value = String(k);
          option.textContent = `Palette ${k + 1}`;
          return option;
        }),
      );
      select.value = String(state.index);
    }
    $("eight-bit").checked = state.bits === 8;
  }

  // Shows everything of `state`, which becomes the page's.
  function show(state, started) {
    compute(state);
    page.state = state;
    state.pointed = -1;
    $("row-marker").hidden = true;
    problem("");
    describe(state);
    $("result").hidden = false;
    setSlider(state);
    preparePreview(state);
    showPicture(state);
    showReport(state);
    setDownloads(state);
    $("ramp-swatches").replaceChildren();
    $("ramp-caption").textContent = "Point at a row of the table, or at a colour, to see its ramp.";
    $("preview-note").textContent = state.art
      ? ""
      : `The palette's ${plural(state.colours, "colour")}, 16 to a row, shaded through the table. Choose art to see it shaded instead.`;
    showPreview();
    page.timings.loads.push(performance.now() - started);
  }

  function fail(name, text) {
    clearResults();
    problem(`${name} cannot be used: ${text}.`);
    ++page.shown;
  }

  // Runs one load of the named file: `work` gives the state to show, or
  // throws a Problem saying why the file cannot be used. A load started
  // later wins, though this one ends after it; `current` says whether it
  // has.
  async function load(name, work) {
    const mine = ++loads;
    const current = () => mine === loads;
    const started = performance.now();
    try {
      const state = await work(current);
      if (current()) show(state, started);
    } catch (error) {
      if (!current()) return;
      if (!(error instanceof Problem || error instanceof images.ImageProblem)) throw error;
      fail(name, error.message);
    }
  }

  // A palette file, or an image that holds one: its palette, and its art
  // when it is an image.
  function takePalette(file, note = "") {
    return load(file.name, async (current) => {
      const bytes = await bytesOf(file);
      const art = images.kindOf(bytes) ? await decodeArt(bytes).catch((error) => (error instanceof Error ? error : null)) : null;
      if (!current()) return null;
      const state = await paletteState(file.name, bytes, art, 0);
      state.notes = note + (state.notes || "");
      return state;
    });
  }

  async function paletteState(name, bytes, art, index, bitsWanted) {
    const facts = readPalette(bytes, index);
    const state = { name, bytes, index, palettes: 1, sixBit: false };
    if (facts.status === C.SHADEGEN_OK) {
      Object.assign(state, {
        what: formatName(facts.format), format: facts.format, palette: facts.palette, colours: facts.colours,
        palettes: facts.palettes, sixBit: facts.sixBit,
      });
      state.bits = bitsWanted || (facts.sixBit ? 6 : 8);
      if (art && !(art instanceof Error) && art.kind === "indexed" && facts.format === C.SHADEGEN_PALETTE_GIF && art.palette) {
        // The first image's own table, which its indices are into.
        state.palette = new Uint8Array(C.SHADEGEN_PALETTE_SIZE);
        state.palette.set(art.palette.subarray(0, C.SHADEGEN_PALETTE_SIZE));
        state.colours = art.palette.length / 3;
      }
    } else if (facts.status === C.SHADEGEN_ERR_PALETTE_FORMAT || facts.status === C.SHADEGEN_ERR_NO_COLOUR_TABLE) {
      // No palette in the file: an image of swatches, if the browser reads it.
      if (!art || art instanceof Error || art.kind !== "rgba") {
        if (facts.status !== C.SHADEGEN_ERR_PALETTE_FORMAT) throw new Problem(whyNot(facts, bytes.length));
        art = await images.decode(bytes).catch(() => null);
        if (!art || art.kind !== "rgba") throw new Problem(message(C.SHADEGEN_ERR_PALETTE_FORMAT));
      }
      const found = swatchColours(art);
      const what = facts.status === C.SHADEGEN_OK || facts.format ? formatName(facts.format) : "an image";
      if (!found.palette) throw new Problem(`${what} of ${plural(found.count, "colour")}; a table holds 256`);
      Object.assign(state, { what: `${what} of swatches`, format: 0, palette: found.palette, colours: found.count, bits: 8 });
    } else {
      throw new Problem(whyNot(facts, bytes.length));
    }
    if (art instanceof Error) {
      state.notes = ` Its image cannot be shown (${art.message}), so the palette's colours are shaded instead.`;
      art = null;
    }
    if (art) {
      state.art = art;
      state.artName = name;
    } else if (page.state && page.state.art && page.state.artName !== page.state.name) {
      // Art chosen on its own stays, drawn through the new palette.
      state.art = page.state.art;
      state.artName = page.state.artName;
    }
    if (state.art) {
      const { pixels, note } = artIndices(state.art, widened(state.palette, state.bits), state.colours);
      state.artPixels = pixels;
      state.artNote = note;
    }
    return state;
  }

  // Art on its own: drawn through the palette chosen, or through its own.
  function takeArt(file, note = "") {
    return load(file.name, async (current) => {
      const bytes = await bytesOf(file);
      const art = await decodeArt(bytes);
      if (!current()) return null;
      if (!page.state) {
        if (art.kind !== "indexed") throw new Problem("an image of colours, not indices: choose its palette first");
        const state = await paletteState(file.name, bytes, art, 0);
        state.notes = `${note} It has no palette chosen beside it, so its own is used.${state.notes || ""}`;
        return state;
      }
      const state = { ...page.state, art, artName: file.name, notes: note };
      const { pixels, note: artNote } = artIndices(art, state.shown, state.colours);
      state.artPixels = pixels;
      state.artNote = artNote;
      return state;
    });
  }

  // The same palette file again: another palette of a lump, or other bits.
  // Art chosen on its own stays, as paletteState keeps it.
  function retake(index, bits) {
    const current = page.state;
    if (!current) return null;
    const art = current.art && current.artName === current.name ? current.art : null;
    return load(current.name, () => paletteState(current.name, current.bytes, art, index, bits));
  }

  async function loadSample() {
    if (!window.shadegenSample) await loadScript("sample.js");
    const hexText = window.shadegenSample;
    const bytes = new Uint8Array(hexText.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hexText.substr(2 * i, 2), 16);
    await takePalette(new File([bytes], "sample.pcx"));
  }

  // What the file choosers and drops call, for tests to call with files of their own.
  page.take = { palette: takePalette, art: takeArt };

  // How long a table takes here, in microseconds, over `count` tables.
  page.tableMicroseconds = (count) =>
    withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE], (p, t) => {
      m.HEAPU8.set(page.state.palette, p);
      const start = performance.now();
      for (let i = 0; i < count; ++i) m._shadegen_table_n(p, page.state.colours, page.state.bits, t);
      return ((performance.now() - start) * 1000) / count;
    });

  function dropped(event, take) {
    event.preventDefault();
    event.stopPropagation();
    document.body.classList.remove("dragging");
    const files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
    if (!files.length) return;
    const note = files.length > 1 ? ` ${plural(files.length, "file")} were dropped; this one, the first, is used.` : "";
    take(files[0], note);
  }

  function pointAtRow(event) {
    const state = page.state;
    if (!state) return;
    const canvas = $("picture");
    const y = (event.offsetY * canvas.height) / canvas.clientHeight;
    const row = Math.floor((y - state.picture.tableY) / state.picture.rowHeight);
    if (row >= 0 && row < state.colours) showRamp(row);
  }

  function wire() {
    for (const [id, take] of [["palette-file", takePalette], ["art-file", takeArt]]) {
      const input = $(id);
      input.addEventListener("change", () => {
        const file = input.files[0];
        // Cleared at once, so that choosing the same file again reads it again.
        input.value = "";
        if (file) take(file);
      });
    }
    for (const [id, take] of [["palette-drop", takePalette], ["art-drop", takeArt]])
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
    $("steps").addEventListener("input", () => showPreview());
    $("steps").addEventListener("keydown", moveSlider);
    $("preview").addEventListener("keydown", moveSlider);
    $("lump").addEventListener("change", () => retake(Number($("lump").value), page.state && page.state.bits));
    $("eight-bit").addEventListener("change", () =>
      retake(page.state ? page.state.index : 0, $("eight-bit").checked ? 8 : 6));
    const picture = $("picture");
    picture.addEventListener("pointermove", pointAtRow);
    picture.addEventListener("pointerdown", pointAtRow);
    picture.addEventListener("keydown", (event) => {
      const state = page.state;
      if (!state) return;
      const moves = { ArrowUp: -1, ArrowDown: 1, PageUp: -16, PageDown: 16 };
      let row = state.pointed < 0 ? 0 : state.pointed;
      if (event.key in moves) row += moves[event.key];
      else if (event.key === "Home") row = 0;
      else if (event.key === "End") row = state.colours - 1;
      else return;
      event.preventDefault();
      showRamp(Math.min(state.colours - 1, Math.max(0, row)));
    });
    for (const id of ["named", "ramp-swatches"]) {
      const list = $(id);
      const point = (event) => {
        const button = event.target.closest(".swatch");
        if (button) showRamp(Number(button.dataset.colour));
      };
      list.addEventListener("click", point);
      list.addEventListener("pointerover", point);
      list.addEventListener("focusin", point);
    }
    window.addEventListener("resize", () => fitPreview(page.state));
  }

  page.ready = loadScript(`shadegen-${moduleName}.js`)
    .then(() => (useSimd ? window.createShadegenSimd : window.createShadegenScalar)())
    .then((module) => {
      m = module;
      C = m.constants;
      page.module = m;
      wire();
      const version = m.UTF8ToString(m._shadegen_version_string());
      $("engine").textContent = `Your files never leave this browser: the table is made right here, by libshadegen ${version} compiled to WebAssembly${
        useSimd ? " (with SIMD)" : ""}. shadegen is free software.`;
    })
    .catch((error) => problem(`The page cannot start: ${error.message}.`));
})();
