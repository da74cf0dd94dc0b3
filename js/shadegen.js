// shadegen for JavaScript: the library compiled to WebAssembly (with
// 128-bit SIMD), in shadegen.wasm beside this module, and the calls over
// it. The WebAssembly module is the library and nothing else: it imports
// one function (told when its memory grows) and exports the library's C
// calls, malloc and free. Every call copies its arguments in, calls the
// library, copies the answer out and frees what it took, so nothing is
// shared between calls and a failed call leaves nothing behind.
import constants from "./constants.js";

const C = constants;

// The formats' names, from the header's SHADEGEN_PALETTE_* numbers:
// SHADEGEN_PALETTE_PAINT_NET is "paint-net".
const formatNames = new Map(
  Object.entries(C)
    .filter(([name]) => name.startsWith("SHADEGEN_PALETTE_") && name !== "SHADEGEN_PALETTE_SIZE")
    .map(([name, value]) => [value, name.slice("SHADEGEN_PALETTE_".length).toLowerCase().replace(/_/g, "-")]),
);

let library = null; // the instance's exports, once init() has run
let starting = null;
let heap = new Uint8Array(0);

/** A status of the library other than SHADEGEN_OK, with its message. */
export class ShadegenError extends Error {
  constructor(status, message) {
    super(message);
    this.name = "ShadegenError";
    this.status = status;
  }
}

// The bytes of shadegen.wasm: beside this module, read from disk under node
// and fetched elsewhere (bundlers see the URL and ship the file).
async function wasmBeside() {
  const url = new URL("./shadegen.wasm", import.meta.url);
  if (url.protocol === "file:" && typeof process === "object" && process.versions && process.versions.node) {
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ "node:fs/promises");
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`shadegen: cannot load ${url}: ${response.status}`);
  return response.arrayBuffer();
}

/**
 * Loads the WebAssembly module: the one beside this file, or the one given
 * (its bytes, or a module already compiled). Once is enough; later calls
 * return at once.
 */
export function init(wasm) {
  starting ??= (async () => {
    const imports = { env: { emscripten_notify_memory_growth: () => (heap = new Uint8Array(library.memory.buffer)) } };
    const source = wasm ?? (await wasmBeside());
    const instantiated = await WebAssembly.instantiate(source, imports);
    const instance = instantiated instanceof WebAssembly.Instance ? instantiated : instantiated.instance;
    library = instance.exports;
    heap = new Uint8Array(library.memory.buffer);
    library._initialize();
  })();
  starting.catch(() => (starting = null));
  return starting;
}

function ready() {
  if (!library) throw new Error("shadegen: call init() and wait for it before any other call");
  return library;
}

const messageOf = (status) => {
  const at = library.shadegen_status_message(status);
  const end = heap.indexOf(0, at);
  return new TextDecoder().decode(heap.subarray(at, end));
};

function check(status) {
  if (status !== C.SHADEGEN_OK) throw new ShadegenError(status, messageOf(status));
}

// Memory of the given sizes in the module for `use`, freed however it ends.
function withMemory(sizes, use) {
  const lib = ready();
  const addresses = [];
  try {
    for (const size of sizes) {
      const address = lib.malloc(Math.max(size, 1));
      if (!address) throw new RangeError("shadegen: not enough memory for this call");
      addresses.push(address);
    }
    return use(...addresses);
  } finally {
    for (const address of addresses) lib.free(address);
  }
}

const copyOut = (address, size) => heap.slice(address, address + size);
const int32At = (address) => new DataView(heap.buffer).getInt32(address, true);

function bytesOf(value, what) {
  if (value instanceof Uint8Array || value instanceof Uint8ClampedArray)
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  throw new TypeError(`shadegen: ${what} must be a Uint8Array`);
}

// A palette as the library takes it: 768 bytes, 3 × N padded with zeros,
// and the colours and bits to table it with.
function paletteArguments(palette, options = {}) {
  const bytes = bytesOf(palette, "the palette");
  const size = C.SHADEGEN_PALETTE_SIZE;
  if (bytes.length === 0 || bytes.length > size || bytes.length % 3 !== 0)
    throw new RangeError(
      `shadegen: a palette is ${size} bytes, or 3 × N bytes for N colours from 1 to 256, not ${bytes.length}`,
    );
  const held = bytes.length / 3;
  const { colours = held, bits = 8 } = options;
  if (!Number.isInteger(colours)) throw new TypeError("shadegen: colours must be a whole number");
  if (!Number.isInteger(bits)) throw new TypeError("shadegen: bits must be 6 or 8");
  if (colours > held) throw new RangeError(`shadegen: ${colours} colours asked for, but the palette holds ${held}`);
  const padded = new Uint8Array(size);
  padded.set(bytes);
  return { padded, colours, bits };
}

/** The 65,536-byte shading table of a palette's colours (all of them, or the first `colours`). */
export function table(palette, options) {
  const { padded, colours, bits } = paletteArguments(palette, options);
  return withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE], (p, t) => {
    heap.set(padded, p);
    check(library.shadegen_table_n(p, colours, bits, t));
    return copyOut(t, C.SHADEGEN_TABLE_SIZE);
  });
}

// shadegen_palette_file and shadegen_palette_file_info as the header lays
// them out for 32-bit WebAssembly: the palette's 768 bytes, then colours
// and format; format, status, colours, palettes, six_bit and size, each 4 bytes.
const paletteFile = { size: 776, colours: 768, format: 772 };
const fileInfo = { size: 24, sixBit: 16 };

/** The palette (`index`, from 0, of a file of several) of a palette file or image, read as the library reads it. */
export function readPalette(file, index = 0) {
  const bytes = bytesOf(file, "the file");
  if (!Number.isInteger(index) || index < 0) throw new RangeError("shadegen: index must be a whole number from 0");
  return withMemory([bytes.length, paletteFile.size, fileInfo.size], (f, out, info) => {
    heap.set(bytes, f);
    check(library.shadegen_palette_file_describe(f, bytes.length, info));
    check(library.shadegen_palette_file_read_nth(f, bytes.length, index, out));
    return {
      format: formatNames.get(int32At(out + paletteFile.format)),
      colours: int32At(out + paletteFile.colours),
      palette: copyOut(out, C.SHADEGEN_PALETTE_SIZE),
      sixBit: int32At(info + fileInfo.sixBit) !== 0,
    };
  });
}

/** Which colours' lighter and darker steps turn their hue: 1 for a hue jump, one byte a colour. */
export function hueJumps(palette, options) {
  const { padded, colours, bits } = paletteArguments(palette, options);
  return withMemory([C.SHADEGEN_PALETTE_SIZE, 256, 256], (p, lighter, darker) => {
    heap.set(padded, p);
    check(library.shadegen_hue_jumps_n(p, colours, bits, lighter, darker));
    return { lighter: copyOut(lighter, colours), darker: copyOut(darker, colours) };
  });
}

/** The palette with colours added after its own that mend its hue jumps, and how many it then has. */
export function mend(palette, options) {
  const { padded, colours, bits } = paletteArguments(palette, options);
  return withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_PALETTE_SIZE, 4], (p, out, count) => {
    heap.set(padded, p);
    check(library.shadegen_mend_n(p, colours, bits, out, count));
    return { palette: copyOut(out, C.SHADEGEN_PALETTE_SIZE), colours: int32At(count) };
  });
}
