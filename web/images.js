// Art as artists save it, decoded for the page: an indexed image's own
// palette indices (PNG, GIF, BMP and PCX of 1 to 8 bits, decoded here, as a
// browser only gives colours), or a true-colour image's colours (decoded by
// the browser, but for 24-bit PCX, which no browser reads).
//
// decode(bytes) gives
//   { kind: "indexed", width, height, pixels: Uint8Array, palette: Uint8Array (3 n bytes) | null }
//   { kind: "rgba", width, height, rgba: Uint8ClampedArray }
// or throws an Error whose message says what is wrong, as a page shows it.
// PCX images of 8 bits in one plane are left to the page's WebAssembly
// module (kind "pcx8"), which decodes them as shadeview does.
"use strict";

(() => {
  const maxPixels = 1 << 24; // as the library's PCX decoder: 16,777,216

  class ImageProblem extends Error {}

  function checkSize(what, width, height) {
    if (width < 1 || height < 1) throw new ImageProblem(`${what} of no pixels`);
    if (width * height > maxPixels)
      throw new ImageProblem(`${what} of ${width} × ${height} pixels, too large for this page`);
  }

  const be32 = (b, at) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
  const le16 = (b, at) => b[at] | (b[at + 1] << 8);
  const le32 = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
  const text = (b, at, n) => String.fromCharCode(...b.subarray(at, at + n));

  function kindOf(b) {
    if (b.length >= 8 && b[0] === 0x89 && text(b, 1, 3) === "PNG") return "png";
    if (b.length >= 6 && (text(b, 0, 6) === "GIF87a" || text(b, 0, 6) === "GIF89a")) return "gif";
    if (b.length >= 18 && text(b, 0, 2) === "BM") return "bmp";
    if (b.length >= 128 && b[0] === 10 && b[2] === 1) return "pcx";
    return null;
  }

  // A true-colour image, by the browser, with its colours as stored.
  async function browserDecode(bytes, what) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    } catch {
      throw new ImageProblem(`${what} that this browser cannot decode`);
    }
    try {
      checkSize(what, bitmap.width, bitmap.height);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d", { colorSpace: "srgb" });
      context.drawImage(bitmap, 0, 0);
      const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      return { kind: "rgba", width: bitmap.width, height: bitmap.height, rgba };
    } finally {
      bitmap.close();
    }
  }

  // Pixels of `depth` bits packed in bytes, the first in the high bits.
  function unpack(row, depth, width, out, at, step) {
    if (depth === 8) {
      for (let x = 0; x < width; ++x) out[at + x * step] = row[x];
      return;
    }
    const perByte = 8 / depth;
    const mask = (1 << depth) - 1;
    for (let x = 0; x < width; ++x) {
      const shift = 8 - depth * (1 + (x % perByte));
      out[at + x * step] = (row[Math.floor(x / perByte)] >> shift) & mask;
    }
  }

  // PNG: chunks, IDAT inflated by the browser's DecompressionStream, rows
  // unfiltered, Adam7 passes put in place.
  async function png(b) {
    const what = "a PNG image";
    let at = 8;
    let header = null;
    let palette = null;
    const data = [];
    while (at + 8 <= b.length) {
      const length = be32(b, at);
      const type = text(b, at + 4, 4);
      const body = b.subarray(at + 8, at + 8 + length);
      if (body.length < length) throw new ImageProblem(`${what} cut short`);
      if (type === "IHDR")
        header = {
          width: be32(body, 0), height: be32(body, 4), depth: body[8], colourType: body[9], interlace: body[12],
        };
      else if (type === "PLTE") palette = body.slice();
      else if (type === "IDAT") data.push(body);
      else if (type === "IEND") break;
      at += 12 + length;
    }
    if (!header) throw new ImageProblem(`${what} without its header`);
    if (header.colourType !== 3) return browserDecode(b, what);
    const { width, height, depth } = header;
    checkSize(what, width, height);
    if (!palette) throw new ImageProblem(`${what} without a palette`);
    let raw;
    try {
      const stream = new Blob(data).stream().pipeThrough(new DecompressionStream("deflate"));
      raw = new Uint8Array(await new Response(stream).arrayBuffer());
    } catch {
      throw new ImageProblem(`${what} whose pixels cannot be inflated`);
    }
    const pixels = new Uint8Array(width * height);
    const passes = header.interlace
      ? [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]]
      : [[0, 0, 1, 1]];
    let offset = 0;
    for (const [x0, y0, dx, dy] of passes) {
      const w = Math.ceil((width - x0) / dx);
      const h = Math.ceil((height - y0) / dy);
      if (w <= 0 || h <= 0) continue;
      const rowBytes = Math.ceil((w * depth) / 8);
      let previous = new Uint8Array(rowBytes);
      for (let y = 0; y < h; ++y) {
        if (offset + 1 + rowBytes > raw.length) throw new ImageProblem(`${what} whose pixels end early`);
        const filter = raw[offset];
        const row = raw.slice(offset + 1, offset + 1 + rowBytes);
        offset += 1 + rowBytes;
        for (let i = 0; i < rowBytes; ++i) {
          const left = i > 0 ? row[i - 1] : 0;
          const up = previous[i];
          const upLeft = i > 0 ? previous[i - 1] : 0;
          let add = 0;
          if (filter === 1) add = left;
          else if (filter === 2) add = up;
          else if (filter === 3) add = (left + up) >> 1;
          else if (filter === 4) {
            const p = left + up - upLeft;
            const pa = Math.abs(p - left);
            const pb = Math.abs(p - up);
            const pc = Math.abs(p - upLeft);
            add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
          } else if (filter !== 0) throw new ImageProblem(`${what} with an unknown row filter`);
          row[i] = (row[i] + add) & 0xff;
        }
        unpack(row, depth, w, pixels, (y0 + y * dy) * width + x0, dx);
        previous = row;
      }
    }
    return { kind: "indexed", width, height, pixels, palette };
  }

  // GIF's variable-length LZW, codes read from the low bits up. Each code
  // past the colours names an earlier code's string and one byte more.
  function lzw(data, minimumSize, count) {
    const out = new Uint8Array(count);
    const clear = 1 << minimumSize;
    const end = clear + 1;
    const prefix = new Uint16Array(4096);
    const suffix = new Uint8Array(4096);
    const first = new Uint8Array(4096);
    const length = new Uint16Array(4096);
    for (let i = 0; i < clear; ++i) {
      suffix[i] = first[i] = i;
      length[i] = 1;
    }
    let size = minimumSize + 1;
    let next = end + 1;
    let previous = -1;
    let written = 0;
    let buffer = 0;
    let bits = 0;
    const emit = (code) => {
      for (let e = code, k = length[code] - 1; k >= 0; --k, e = prefix[e])
        if (written + k < count) out[written + k] = suffix[e];
      written += length[code];
    };
    for (let i = 0; written < count; ) {
      while (bits < size && i < data.length) {
        buffer |= data[i++] << bits;
        bits += 8;
      }
      if (bits < size) break;
      const code = buffer & ((1 << size) - 1);
      buffer >>>= size;
      bits -= size;
      if (code === clear) {
        size = minimumSize + 1;
        next = end + 1;
        previous = -1;
        continue;
      }
      if (code === end) break;
      if (previous < 0) {
        if (code >= clear) throw new ImageProblem("a GIF image whose pixels are damaged");
        emit(code);
        previous = code;
        continue;
      }
      if (code > next || (code === next && next >= 4096)) throw new ImageProblem("a GIF image whose pixels are damaged");
      if (next < 4096) {
        // The new string: the previous one and the first byte of this one
        // (of itself, when this code is the one being made).
        prefix[next] = previous;
        suffix[next] = code === next ? first[previous] : first[code];
        first[next] = first[previous];
        length[next] = length[previous] + 1;
        ++next;
        if (next === 1 << size && size < 12) ++size;
      }
      emit(code);
      previous = code;
    }
    return out;
  }

  function gif(b) {
    const what = "a GIF image";
    if (b.length < 13) throw new ImageProblem(`${what} cut short`);
    const screenFlags = b[10];
    let at = 13;
    let palette = null;
    if (screenFlags & 0x80) {
      const n = 2 << (screenFlags & 7);
      palette = b.slice(at, at + 3 * n);
      at += 3 * n;
    }
    while (at < b.length) {
      const block = b[at];
      if (block === 0x21) {
        at += 2;
        while (at < b.length && b[at] !== 0) at += 1 + b[at];
        at += 1;
        continue;
      }
      if (block !== 0x2c) break;
      const width = le16(b, at + 5);
      const height = le16(b, at + 7);
      const flags = b[at + 9];
      at += 10;
      checkSize(what, width, height);
      if (flags & 0x80) {
        const n = 2 << (flags & 7);
        palette = b.slice(at, at + 3 * n);
        at += 3 * n;
      }
      if (!palette) throw new ImageProblem(`${what} without colour tables`);
      const minimumSize = b[at++];
      if (minimumSize < 2 || minimumSize > 8) throw new ImageProblem(`${what} whose pixels are damaged`);
      const parts = [];
      let total = 0;
      while (at < b.length && b[at] !== 0) {
        parts.push(b.subarray(at + 1, at + 1 + b[at]));
        total += b[at];
        at += 1 + b[at];
      }
      const data = new Uint8Array(total);
      let o = 0;
      for (const part of parts) {
        data.set(part, o);
        o += part.length;
      }
      let pixels = lzw(data, minimumSize, width * height);
      if (flags & 0x40) {
        // Interlaced: rows 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then 1, 3 ...
        const ordered = new Uint8Array(width * height);
        let row = 0;
        for (const [start, step] of [[0, 8], [4, 8], [2, 4], [1, 2]])
          for (let y = start; y < height; y += step, ++row)
            ordered.set(pixels.subarray(row * width, (row + 1) * width), y * width);
        pixels = ordered;
      }
      return { kind: "indexed", width, height, pixels, palette };
    }
    throw new ImageProblem(`${what} without an image`);
  }

  // BMP of 1, 4 or 8 bits, uncompressed or run-length encoded; others by the browser.
  async function bmp(b) {
    const what = "a BMP image";
    const header = le32(b, 14);
    const os2 = header === 12;
    const width = os2 ? le16(b, 18) : le32(b, 18) | 0;
    const rawHeight = os2 ? le16(b, 20) : le32(b, 22) | 0;
    const bits = le16(b, os2 ? 24 : 28);
    const compression = os2 ? 0 : le32(b, 30);
    if (bits > 8) return browserDecode(b, what);
    const height = Math.abs(rawHeight);
    const topDown = rawHeight < 0;
    checkSize(what, width, height);
    const used = os2 ? 0 : le32(b, 46);
    const count = used || 1 << bits;
    const entry = os2 ? 3 : 4;
    const table = 14 + header;
    const palette = new Uint8Array(3 * count);
    for (let i = 0; i < count; ++i)
      palette.set([b[table + entry * i + 2], b[table + entry * i + 1], b[table + entry * i]], 3 * i);
    const start = le32(b, 10);
    const pixels = new Uint8Array(width * height);
    const rowAt = (y) => (topDown ? y : height - 1 - y) * width;
    if (compression === 0) {
      const stride = Math.ceil((width * bits) / 32) * 4;
      if (start + stride * height > b.length) throw new ImageProblem(`${what} whose pixels end early`);
      for (let y = 0; y < height; ++y)
        unpack(b.subarray(start + y * stride, start + (y + 1) * stride), bits, width, pixels, rowAt(y), 1);
    } else if ((compression === 1 && bits === 8) || (compression === 2 && bits === 4)) {
      // Runs of (count, index or indices), and escapes: 0 end of line,
      // 1 end of image, 2 move, n >= 3 a literal run of n.
      let x = 0;
      let y = 0;
      let at = start;
      const put = (v) => {
        if (x < width && y < height) pixels[rowAt(y) + x] = v;
        ++x;
      };
      while (at + 1 < b.length && y < height) {
        const n = b[at];
        const v = b[at + 1];
        at += 2;
        if (n > 0) {
          for (let i = 0; i < n; ++i) put(bits === 8 ? v : i % 2 === 0 ? v >> 4 : v & 15);
        } else if (v === 0) {
          x = 0;
          ++y;
        } else if (v === 1) {
          break;
        } else if (v === 2) {
          x += b[at];
          y += b[at + 1];
          at += 2;
        } else {
          const bytes = bits === 8 ? v : Math.ceil(v / 2);
          for (let i = 0; i < v; ++i) put(bits === 8 ? b[at + i] : i % 2 === 0 ? b[at + (i >> 1)] >> 4 : b[at + (i >> 1)] & 15);
          at += bytes + (bytes % 2);
        }
      }
    } else {
      throw new ImageProblem(`${what} compressed in a way this page does not read`);
    }
    return { kind: "indexed", width, height, pixels, palette };
  }

  // PCX but 8 bits in one plane: planes of 1 to 4 bits (indices), or 8 bits
  // in 3 or 4 planes (red, green, blue).
  function pcx(b) {
    const what = "a PCX image";
    const bits = b[3];
    const planes = b[65];
    const width = le16(b, 8) - le16(b, 4) + 1;
    const height = le16(b, 10) - le16(b, 6) + 1;
    const line = le16(b, 66);
    if (bits === 8 && planes === 1) return { kind: "pcx8" };
    checkSize(what, width, height);
    if (line * 8 < width * bits) throw new ImageProblem(`${what} with impossible lines`);
    const scan = new Uint8Array(line * planes * height);
    let at = 128;
    for (let o = 0; o < scan.length && at < b.length; ) {
      const v = b[at++];
      if ((v & 0xc0) === 0xc0 && at < b.length) {
        const value = b[at++];
        for (let n = v & 0x3f; n > 0 && o < scan.length; --n) scan[o++] = value;
      } else {
        scan[o++] = v;
      }
    }
    const row = (y, p) => scan.subarray((y * planes + p) * line, (y * planes + p + 1) * line);
    if (bits === 8) {
      const rgba = new Uint8ClampedArray(width * height * 4);
      for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x) {
          for (let p = 0; p < 3; ++p) rgba[4 * (y * width + x) + p] = row(y, p)[x];
          rgba[4 * (y * width + x) + 3] = 255;
        }
      return { kind: "rgba", width, height, rgba };
    }
    const pixels = new Uint8Array(width * height);
    const plane = new Uint8Array(width);
    for (let y = 0; y < height; ++y)
      for (let p = 0; p < planes; ++p) {
        unpack(row(y, p), bits, width, plane, 0, 1);
        for (let x = 0; x < width; ++x) pixels[y * width + x] |= plane[x] << (p * bits);
      }
    const palette = b.slice(16, 16 + 3 * Math.min(16, 1 << (bits * planes)));
    return { kind: "indexed", width, height, pixels, palette };
  }

  async function decode(bytes) {
    switch (kindOf(bytes)) {
      case "png": return png(bytes);
      case "gif": return gif(bytes);
      case "bmp": return bmp(bytes);
      case "pcx": return pcx(bytes);
      default: return browserDecode(bytes, "a file");
    }
  }

  window.shadegenImages = { decode, kindOf, ImageProblem };
})();
