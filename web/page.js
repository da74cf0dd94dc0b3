// What the page's scripts share: the page's own state (window.shadegenPage,
// which tests and measurements read), and a few helpers. The scripts, one
// a concern, each add to window.shadegen: worker-client.js starts the
// worker that reads files; loading.js takes files and keeps the palette and
// art chosen; drawing.js paints the canvases, and gpu.js the preview with
// WebGL2; report.js names colours; downloads.js offers files; app.js
// starts it all.
"use strict";

(() => {
  const shadegen = (window.shadegen ??= {});
  // For tests and measurements: the module, what is shown, and timings.
  shadegen.page = window.shadegenPage = {
    moduleName: null,
    state: null,
    shown: 0,
    timings: { loads: [], art: [], steps: [] },
  };
  shadegen.$ = (id) => document.getElementById(id);
  shadegen.plural = (n, one, many = `${one}s`) => `${n.toLocaleString("en")} ${n === 1 ? one : many}`;
  shadegen.hex = (p, c) =>
    "#" +
    [p[3 * c], p[3 * c + 1], p[3 * c + 2]]
      .map((v) => v.toString(16).padStart(2, "0"))
      .join("")
      .toUpperCase();
  shadegen.problem = (text) => {
    shadegen.$("problem").textContent = text;
    shadegen.$("problem").hidden = !text;
  };
})();
