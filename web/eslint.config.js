// The page's scripts are classic scripts sharing window.shadegen (so that
// the page works opened from disk); its worker is a worker's script after
// the WebAssembly module's; the tests and benchmarks are node's modules.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    files: ["*.js"],
    ignores: ["worker.js", "eslint.config.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser } },
  },
  {
    files: ["worker.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.worker, createShadegenSimd: "readonly", createShadegenScalar: "readonly" },
    },
  },
  {
    files: ["eslint.config.js", "test/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node } },
  },
  {
    // Functions a test hands the page run there.
    files: ["test/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { globals: { ...globals.browser } },
  },
];
