// The npm package as a user installs it (this file runs in an empty
// project the packed package was installed into), held to the native
// library: the palette_table test program's tables and doctor's answers of
// the same files.
//
// SHADEGEN_NATIVE_PALETTE_TABLE: the native palette_table program.
// SHADEGEN_SAMPLE: examples/sample.pcx.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";

import { ShadegenError, hueJumps, init, mend, readPalette, table } from "shadegen";

const nativeProgram = process.env.SHADEGEN_NATIVE_PALETTE_TABLE;
const samplePath = process.env.SHADEGEN_SAMPLE;
let scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "shadegen-npm-"));
  await init();
});
after(() => rmSync(scratch, { recursive: true, force: true }));

// The native library's answers for a file: its table, and the doctor's
// hue jumps, mended palette and colours.
function native(name, bytes, bits, index) {
  const file = join(scratch, name);
  writeFileSync(file, bytes);
  const out = join(scratch, `${name}.table`);
  const doctor = join(scratch, `${name}.doctor`);
  execFileSync(nativeProgram, [file, out, String(bits), String(index), doctor]);
  const d = readFileSync(doctor);
  return {
    table: readFileSync(out),
    lighter: d.subarray(0, 256),
    darker: d.subarray(256, 512),
    mended: d.subarray(512, 1280),
    mendedColours: d[1280] | (d[1281] << 8),
  };
}

// Files of each kind, made here.
const colours = (n, f) => Uint8Array.from({ length: 3 * n }, (_, i) => f(Math.floor(i / 3), i % 3));
const gimp = (palette) => {
  let text = "GIMP Palette\nName: sixteen\nColumns: 4\n#\n";
  for (let i = 0; i < palette.length; i += 3)
    text += `${palette[i]} ${palette[i + 1]} ${palette[i + 2]}\tcolour ${i / 3}\n`;
  return new TextEncoder().encode(text);
};
const sixteen = colours(16, (c, k) => [c * 16, 255 - c * 15, (c * 97) & 255][k]);
const vga = colours(256, (c, k) => [(c >> 2) & 63, (c * 5) & 63, 63 - (c & 63)][k]);
const lump = new Uint8Array(3 * 768).map((_, i) => (i * 7 + (i >> 9) * 31) & 255);
// Green above a dark red, blues: two steps that turn a colour's hue.
const jumpy = new Uint8Array([20, 20, 20, 120, 160, 40, 110, 20, 10, 200, 200, 200, 40, 60, 200, 30, 40, 150]);

const cases = [
  { name: "256 colours: the sample PCX", file: () => readFileSync(samplePath), format: "pcx", colours: 256, bits: 8 },
  { name: "a GIMP palette of 16 colours", file: () => gimp(sixteen), format: "gimp", colours: 16, bits: 8 },
  { name: "a 6-bit raw palette", file: () => vga, format: "raw", colours: 256, bits: 6, sixBit: true },
  { name: "a lump's second palette", file: () => lump, index: 1, format: "lump", colours: 256, bits: 8 },
  { name: "a palette with hue jumps", file: () => jumpy, format: "raw", colours: 6, bits: 8 },
];

for (const c of cases)
  test(`${c.name}: read, tabled and doctored as the native library does`, () => {
    const file = c.file();
    const index = c.index ?? 0;
    const expected = native(c.name.replace(/\W+/g, "-"), file, c.bits, index);
    const read = readPalette(file, index);
    assert.deepEqual(
      { format: read.format, colours: read.colours, sixBit: read.sixBit, size: read.palette.length },
      { format: c.format, colours: c.colours, sixBit: Boolean(c.sixBit), size: 768 },
    );
    const options = { colours: read.colours, bits: c.bits };
    assert.ok(Buffer.from(table(read.palette, options)).equals(expected.table), "the table");
    // 3 × N bytes are N colours.
    const own = read.palette.subarray(0, 3 * read.colours);
    assert.ok(Buffer.from(table(own, { bits: c.bits })).equals(expected.table), "the table of 3 × N bytes");
    const jumps = hueJumps(own, { bits: c.bits });
    assert.deepEqual(Array.from(jumps.lighter), Array.from(expected.lighter.subarray(0, read.colours)));
    assert.deepEqual(Array.from(jumps.darker), Array.from(expected.darker.subarray(0, read.colours)));
    const mended = mend(own, { bits: c.bits });
    assert.equal(mended.colours, expected.mendedColours);
    assert.ok(Buffer.from(mended.palette).equals(expected.mended), "the mended palette");
  });

test("the doctor finds the jumps of a palette with them, and mending leaves none", () => {
  const { lighter, darker } = hueJumps(jumpy);
  assert.deepEqual(
    [Array.from(lighter), Array.from(darker)],
    [
      [0, 0, 1, 0, 0, 0],
      [0, 1, 0, 0, 0, 0],
    ],
  );
  const mended = mend(jumpy);
  assert.ok(mended.colours > 6);
  assert.deepEqual(Array.from(mended.palette.subarray(0, 18)), Array.from(jumpy));
  const after = hueJumps(mended.palette, { colours: mended.colours });
  assert.equal([...after.lighter, ...after.darker].filter(Boolean).length, 0);
});

const raises = (kind, status) => (error) => error instanceof kind && (status === undefined || error.status === status);
const errors = [
  ["a file of no format", () => readPalette(new TextEncoder().encode("hello, world\n")), ShadegenError, 12],
  ["a lump's palette past its last", () => readPalette(lump, 3), ShadegenError, 21],
  ["bits of neither 6 nor 8", () => table(sixteen, { bits: 7 }), ShadegenError, 2],
  ["a 6-bit palette with a value over 63", () => table(sixteen, { bits: 6 }), ShadegenError, 3],
  ["no colours", () => table(sixteen, { colours: 0 }), ShadegenError, 16],
  ["more colours than the palette holds", () => table(sixteen, { colours: 17 }), RangeError],
  ["a palette of 5 bytes", () => table(new Uint8Array(5)), RangeError],
  ["a palette of 771 bytes", () => mend(new Uint8Array(771)), RangeError],
  ["a palette that is no Uint8Array", () => hueJumps([1, 2, 3]), TypeError],
];
for (const [name, call, kind, status] of errors)
  test(`${name}: ${kind.name}${status === undefined ? "" : ` ${status}`}`, () => {
    assert.throws(call, raises(kind, status));
  });

test("a ShadegenError carries the library's message", () => {
  try {
    readPalette(new Uint8Array(10));
    assert.fail("no error");
  } catch (error) {
    assert.ok(error instanceof ShadegenError && error instanceof Error);
    assert.equal(error.name, "ShadegenError");
    assert.match(error.message, /^not a palette file/);
  }
});

test("init takes the WebAssembly bytes or a compiled module instead", async () => {
  const require = createRequire(import.meta.url);
  const bytes = readFileSync(require.resolve("shadegen/shadegen.wasm"));
  const module = pathToFileURL(require.resolve("shadegen")).href;
  for (const [given, wasm] of [
    ["bytes", bytes],
    ["module", await WebAssembly.compile(bytes)],
  ]) {
    // A fresh copy of the package's module, which has not loaded its own.
    const fresh = await import(`${module}?${given}`);
    assert.throws(() => fresh.table(sixteen), /call init\(\)/);
    await fresh.init(wasm);
    await fresh.init();
    assert.ok(Buffer.from(fresh.table(sixteen)).equals(Buffer.from(table(sixteen))), given);
  }
});
