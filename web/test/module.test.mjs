// The WebAssembly modules alone, under node: each makes byte for byte the
// tables the native shadegen makes, for the sample and every test palette.
//
// SHADEGEN_MODULES: the built modules. SHADEGEN_NATIVE: a folder of palette files
// (*.pal) each with the native shadegen's table beside it (*.dat), and
// sample.dat for SHADEGEN_SAMPLE. Without SHADEGEN_NATIVE the comparisons
// are skipped, as they have nothing to compare with.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { test } from "node:test";

const require = createRequire(import.meta.url);
const modules = process.env.SHADEGEN_MODULES;
const native = process.env.SHADEGEN_NATIVE;
const sample = process.env.SHADEGEN_SAMPLE;

async function load(name) {
  const create = require(join(modules, `shadegen-${name}.js`));
  return create();
}

// The table the module makes of a file's palette.
function tableOf(m, file) {
  const C = m.constants;
  const address = m._malloc(file.length);
  m.HEAPU8.set(file, address);
  const paletteFile = m._malloc(m._shadegen_web_palette_file_size());
  const table = m._malloc(C.SHADEGEN_TABLE_SIZE);
  const read = m._shadegen_palette_file_read(address, file.length, paletteFile);
  assert.equal(read, C.SHADEGEN_OK, m.UTF8ToString(m._shadegen_status_message(read)));
  assert.equal(m._shadegen_table(m._shadegen_web_palette_file_palette(paletteFile), 8, table), C.SHADEGEN_OK);
  const out = Buffer.from(m.HEAPU8.slice(table, table + C.SHADEGEN_TABLE_SIZE));
  m._free(address);
  m._free(paletteFile);
  m._free(table);
  return out;
}

for (const name of ["scalar", "simd"]) {
  test(`the ${name} module makes the native tables`, { skip: !native && "SHADEGEN_NATIVE is not set" }, async () => {
    const m = await load(name);
    const palettes = readdirSync(native).filter((f) => f.endsWith(".pal"));
    assert.ok(palettes.length > 0, `no palettes in ${native}`);
    for (const palette of palettes) {
      const expected = readFileSync(join(native, palette.replace(/\.pal$/, ".dat")));
      assert.ok(tableOf(m, readFileSync(join(native, palette))).equals(expected), `${name} module on ${palette}`);
    }
    if (sample) assert.ok(tableOf(m, readFileSync(sample)).equals(readFileSync(join(native, "sample.dat"))));
  });

  test(`the ${name} module says what is wrong with a file`, async () => {
    const m = await load(name);
    const text = Buffer.from("not a palette\n");
    const address = m._malloc(text.length);
    m.HEAPU8.set(text, address);
    const out = m._malloc(m._shadegen_web_palette_file_size());
    const status = m._shadegen_palette_file_read(address, text.length, out);
    assert.equal(status, m.constants.SHADEGEN_ERR_PALETTE_FORMAT);
    assert.match(m.UTF8ToString(m._shadegen_status_message(status)), /not a palette file/);
  });
}
