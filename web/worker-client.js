// Starts the page's worker and talks to it. Its script, the WebAssembly
// module and worker.js together, comes as a string from a script of its own
// (shadegen-worker-simd.js or -scalar.js), as a page opened from disk may
// load a script but not start a worker from a file; the worker starts from
// a blob of it. Each request is a promise of its answer.
"use strict";

(() => {
  const shadegen = (window.shadegen ??= {});

  // A WebAssembly module whose one function returns a 128-bit SIMD value:
  // it validates only where the browser has WebAssembly SIMD.
  const simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 11,
  ]);

  // Why a file cannot be used: the library's status, or words of the page's own.
  class Problem extends Error {
    constructor(status, words = "") {
      super(words);
      this.status = status;
    }
  }
  shadegen.Problem = Problem;

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.appendChild(script);
    });
  }
  shadegen.loadScript = loadScript;

  // The module the page runs: ?module=simd or ?module=scalar, or the SIMD
  // one where the browser has SIMD.
  function moduleName() {
    const chosen = new URLSearchParams(location.search).get("module");
    return chosen ? (chosen === "simd" ? "simd" : "scalar") : WebAssembly.validate(simdProbe) ? "simd" : "scalar";
  }

  async function start() {
    const name = moduleName();
    await loadScript(`shadegen-worker-${name}.js`);
    const url = URL.createObjectURL(new Blob([window.shadegenWorkerSource], { type: "text/javascript" }));
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    const waiting = new Map();
    let requests = 0;
    worker.onmessage = ({ data }) => {
      const answer = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.problem) answer.reject(new Problem(data.problem.status, data.problem.words));
      else if (data.failure) answer.reject(new Error(data.failure));
      else answer.resolve(data.result);
    };
    worker.onerror = (event) => {
      for (const answer of waiting.values()) answer.reject(new Error(event.message || "the worker stopped"));
      waiting.clear();
    };
    const request = (op, args = {}, transfer = []) =>
      new Promise((resolve, reject) => {
        waiting.set(++requests, { resolve, reject });
        worker.postMessage({ id: requests, op, args }, transfer);
      });
    const started = await request("start");
    return { name, request, ...started };
  }

  shadegen.startWorker = start;
})();
