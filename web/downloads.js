// What the page offers to take home: the table in the six files shadetable
// writes (their bytes made by the same code, in the worker), its picture,
// the palette as a 768-byte file and as text, and the command line that
// makes the same table.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page } = shadegen;
  const urls = []; // object URLs of downloads, released when replaced

  function releaseUrls() {
    while (urls.length) URL.revokeObjectURL(urls.pop());
  }

  function offer(link, blob) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    link.href = url;
  }

  // A file name as a shell takes it.
  function shellWord(name) {
    return /^[A-Za-z0-9._+/-]+$/.test(name) ? name : `'${name.replace(/'/g, "'\\''")}'`;
  }

  const hex = (p, c) => [p[3 * c], p[3 * c + 1], p[3 * c + 2]].map((v) => v.toString(16).padStart(2, "0")).join("");

  // The palette's colours in the text formats drawing programs read.
  function gimpText(state, name) {
    let text = `GIMP Palette\nName: ${name}\nColumns: 16\n#\n`;
    for (let c = 0; c < state.colours; ++c) {
      const [r, g, b] = state.shown.subarray(3 * c, 3 * c + 3);
      text += `${String(r).padStart(3)} ${String(g).padStart(3)} ${String(b).padStart(3)}\t${state.report.colours[c].name}\n`;
    }
    return text;
  }
  const hexText = (state) => Array.from({ length: state.colours }, (_, c) => `${hex(state.shown, c)}\n`).join("");
  function jascText(state) {
    let text = `JASC-PAL\r\n0100\r\n${state.colours}\r\n`;
    for (let c = 0; c < state.colours; ++c)
      text += `${Array.from(state.shown.subarray(3 * c, 3 * c + 3)).join(" ")}\r\n`;
    return text;
  }

  // What each table file is, in a few words.
  const tableFileWords = {
    "index-png": "a 256 × 256 texture of indices, for a shader's texelFetch",
    "colour-png": "each entry in its colour",
    "strip-png": "each colour's ramp, a row each",
    c: "a C array",
    json: "palette, steps and table, for scripts",
  };
  const fileTypes = { png: "image/png", h: "text/x-c", json: "application/json" };
  let tableFiles = [];

  // The table files' links, once: shades.dat first, the others after it.
  function listTableFiles(kinds) {
    tableFiles = kinds;
    const item = $("table-files");
    kinds.forEach(({ format, name }, k) => {
      if (format === "dat") {
        $("download-dat").download = name;
        return;
      }
      const link = document.createElement("a");
      link.id = `download-${format}`;
      link.download = name;
      link.textContent = name;
      link.href = "#";
      // Made by the worker when first clicked, then offered and downloaded.
      link.addEventListener("click", (event) => {
        if (link.dataset.ready || !page.state) return;
        event.preventDefault();
        const state = page.state;
        state.tableFile(k).then((bytes) => {
          if (page.state !== state) return;
          if (!bytes) return shadegen.problem(`${name} could not be made: the page ran out of memory.`);
          offer(link, new Blob([bytes], { type: fileTypes[name.replace(/.*\./, "")] || "application/octet-stream" }));
          link.dataset.ready = "yes";
          link.click();
        });
      });
      item.append(k === kinds.length - 1 ? " and " : " ", link, ` (${tableFileWords[format] || format})`);
      item.append(k === kinds.length - 1 ? "." : ",");
    });
  }

  // Every download of `state`, and nothing of the state before it.
  function setDownloads(state, C) {
    releaseUrls();
    offer($("download-dat"), new Blob([state.table], { type: "application/octet-stream" }));
    // The others are made when clicked.
    for (const { format } of tableFiles.filter((kind) => kind.format !== "dat")) {
      const link = $(`download-${format}`);
      link.href = "#";
      delete link.dataset.ready;
    }
    $("download-picture").removeAttribute("href");
    $("picture").toBlob((blob) => {
      if (page.state === state && blob) offer($("download-picture"), blob);
    }, "image/png");
    const { colours } = state;
    $("table-rows").textContent =
      colours < 256
        ? `Rows 0 to ${colours - 1} are the palette's colours and shade only to them; rows ${colours} to 255, entries the palette does not have, hold their own index in every column but the first.`
        : "Row c, column 128 + s: colour c made s steps lighter (or darker, for s below 0).";
    const stem = (state.name.replace(/\.[^.]*$/, "") || "palette") + (state.added !== undefined ? "-mended" : "");
    const rawName = `${stem}.act`;
    const whole = colours === 256 && state.bits === 8;
    $("palette-item").hidden = state.format === C.SHADEGEN_PALETTE_PCX && whole && state.added === undefined;
    const paletteLink = $("download-palette");
    paletteLink.download = rawName;
    paletteLink.textContent = `Download the palette as a 768-byte colour table (${rawName}), which shadegen and image editors read`;
    const raw = new Uint8Array(C.SHADEGEN_PALETTE_SIZE);
    raw.set(state.shown.subarray(0, 3 * colours));
    offer(paletteLink, new Blob([raw], { type: "application/octet-stream" }));
    const text = [
      ["download-gpl", `${stem}.gpl`, gimpText(state, stem)],
      ["download-hex", `${stem}.hex`, hexText(state)],
      ["download-jasc", `${stem}.pal`, jascText(state)],
    ];
    for (const [id, name, contents] of text) {
      $(id).download = name;
      offer($(id), new Blob([contents], { type: "text/plain" }));
    }
    // shadegen takes the last 768 bytes of a file, shadetable the file's
    // palette as its format has it, 6-bit where its components say so.
    const asRead = state.added === undefined && state.format !== 0 && state.bits === (state.sixBit ? 6 : 8);
    const lumpOption = state.palettes > 1 ? `--palette ${state.index + 1} ` : "";
    const lastBytes = state.format === C.SHADEGEN_PALETTE_PCX || state.format === C.SHADEGEN_PALETTE_RAW;
    const what =
      state.added !== undefined
        ? "the mended palette"
        : state.format === 0
          ? "colours gathered from art"
          : `the palette read at ${state.bits} bits a component`;
    $("command").textContent = !asRead
      ? `This table, of ${what}, is this page's own: the shadegen and shadetable programs table a palette file as it is.`
      : whole && lastBytes && !lumpOption
        ? `The same table on the command line: shadegen ${shellWord(state.name)}, or shadetable ${shellWord(state.name)}`
        : `The same table on the command line: shadetable ${lumpOption}${shellWord(state.name)}`;
  }

  // The bytes of one of `state`'s table files, by its --format name.
  const tableFile = async (state, format) => {
    const bytes = await state.tableFile(tableFiles.findIndex((kind) => kind.format === format));
    if (!bytes) throw new Error(`the page could not make its ${format} file`);
    return bytes;
  };

  shadegen.downloads = { listTableFiles, setDownloads, tableFile };
})();
