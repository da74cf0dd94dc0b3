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
    const file =
      state.format === C.SHADEGEN_PALETTE_PCX || state.format === C.SHADEGEN_PALETTE_RAW ? state.name : rawName;
    $("command").textContent = whole
      ? `The same table on the command line: shadegen ${shellWord(file)}`
      : `The shadegen program tables all 256 entries of a palette; this table of ${plural(colours, "colour")} comes from the library's shadegen_table_n, or from this page.`;
  }

  shadegen.downloads = { setDownloads };
})();
