// The canvases: the picture of the table (as shadeview draws it), and the
// preview, the art with every pixel moved through the table by the
// slider's steps (drawn on the GPU too, by gpu.js, when asked). Transparent pixels stay transparent in both.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page, plural } = shadegen;

  // Colours of the palette as 32-bit pixels, for painting indices fast:
  // colour `entries[c]`, or c itself.
  function pixelColours(shown, entries) {
    const colours = new Uint32Array(256);
    const bytes = new Uint8Array(colours.buffer);
    for (let c = 0; c < 256; ++c) {
      const e = entries ? entries[c] : c;
      bytes.set([shown[3 * e], shown[3 * e + 1], shown[3 * e + 2], 255], 4 * c);
    }
    return colours;
  }

  // Indices into 32-bit pixels, transparent where `mask` is 0.
  function fill(out, indices, colours, mask) {
    if (!mask) {
      for (let i = 0; i < out.length; ++i) out[i] = colours[indices[i]];
      return;
    }
    for (let i = 0; i < out.length; ++i) out[i] = mask[i] ? colours[indices[i]] : 0;
  }

  function showPicture(state) {
    const { picture } = state;
    const canvas = $("picture");
    canvas.width = picture.width;
    canvas.height = picture.height;
    const context = canvas.getContext("2d");
    const data = context.createImageData(picture.width, picture.height);
    fill(new Uint32Array(data.data.buffer), picture.indices, pixelColours(state.shown), picture.alpha);
    context.putImageData(data, 0, 0);
    canvas.setAttribute(
      "aria-label",
      `The shading table of ${plural(state.colours, "colour")}, one row each, as shadeview draws it`,
    );
    // Where the table is wider than its box (a phone), it opens at its centre column.
    const box = canvas.closest(".picture-box");
    const scale = canvas.clientWidth / picture.width || 1;
    if (box.scrollWidth > box.clientWidth) box.scrollLeft = Math.max(0, picture.centreX * scale - box.clientWidth / 2);
  }

  // The preview's canvas and pixels are made once per source; a step only
  // fills them.
  function preparePreview(state) {
    const { width, height } = state.source;
    const canvas = $("preview");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const data = context.createImageData(width, height);
    state.preview = { context, data, out: new Uint32Array(data.data.buffer) };
    fitPreview(state);
  }

  // The largest whole zoom that fits the page's width and most of its height.
  function fitPreview(state) {
    if (!state || !state.source) return;
    const { width, height } = state.source;
    const box = $("preview-box").clientWidth || width;
    const tall = Math.max(200, window.innerHeight * 0.75);
    const zoom = Math.max(1, Math.min(Math.floor(box / width), Math.floor(tall / height)));
    for (const canvas of [$("preview"), $("preview-gpu")]) {
      canvas.style.width = `${width * zoom}px`;
      canvas.style.height = `${height * zoom}px`;
      canvas.dataset.zoom = String(zoom);
    }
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
    const { out, data, context } = state.preview;
    fill(out, state.source.pixels, pixelColours(state.shown, entries), state.source.mask);
    context.putImageData(data, 0, 0);
    const what = state.art ? "The art" : "The palette's colours";
    $("preview").setAttribute("aria-label", `${what} shaded by ${steps} steps`);
    page.timings.steps.push(performance.now() - start);
    shadegen.gpu.draw();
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
    const jump = Math.max(1, Math.round((max - min) / 10));
    const moves = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -jump, PageUp: jump };
    let value = Number(slider.value);
    if (event.key in moves) value += moves[event.key];
    else if (event.key === "Home") value = min;
    else if (event.key === "End") value = max;
    else return;
    event.preventDefault();
    slider.value = String(Math.min(max, Math.max(min, value)));
    showPreview();
  }

  // Marks row `c` of the table beside the picture.
  function markRow(state, c) {
    const marker = $("row-marker");
    const { picture } = state;
    const scale = $("picture").clientHeight / picture.height || 1;
    marker.style.top = `${(picture.tableY + c * picture.rowHeight) * scale}px`;
    marker.style.height = `${Math.max(2, picture.rowHeight * scale)}px`;
    marker.hidden = false;
  }

  // The row of the table under a pointer, or -1.
  function rowAt(state, event) {
    const canvas = $("picture");
    const y = (event.offsetY * canvas.height) / canvas.clientHeight;
    const row = Math.floor((y - state.picture.tableY) / state.picture.rowHeight);
    return row >= 0 && row < state.colours ? row : -1;
  }

  shadegen.drawing = { showPicture, preparePreview, fitPreview, showPreview, setSlider, moveSlider, markRow, rowAt };
})();
