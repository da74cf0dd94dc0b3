// The shadegen page: takes a palette, makes its shading table with the
// library compiled to WebAssembly, and shows the table, the palette report
// and an image shaded through the table. Nothing leaves the browser.
"use strict";

(() => {
  // A WebAssembly module whose one function returns a 128-bit SIMD value:
  // it validates only where the browser has WebAssembly SIMD.
  const simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,
  ]);
  const $ = (id) => document.getElementById(id);
  const chosen = new URLSearchParams(location.search).get("module");
  const useSimd = chosen ? chosen === "simd" : WebAssembly.validate(simdProbe);
  const moduleName = useSimd ? "simd" : "scalar";

  // For tests and measurements: the module, what is shown, and a timer.
  const page = { moduleName, module: null, state: null, shown: 0 };
  window.shadegenPage = page;

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.appendChild(script);
    });
  }

  let m; // the module
  let C; // the library's numbers: statuses, formats, sizes
  let buffers; // its memory that the page keeps

  function allocate() {
    buffers = {
      palette: m._malloc(C.SHADEGEN_PALETTE_SIZE),
      table: m._malloc(C.SHADEGEN_TABLE_SIZE),
      paletteFile: m._malloc(m._shadegen_web_palette_file_size()),
      info: m._malloc(m._shadegen_web_pcx_info_size()),
      width: m._malloc(4),
      height: m._malloc(4),
      numbers: m._malloc(4 * m._shadegen_web_report_numbers()),
      isolated: m._malloc(C.SHADEGEN_COLOURS),
    };
  }

  const message = (status) => m.UTF8ToString(m._shadegen_status_message(status));
  const int32 = (address) => m.HEAP32[address >> 2];

  function problem(text) {
    const p = $("problem");
    p.textContent = text;
    p.hidden = !text;
  }

  // A file name as a shell takes it.
  function shellWord(name) {
    return /^[A-Za-z0-9._+\/-]+$/.test(name) ? name : `'${name.replace(/'/g, "'\\''")}'`;
  }

  // The image in the file, when it is an 8-bit PCX image, and what to say
  // of the file besides.
  function imageOf(bytes, address, notes) {
    if (m._shadegen_pcx_header(address, bytes.length, buffers.info) !== C.SHADEGEN_OK) return null;
    if (!m._shadegen_web_pcx_palette_marker(buffers.info))
      notes.push("The byte before its last 768 is not the palette marker 12: they may not be a palette.");
    if (!m._shadegen_web_pcx_indexed_8bit(buffers.info)) {
      notes.push("It is not an 8-bit image, so the test picture is shaded instead.");
      return null;
    }
    const width = m._shadegen_web_pcx_width(buffers.info);
    const height = m._shadegen_web_pcx_height(buffers.info);
    const pixels = m._malloc(width * height);
    const status = m._shadegen_pcx_decode(address, bytes.length, pixels, width * height);
    const image = status === C.SHADEGEN_OK ? { width, height, pixels: m.HEAPU8.slice(pixels, pixels + width * height) } : null;
    m._free(pixels);
    if (!image) notes.push(`Its image cannot be decoded (${message(status)}), so the test picture is shaded instead.`);
    return image;
  }

  // The palette's own colours, 16 by 16, each a square of 8 by 8.
  function testPicture() {
    const pixels = new Uint8Array(128 * 128);
    for (let y = 0; y < 128; ++y)
      for (let x = 0; x < 128; ++x) pixels[y * 128 + x] = (y >> 3) * 16 + (x >> 3);
    return { width: 128, height: 128, pixels };
  }

  function paint(canvas, width, height, indices, palette) {
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const data = context.createImageData(width, height);
    for (let i = 0; i < width * height; ++i) {
      const c = indices[i] * 3;
      data.data[4 * i] = palette[c];
      data.data[4 * i + 1] = palette[c + 1];
      data.data[4 * i + 2] = palette[c + 2];
      data.data[4 * i + 3] = 255;
    }
    context.putImageData(data, 0, 0);
  }

  function showPreview() {
    const state = page.state;
    const steps = Number($("steps").value);
    $("steps-value").value = steps > 0 ? `+${steps}` : String(steps);
    const { width, height, pixels } = state.source;
    const column = 128 + steps;
    const shaded = new Uint8Array(width * height);
    for (let i = 0; i < shaded.length; ++i) shaded[i] = state.table[256 * pixels[i] + column];
    const canvas = $("preview");
    paint(canvas, width, height, shaded, state.palette);
    const zoom = Math.max(1, Math.floor(384 / Math.max(width, height)));
    canvas.style.width = `${Math.min(width * zoom, 960)}px`;
    const what = state.image ? "The image" : "The test picture";
    canvas.setAttribute("aria-label", `${what} shaded by ${steps} steps`);
    ++page.shown;
  }

  function showPicture() {
    const state = page.state;
    m.HEAPU8.set(state.palette, buffers.palette);
    m.HEAPU8.set(state.table, buffers.table);
    let pixels = 0;
    if (state.image) {
      pixels = m._malloc(state.image.pixels.length);
      m.HEAPU8.set(state.image.pixels, pixels);
    }
    const width = state.image ? state.image.width : 0;
    const height = state.image ? state.image.height : 0;
    const picture = m._shadegen_web_picture(buffers.palette, buffers.table, pixels, width, height, buffers.width,
      buffers.height);
    if (pixels) m._free(pixels);
    if (!picture) {
      problem("There is not enough memory for the picture of the table.");
      return;
    }
    const w = int32(buffers.width);
    const h = int32(buffers.height);
    paint($("picture"), w, h, m.HEAPU8.subarray(picture, picture + w * h), state.palette);
    m._free(picture);
    const link = $("download-picture");
    link.removeAttribute("href");
    $("picture").toBlob((blob) => {
      if (link.href) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(blob);
    }, "image/png");
  }

  function showReport() {
    m._shadegen_web_report(buffers.palette, buffers.numbers, buffers.isolated);
    const n = Array.from(m.HEAP32.subarray(buffers.numbers >> 2, (buffers.numbers >> 2) + m._shadegen_web_report_numbers()));
    const rows = [
      ["Ramp ends (colours that are their own step)", n[0], n[1]],
      ["Shortest ramp", n[2], n[3]],
      ["Median ramp", (n[4] / 2).toFixed(1), (n[5] / 2).toFixed(1)],
      ["Longest ramp", n[6], n[7]],
      ["Duplicate colours", n[8], ""],
      ["Isolated colours (neither a lighter nor a darker neighbour)", n[9], ""],
    ];
    const body = $("report").tBodies[0];
    body.replaceChildren(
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
    const isolated = [];
    for (let c = 0; c < C.SHADEGEN_COLOURS; ++c) if (m.HEAPU8[buffers.isolated + c]) isolated.push(c);
    $("isolated").textContent = isolated.length ? `Isolated colours: ${isolated.join(", ")}.` : "";
  }

  function setDownloads(state) {
    const table = $("download-table");
    if (table.href.startsWith("blob:")) URL.revokeObjectURL(table.href);
    table.href = URL.createObjectURL(new Blob([state.table], { type: "application/octet-stream" }));

    const paletteItem = $("palette-item");
    const paletteLink = $("download-palette");
    if (paletteLink.href.startsWith("blob:")) URL.revokeObjectURL(paletteLink.href);
    const stem = state.name.replace(/\.[^.]*$/, "") || "palette";
    if (state.format === C.SHADEGEN_PALETTE_PCX || state.format === C.SHADEGEN_PALETTE_RAW) {
      paletteItem.hidden = true;
      $("command").textContent = `shadegen ${shellWord(state.name)}`;
    } else {
      const rawName = `${stem}-768.pal`;
      paletteItem.hidden = false;
      paletteLink.download = rawName;
      paletteLink.textContent = `Download the palette as a 768-byte file (${rawName}), which shadegen reads`;
      paletteLink.href = URL.createObjectURL(new Blob([state.palette], { type: "application/octet-stream" }));
      $("command").textContent = `shadegen ${shellWord(rawName)}`;
    }
  }

  async function take(file) {
    problem("");
    const bytes = new Uint8Array(await file.arrayBuffer());
    const address = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, address);
    const status = m._shadegen_palette_file_read(address, bytes.length, buffers.paletteFile);
    if (status !== C.SHADEGEN_OK) {
      m._free(address);
      problem(`${file.name} cannot be used: ${message(status)}.`);
      return;
    }
    const paletteAt = m._shadegen_web_palette_file_palette(buffers.paletteFile);
    const palette = m.HEAPU8.slice(paletteAt, paletteAt + C.SHADEGEN_PALETTE_SIZE);
    const colours = m._shadegen_web_palette_file_colours(buffers.paletteFile);
    const format = m._shadegen_web_palette_file_format(buffers.paletteFile);
    const notes = [];
    const image = format === C.SHADEGEN_PALETTE_PCX ? imageOf(bytes, address, notes) : null;
    m._free(address);

    m.HEAPU8.set(palette, buffers.palette);
    m._shadegen_table(buffers.palette, 8, buffers.table);
    const table = m.HEAPU8.slice(buffers.table, buffers.table + C.SHADEGEN_TABLE_SIZE);
    page.state = { name: file.name, palette, colours, format, image, source: image || testPicture(), table };

    let said = `${file.name}: ${m.UTF8ToString(m._shadegen_web_format_name(format))} of ${colours} colour${colours === 1 ? "" : "s"}.`;
    if (colours < 256) said += ` The other ${256 - colours} palette entries are black.`;
    $("status").textContent = [said, ...notes].join(" ");
    $("preview-note").textContent = image
      ? ""
      : "The test picture: every colour of the palette, 16 by 16, shaded through the table.";
    $("result").hidden = false;
    showPicture();
    showReport();
    showPreview();
    setDownloads(page.state);
  }

  // How long a table takes here, in microseconds, over `count` tables.
  page.tableMicroseconds = (count) => {
    const start = performance.now();
    for (let i = 0; i < count; ++i) m._shadegen_table(buffers.palette, 8, buffers.table);
    return ((performance.now() - start) * 1000) / count;
  };

  function wire() {
    $("file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      if (file) take(file);
    });
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dragging");
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) take(file);
    });
    $("steps").addEventListener("input", () => page.state && showPreview());
    // The arrow keys move the slider from the image too.
    $("preview").addEventListener("keydown", (event) => {
      const slider = $("steps");
      const moves = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -10, PageUp: 10 };
      if (event.key in moves) {
        slider.value = String(Number(slider.value) + moves[event.key]);
      } else if (event.key === "Home" || event.key === "End") {
        slider.value = event.key === "Home" ? slider.min : slider.max;
      } else {
        return;
      }
      event.preventDefault();
      showPreview();
    });
  }

  page.ready = loadScript(`shadegen-${moduleName}.js`)
    .then(() => (useSimd ? window.createShadegenSimd : window.createShadegenScalar)())
    .then((module) => {
      m = module;
      C = m.constants;
      page.module = m;
      allocate();
      wire();
      const version = m.UTF8ToString(m._shadegen_version_string());
      $("engine").textContent = `libshadegen ${version}, compiled to WebAssembly ${
        useSimd ? "with 128-bit SIMD" : "without SIMD"}. Your files stay in this browser.`;
    })
    .catch((error) => problem(`The page cannot start: ${error.message}.`));
})();
