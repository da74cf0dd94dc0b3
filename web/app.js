// The shadegen page: takes a palette (and, if asked, art to shade), makes
// the shading table of the palette's own colours with the library compiled
// to WebAssembly, and shows the table, which colours shade badly and why,
// and the art shaded through the table. Nothing leaves the browser. Files
// are read in a worker; this script starts it and wires the page.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page, problem } = shadegen;

  function wire() {
    const { drawing, report } = shadegen;
    $("steps").addEventListener("input", () => drawing.showPreview());
    $("steps").addEventListener("keydown", drawing.moveSlider);
    $("preview").addEventListener("keydown", drawing.moveSlider);
    $("preview-gpu").addEventListener("keydown", drawing.moveSlider);
    const picture = $("picture");
    const pointAtRow = (event) => {
      const state = page.state;
      if (!state) return;
      const row = drawing.rowAt(state, event);
      if (row >= 0) report.showRamp(row);
    };
    picture.addEventListener("pointermove", pointAtRow);
    // Clicked or tapped, a row's ramp shows beside the finger.
    picture.addEventListener("click", (event) => {
      const state = page.state;
      const row = state ? drawing.rowAt(state, event) : -1;
      if (row < 0) return;
      report.showRamp(row);
      report.popRamp(row, { left: event.clientX, top: event.clientY - 8, bottom: event.clientY + 8 });
    });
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
      report.showRamp(Math.min(state.colours - 1, Math.max(0, row)));
    });
    for (const id of ["named", "ramp-swatches", "palette-strip", "ramp-pop-swatches"]) {
      const list = $(id);
      const point = (event) => {
        const button = event.target.closest(".swatch");
        if (button) report.showRamp(Number(button.dataset.colour));
      };
      list.addEventListener("pointerover", point);
      list.addEventListener("focusin", point);
      // Clicked or tapped, a colour's ramp shows next to it.
      list.addEventListener("click", (event) => {
        const button = event.target.closest(".swatch");
        if (!button) return;
        report.showRamp(Number(button.dataset.colour));
        report.popRamp(Number(button.dataset.colour), button);
      });
    }
    $("ramp-pop-close").addEventListener("click", () => report.closeRamp());
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape") report.closeRamp();
    });
    document.addEventListener("pointerdown", (event) => {
      if (!event.target.closest("#ramp-pop, .swatch, #picture")) report.closeRamp();
    });
    window.addEventListener("resize", () => drawing.fitPreview(page.state));
    $("gpu").addEventListener("change", () => shadegen.gpu.use($("gpu").checked));
  }

  page.ready = shadegen
    .startWorker()
    .then((worker) => {
      page.moduleName = worker.name;
      shadegen.loading.wire(worker);
      shadegen.downloads.listTableFiles(worker.tableFiles);
      wire();
      $("engine").textContent =
        `Your files never leave this browser: the table is made right here, by libshadegen ${worker.version} compiled to WebAssembly${
          worker.name === "simd" ? " (with SIMD)" : ""
        }. shadegen is free software.`;
    })
    .catch((error) => problem(`The page cannot start: ${error.message}.`));
})();
