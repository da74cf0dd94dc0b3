// Builders of the image and palette files the browser tests give the page,
// one per kind of file, each from pixels (palette indices, or colours) and
// a palette of 3 n bytes. Deflate is node's; everything else is written
// here, byte by byte.
import { deflateSync } from "node:zlib";

const u16le = (v) => [v & 255, (v >> 8) & 255];
const u32le = (v) => [v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >>> 24) & 255];
const u32be = (v) => [(v >>> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255];

function crc32(bytes) {
  let crc = ~0;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const typed = Buffer.concat([Buffer.from(type, "latin1"), Buffer.from(data)]);
  return Buffer.concat([Buffer.from(u32be(data.length)), typed, Buffer.from(u32be(crc32(typed)))]);
}

// Rows of `rowBytes`, each after a filter byte: the filters in turn, so
// that a decoder meets every one.
function filtered(rows, rowBytes, bytesPerPixel) {
  const out = [];
  let previous = new Uint8Array(rowBytes);
  rows.forEach((row, y) => {
    const filter = y % 5;
    const line = new Uint8Array(rowBytes + 1);
    line[0] = filter;
    for (let i = 0; i < rowBytes; ++i) {
      const left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
      const up = previous[i];
      const upLeft = i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i + 1] = (row[i] - predicted) & 255;
    }
    out.push(line);
    previous = row;
  });
  return out;
}

// Indices packed `depth` bits each, the first in the high bits.
function packed(indices, depth) {
  const out = new Uint8Array(Math.ceil((indices.length * depth) / 8));
  indices.forEach((v, x) => {
    out[Math.floor((x * depth) / 8)] |= v << (8 - depth - ((x * depth) % 8));
  });
  return out;
}

// An indexed PNG; with `interlace`, in Adam7's seven passes.
export function indexedPng(width, height, pixels, palette, { depth = 8, interlace = false } = {}) {
  const passes = interlace
    ? [
        [0, 0, 8, 8],
        [4, 0, 8, 8],
        [0, 4, 4, 8],
        [2, 0, 4, 4],
        [0, 2, 2, 4],
        [1, 0, 2, 2],
        [0, 1, 1, 2],
      ]
    : [[0, 0, 1, 1]];
  const lines = [];
  for (const [x0, y0, dx, dy] of passes) {
    const w = Math.ceil((width - x0) / dx);
    const h = Math.ceil((height - y0) / dy);
    if (w <= 0 || h <= 0) continue;
    const rows = [];
    for (let y = 0; y < h; ++y) {
      const indices = [];
      for (let x = 0; x < w; ++x) indices.push(pixels[(y0 + y * dy) * width + x0 + x * dx]);
      rows.push(packed(indices, depth));
    }
    lines.push(...filtered(rows, Math.ceil((w * depth) / 8), 1));
  }
  const ihdr = [...u32be(width), ...u32be(height), depth, 3, 0, 0, interlace ? 1 : 0];
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("PLTE", palette),
    chunk("IDAT", deflateSync(Buffer.concat(lines))),
    chunk("IEND", []),
  ]);
}

// A true-colour PNG of `rgb` (3 bytes a pixel), or with `alpha` of
// `rgba` (4 bytes a pixel).
export function rgbPng(width, height, rgb, { alpha = false } = {}) {
  const size = alpha ? 4 : 3;
  const rows = [];
  for (let y = 0; y < height; ++y) rows.push(rgb.subarray(size * y * width, size * (y + 1) * width));
  const ihdr = [...u32be(width), ...u32be(height), 8, alpha ? 6 : 2, 0, 0, 0];
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(Buffer.concat(filtered(rows, size * width, size)))),
    chunk("IEND", []),
  ]);
}

// GIF's LZW: codes as wide as the decoder will read them, a clear code
// whenever the dictionary is full.
function lzw(pixels, minimumSize) {
  const clear = 1 << minimumSize;
  const bytes = [];
  let buffer = 0;
  let bits = 0;
  let next = clear + 2;
  let dictionary = new Map();
  const write = (code) => {
    const size = Math.min(12, Math.max(minimumSize + 1, 32 - Math.clz32(next - 1)));
    buffer |= code << bits;
    bits += size;
    while (bits >= 8) {
      bytes.push(buffer & 255);
      buffer >>>= 8;
      bits -= 8;
    }
  };
  write(clear);
  let prefix = pixels[0];
  for (let i = 1; i < pixels.length; ++i) {
    const key = prefix * 256 + pixels[i];
    if (dictionary.has(key)) {
      prefix = dictionary.get(key);
      continue;
    }
    write(prefix);
    dictionary.set(key, next++);
    if (next === 4096) {
      write(clear);
      dictionary = new Map();
      next = clear + 2;
    }
    prefix = pixels[i];
  }
  write(prefix);
  ++next; // the decoder has made one more entry by the time it reads the end
  write(clear + 1);
  if (bits > 0) bytes.push(buffer & 255);
  return bytes;
}

// A GIF of one image, its palette the global table (a power of two of
// colours); with `interlace`, its rows in the four interlaced passes.
export function gif(width, height, pixels, palette, { interlace = false } = {}) {
  const colours = palette.length / 3;
  const sizeBits = Math.log2(colours) - 1;
  let rows = pixels;
  if (interlace) {
    rows = [];
    for (const [start, step] of [
      [0, 8],
      [4, 8],
      [2, 4],
      [1, 2],
    ])
      for (let y = start; y < height; y += step) rows.push(...pixels.slice(y * width, (y + 1) * width));
  }
  const data = lzw(rows, Math.max(2, Math.log2(colours)));
  const blocks = [];
  for (let i = 0; i < data.length; i += 255) blocks.push(Math.min(255, data.length - i), ...data.slice(i, i + 255));
  return Buffer.from([
    ...Buffer.from("GIF89a", "latin1"),
    ...u16le(width),
    ...u16le(height),
    0x80 | sizeBits,
    0,
    0,
    ...palette,
    0x21,
    0xf9,
    4,
    0,
    0,
    0,
    0,
    0,
    0x2c,
    ...u16le(0),
    ...u16le(0),
    ...u16le(width),
    ...u16le(height),
    interlace ? 0x40 : 0,
    Math.max(2, Math.log2(colours)),
    ...blocks,
    0,
    0x3b,
  ]);
}

// An 8-bit BMP, bottom-up, uncompressed or in RLE8 runs.
export function bmp(width, height, pixels, palette, { rle = false } = {}) {
  const colours = palette.length / 3;
  const table = [];
  for (let c = 0; c < colours; ++c) table.push(palette[3 * c + 2], palette[3 * c + 1], palette[3 * c], 0);
  const data = [];
  for (let y = height - 1; y >= 0; --y) {
    const row = pixels.slice(y * width, (y + 1) * width);
    if (!rle) {
      data.push(...row);
      while (data.length % 4 !== 0) data.push(0);
      continue;
    }
    for (let x = 0; x < width;) {
      let n = 1;
      while (x + n < width && n < 255 && row[x + n] === row[x]) ++n;
      data.push(n, row[x]);
      x += n;
    }
    data.push(0, 0);
  }
  if (rle) data.push(0, 1);
  const offset = 14 + 40 + table.length;
  return Buffer.from([
    ...Buffer.from("BM", "latin1"),
    ...u32le(offset + data.length),
    0,
    0,
    0,
    0,
    ...u32le(offset),
    ...u32le(40),
    ...u32le(width),
    ...u32le(height),
    ...u16le(1),
    ...u16le(8),
    ...u32le(rle ? 1 : 0),
    ...u32le(data.length),
    ...u32le(2835),
    ...u32le(2835),
    ...u32le(colours),
    ...u32le(0),
    ...table,
    ...data,
  ]);
}

// A 256-colour PCX, as shadegen and shadeview read it.
export function pcx(width, height, pixels, palette) {
  const line = width + (width % 2);
  const header = new Uint8Array(128);
  header.set([10, 5, 1, 8]);
  header.set(u16le(width - 1), 8);
  header.set(u16le(height - 1), 10);
  header[65] = 1;
  header.set(u16le(line), 66);
  header.set(u16le(1), 68);
  const data = [];
  for (let y = 0; y < height; ++y) {
    const row = [...pixels.slice(y * width, (y + 1) * width), ...(line > width ? [0] : [])];
    for (let x = 0; x < row.length;) {
      let n = 1;
      while (x + n < row.length && n < 63 && row[x + n] === row[x]) ++n;
      if (n > 1 || row[x] >= 0xc0) data.push(0xc0 | n);
      data.push(row[x]);
      x += n;
    }
  }
  const full = new Uint8Array(768);
  full.set(palette);
  return Buffer.concat([Buffer.from(header), Buffer.from(data), Buffer.from([12]), Buffer.from(full)]);
}

// A palette of `count` colours, each different, through each component's range.
export function spreadPalette(count) {
  const p = Buffer.alloc(3 * count);
  for (let i = 0; i < count; ++i) p.set([(i * 37 + 11) & 255, (255 - ((i * 13) % 256)) & 255, (i * 101) & 255], 3 * i);
  return p;
}

// Pixels of every index from 0 to `colours` - 1, in runs and scattered.
export function patterned(width, height, colours) {
  const pixels = [];
  for (let i = 0; i < width * height; ++i) pixels.push(((i * 7) % 11 < 5 ? i >> 3 : i * 31) % colours);
  return pixels;
}

export const gimp = (palette) => {
  let text = "GIMP Palette\nName: test\n#\n";
  for (let i = 0; i < palette.length; i += 3) text += `${palette[i]} ${palette[i + 1]} ${palette[i + 2]}\tcolour\n`;
  return text;
};
