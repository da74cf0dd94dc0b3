// shadegen: shading tables for 256-colour palettes, from the library
// compiled to WebAssembly. Call init() once, and wait for it, before the
// other calls. A palette is 768 bytes (256 colours) or 3 × N bytes (N
// colours); options.colours tables its first colours only (by default all),
// options.bits is 8 (components 0 to 255, the default) or 6 (a VGA
// palette's 0 to 63). Failures of the library throw ShadegenError; a
// palette of the wrong length, RangeError; arguments of the wrong type,
// TypeError.

/** Loads shadegen.wasm from beside this module, or the bytes or module given. */
export function init(wasm?: BufferSource | WebAssembly.Module): Promise<void>;

/** The 65,536-byte table: entry 256 × c + 128 + s is colour c made s steps lighter (darker below 0). */
export function table(palette: Uint8Array, options?: { colours?: number; bits?: 6 | 8 }): Uint8Array;

/** The palette of a palette file or image (the index-th, from 0, of a file of several). */
export function readPalette(
  file: Uint8Array,
  index?: number,
): {
  /** "pcx", "raw", "act", "gimp", "jasc", "hex", "paint-net", "riff", "lump", "ase", "png", "gif", "bmp" or "aseprite" */
  format: string;
  colours: number;
  /** 768 bytes: the colours, then black */
  palette: Uint8Array;
  /** components all 0 to 63 in a raw palette or lump: table it with bits: 6 */
  sixBit: boolean;
};

/** For each colour, 1 where its lighter (darker) step turns its hue into another, else 0. */
export function hueJumps(
  palette: Uint8Array,
  options?: { colours?: number; bits?: 6 | 8 },
): { lighter: Uint8Array; darker: Uint8Array };

/** The palette (768 bytes) with colours added after its own that mend its hue jumps, and its colours. */
export function mend(
  palette: Uint8Array,
  options?: { colours?: number; bits?: 6 | 8 },
): { palette: Uint8Array; colours: number };

/** A status of the library other than SHADEGEN_OK; message is the library's. */
export class ShadegenError extends Error {
  status: number;
}
