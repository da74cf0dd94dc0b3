// What the page offers to take home: the table, its picture, the palette
// as a 768-byte file, and the command line that makes the same table.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page, plural } = shadegen;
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

  // Every download of `state`, and nothing of the state before it.
  function setDownloads(state, C) {
    releaseUrls();
    offer($("download-table"), new Blob([state.table], { type: "application/octet-stream" }));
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
    const file =
      state.format === C.SHADEGEN_PALETTE_PCX || state.format === C.SHADEGEN_PALETTE_RAW ? state.name : rawName;
    $("command").textContent =
      whole && state.added === undefined
        ? `The same table on the command line: shadegen ${shellWord(file)}`
        : `The shadegen program makes tables of palettes of 256 colours; this table of ${plural(colours, "colour")} is this page's (or your own program's, with the library).`;
  }

  shadegen.downloads = { setDownloads };
})();
