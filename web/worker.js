// The page's worker: every file the page is given is read here, off the
// page's own thread, by the library compiled to WebAssembly (the module's
// script comes just before this one): palettes, art (its zlib streams
// inflated by the browser, stopping at what the image needs), colours
// mapped to a palette, swatches, tables, reports and pictures. The page
// sends requests and gets answers; nothing it shows waits on a file.
"use strict";

(() => {
  const create = self.createShadegenSimd || self.createShadegenScalar;
  let m; // the module
  let C; // the library's numbers: statuses, formats, sizes
  const files = new Map(); // the files the page has opened, by number: their place in the module, their art
  let opened = 0;

  // Why a file cannot be used, as the page says it: a status and perhaps words.
  class Problem extends Error {
    constructor(status, words = "") {
      super(words);
      this.status = status;
    }
  }

  // Memory in the module, freed when `use` is done, however it ends.
  function withMemory(sizes, use) {
    const addresses = [];
    try {
      for (const size of sizes) {
        const address = m._malloc(Math.max(size, 1));
        if (!address) throw new Problem(0, "too large for this page");
        addresses.push(address);
      }
      return use(...addresses);
    } finally {
      for (const address of addresses) m._free(address);
    }
  }

  const copyOut = (address, size) => m.HEAPU8.slice(address, address + size);

  function fileOf(id) {
    const file = files.get(id);
    if (!file) throw new Problem(0, "it was closed");
    return file;
  }

  // The palette numbered `index` of a file, and what the file is.
  async function readPalette(file, index) {
    const facts = withMemory([m._shadegen_web_palette_file_size(), m._shadegen_web_file_info_size()], (out, info) => {
      const described = m._shadegen_palette_file_describe(file.address, file.size, info);
      if (described !== C.SHADEGEN_OK) return { status: described, format: 0, colours: 0, palettes: 1, sixBit: false };
      const read = {
        status: m._shadegen_web_file_info_status(info),
        format: m._shadegen_web_file_info_format(info),
        colours: m._shadegen_web_file_info_colours(info),
        palettes: m._shadegen_web_file_info_palettes(info),
        sixBit: m._shadegen_web_file_info_six_bit(info) !== 0,
      };
      if (read.status === C.SHADEGEN_OK)
        read.status = m._shadegen_palette_file_read_nth(file.address, file.size, index, out);
      if (read.status === C.SHADEGEN_OK) {
        read.palette = copyOut(m._shadegen_web_palette_file_palette(out), C.SHADEGEN_PALETTE_SIZE);
        read.colours = m._shadegen_web_palette_file_colours(out);
      }
      return read;
    });
    facts.size = file.size;
    if (facts.status !== C.SHADEGEN_ERR_PALETTE_FORMAT && facts.status !== C.SHADEGEN_ERR_NO_COLOUR_TABLE) return facts;
    // No palette in the file: an image of swatches, if it is an image of colours.
    let art;
    try {
      art = await artOf(file);
    } catch (error) {
      if (!(error instanceof Problem)) throw error;
      return facts;
    }
    if (art.kind !== "colours") return facts;
    const palette = new Uint8Array(C.SHADEGEN_PALETTE_SIZE);
    const count = withMemory([art.rgba.length, C.SHADEGEN_PALETTE_SIZE], (rgba, out) => {
      m.HEAPU8.set(art.rgba, rgba);
      const n = m._shadegen_web_swatches(rgba, art.width * art.height, out);
      palette.set(m.HEAPU8.subarray(out, out + C.SHADEGEN_PALETTE_SIZE));
      return n;
    });
    return {
      ...facts,
      swatches: true,
      colours: count,
      palettes: 1,
      sixBit: false,
      palette: count <= 256 ? palette : undefined,
      status:
        count === 0 ? C.SHADEGEN_ERR_PALETTE_EMPTY : count <= 256 ? C.SHADEGEN_OK : C.SHADEGEN_ERR_TOO_MANY_COLOURS,
    };
  }

  // Inflates a zlib stream made of `parts` of the file with the browser's
  // inflater, into `needed` bytes: what it gave, stopping at the first byte
  // past them.
  async function inflate(parts, needed) {
    const out = new Uint8Array(needed);
    let have = 0;
    const reader = new Blob(parts).stream().pipeThrough(new DecompressionStream("deflate")).getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return { out, have, status: have === needed ? C.SHADEGEN_OK : C.SHADEGEN_ERR_IMAGE_TRUNCATED };
        if (have + value.length > needed) {
          reader.cancel().catch(() => {});
          out.set(value.subarray(0, needed - have), have);
          return { out, have: needed, status: C.SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA };
        }
        out.set(value, have);
        have += value.length;
      }
    } catch {
      // Damage past the end of the image does not matter.
      return { out, have, status: have === needed ? C.SHADEGEN_OK : C.SHADEGEN_ERR_IMAGE_DAMAGED };
    }
  }

  // An image of colours, by the browser, with its colours as stored.
  async function browserDecode(file, status) {
    let bitmap;
    try {
      const bytes = m.HEAPU8.slice(file.address, file.address + file.size);
      bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    } catch {
      throw new Problem(status, status === C.SHADEGEN_ERR_NOT_IMAGE ? "" : "this browser cannot decode it");
    }
    try {
      const { width, height } = bitmap;
      if (
        width > C.SHADEGEN_MAX_IMAGE_SIDE ||
        height > C.SHADEGEN_MAX_IMAGE_SIDE ||
        width * height > C.SHADEGEN_MAX_IMAGE_PIXELS
      )
        throw new Problem(C.SHADEGEN_ERR_IMAGE_TOO_LARGE);
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext("2d", { colorSpace: "srgb" });
      context.drawImage(bitmap, 0, 0);
      return { kind: "colours", width, height, rgba: context.getImageData(0, 0, width, height).data };
    } finally {
      bitmap.close();
    }
  }

  // A file's art, decoded once and kept: indices (and which are
  // transparent) of an indexed image, colours of any other the browser or
  // the library reads.
  function artOf(file) {
    file.art ??= decodeArt(file);
    return file.art;
  }

  async function decodeArt(file) {
    const image = m._shadegen_web_image_open(file.address, file.size);
    if (!image) throw new Problem(0, "too large for this page");
    try {
      const status = m._shadegen_web_image_status(image);
      if (status === C.SHADEGEN_ERR_NOT_IMAGE || status === C.SHADEGEN_ERR_NO_COLOUR_TABLE)
        return await browserDecode(file, status);
      if (status !== C.SHADEGEN_OK) throw new Problem(status);
      const count = m._shadegen_web_image_streams(image);
      const inflated = [];
      for (let k = 0; k < count; ++k) {
        const parts = [];
        const partCount = m._shadegen_web_image_stream_parts(image, k);
        for (let p = 0; p < partCount; ++p) {
          const at = file.address + m._shadegen_web_image_part_offset(image, p);
          parts.push(m.HEAPU8.slice(at, at + m._shadegen_web_image_part_size(image, p)));
        }
        inflated.push(await inflate(parts, m._shadegen_web_image_stream_size(image, k)));
      }
      const decoded = withMemory([4 * count, 4 * count], (filled, statuses) => {
        inflated.forEach((s, k) => {
          m.HEAPU8.set(s.out.subarray(0, s.have), m._shadegen_web_image_stream_buffer(image, k));
          m.HEAP32[(filled >> 2) + k] = s.have;
          m.HEAP32[(statuses >> 2) + k] = s.status;
        });
        return m._shadegen_web_image_decode(image, filled, statuses);
      });
      if (decoded !== C.SHADEGEN_OK) throw new Problem(decoded);
      const width = m._shadegen_web_image_width(image);
      const height = m._shadegen_web_image_height(image);
      const pixels = m._shadegen_web_image_pixels(image);
      if (m._shadegen_web_image_colours(image))
        return { kind: "colours", width, height, rgba: copyOut(pixels, 4 * width * height) };
      const mask = m._shadegen_web_image_mask(image);
      return {
        kind: "indices",
        width,
        height,
        pixels: copyOut(pixels, width * height),
        mask: mask ? copyOut(mask, width * height) : null,
      };
    } finally {
      m._shadegen_web_image_close(image);
    }
  }

  // The palette's own colours, 16 to a row, 8 by 8 pixels each.
  function testPicture(colours) {
    const across = Math.min(16, colours);
    const width = across * 8;
    const height = Math.ceil(colours / 16) * 8;
    const pixels = new Uint8Array(width * height);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) pixels[y * width + x] = Math.min((y >> 3) * 16 + (x >> 3), colours - 1);
    return { width, height, pixels, mask: null };
  }

  // 8-bit components to show a palette of 6-bit ones with.
  const widened = (palette, bits) => (bits === 8 ? palette : palette.map((v) => ((v & 63) << 2) | ((v & 63) >> 4)));

  function report(r, colours) {
    const out = { colours: [] };
    for (const lighter of [1, 0])
      out[lighter ? "lighter" : "darker"] = {
        ends: m._shadegen_web_report_ends(r, lighter),
        shortest: m._shadegen_web_report_shortest(r, lighter),
        median: m._shadegen_web_report_median(r, lighter),
        longest: m._shadegen_web_report_longest(r, lighter),
      };
    out.duplicates = m._shadegen_web_report_duplicates(r);
    out.isolated = m._shadegen_web_report_isolated(r);
    for (let c = 0; c < colours; ++c)
      out.colours.push({
        lighter: m._shadegen_web_colour_step(r, c, 1),
        darker: m._shadegen_web_colour_step(r, c, 0),
        lighterRamp: m._shadegen_web_colour_ramp(r, c, 1),
        darkerRamp: m._shadegen_web_colour_ramp(r, c, 0),
        lighterEnd: m._shadegen_web_colour_ends(r, c, 1) !== 0,
        darkerEnd: m._shadegen_web_colour_ends(r, c, 0) !== 0,
        isolated: m._shadegen_web_colour_isolated(r, c) !== 0,
        duplicateOf: m._shadegen_web_colour_duplicate_of(r, c),
      });
    return out;
  }

  // The art as indices into the palette's first `colours`: its own, or
  // its colours' nearest entries.
  function artIndices(art, shown, colours) {
    if (art.kind === "indices") {
      let past = 0;
      const { pixels, mask } = art;
      for (let i = 0; i < pixels.length; ++i) if (pixels[i] >= colours && (!mask || mask[i])) ++past;
      let transparent = 0;
      if (mask) for (let i = 0; i < mask.length; ++i) if (!mask[i]) ++transparent;
      return {
        width: art.width,
        height: art.height,
        pixels: pixels.slice(),
        mask: mask && mask.slice(),
        past,
        transparent,
      };
    }
    const count = art.width * art.height;
    return withMemory(
      [4 * count, C.SHADEGEN_PALETTE_SIZE, count, count, 4, 4],
      (rgba, p, indices, mask, inexact, transparent) => {
        m.HEAPU8.set(art.rgba, rgba);
        m.HEAPU8.set(shown, p);
        const start = performance.now();
        m._shadegen_web_map_colours(rgba, count, p, colours, indices, mask, inexact, transparent);
        const mapMilliseconds = performance.now() - start;
        const seeThrough = m.HEAP32[transparent >> 2];
        return {
          width: art.width,
          height: art.height,
          pixels: copyOut(indices, count),
          mask: seeThrough ? copyOut(mask, count) : null,
          inexact: m.HEAP32[inexact >> 2],
          transparent: seeThrough,
          mapMilliseconds,
        };
      },
    );
  }

  // The picture shadeview draws, of the table's rows of the palette's colours.
  function picture(shown, table, colours, art) {
    return withMemory(
      [
        C.SHADEGEN_PALETTE_SIZE,
        C.SHADEGEN_TABLE_SIZE,
        art ? art.pixels.length : 0,
        art && art.mask ? art.mask.length : 0,
        4,
        4,
        4,
        4,
        4,
      ],
      (p, t, pixels, mask, w, h, y, rowHeight, centre) => {
        m.HEAPU8.set(shown, p);
        m.HEAPU8.set(table, t);
        if (art) m.HEAPU8.set(art.pixels, pixels);
        if (art && art.mask) m.HEAPU8.set(art.mask, mask);
        const at = m._shadegen_web_picture(
          p,
          t,
          colours,
          art ? pixels : 0,
          art && art.mask ? mask : 0,
          art ? art.width : 0,
          art ? art.height : 0,
          w,
          h,
          y,
          rowHeight,
          centre,
        );
        if (!at) throw new Problem(0, "too large for this page");
        const width = m.HEAP32[w >> 2];
        const height = m.HEAP32[h >> 2];
        const indices = copyOut(at, width * height);
        const alpha = copyOut(at + width * height, width * height);
        m._free(at);
        return {
          width,
          height,
          indices,
          alpha,
          tableY: m.HEAP32[y >> 2],
          rowHeight: m.HEAP32[rowHeight >> 2],
          centreX: m.HEAP32[centre >> 2],
        };
      },
    );
  }

  const operations = {
    async start() {
      m = await create();
      C = m.constants;
      const messages = {};
      const formats = {};
      for (const [name, value] of Object.entries(C)) {
        if (name.startsWith("SHADEGEN_ERR_") || name === "SHADEGEN_OK")
          messages[value] = m.UTF8ToString(m._shadegen_status_message(value));
        if (name.startsWith("SHADEGEN_PALETTE_") && name !== "SHADEGEN_PALETTE_SIZE")
          formats[value] = m.UTF8ToString(m._shadegen_web_format_name(value));
      }
      const tableFiles = Array.from({ length: m._shadegen_web_table_file_kinds() }, (_, kind) => ({
        format: m.UTF8ToString(m._shadegen_web_table_file_format(kind)),
        name: m.UTF8ToString(m._shadegen_web_table_file_name(kind)),
      }));
      return {
        constants: C,
        messages,
        formats,
        tableFiles,
        version: m.UTF8ToString(m._shadegen_version_string()),
      };
    },

    // A file's bytes, kept in the module until released.
    open({ bytes }) {
      const address = m._malloc(Math.max(bytes.byteLength, 1));
      if (!address) throw new Problem(0, "too large for this page");
      m.HEAPU8.set(new Uint8Array(bytes), address);
      files.set(++opened, { address, size: bytes.byteLength, art: null });
      return { id: opened };
    },

    release({ id }) {
      const file = files.get(id);
      if (file) m._free(file.address);
      files.delete(id);
    },

    palette({ id, index }) {
      return readPalette(fileOf(id), index);
    },

    async art({ id }) {
      const art = await artOf(fileOf(id));
      return { kind: art.kind, width: art.width, height: art.height };
    },

    // Everything to show of a palette and, if given, the art of a file.
    async render({ palette, colours, bits, art }) {
      const shown = widened(palette, bits);
      const result = withMemory(
        [C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE, m._shadegen_web_report_size(), 256, 256],
        (p, t, r, up, down) => {
          m.HEAPU8.set(palette, p);
          const status = m._shadegen_table_n(p, colours, bits, t);
          if (status !== C.SHADEGEN_OK) throw new Problem(status);
          m._shadegen_report_n(p, colours, bits, r);
          m._shadegen_hue_jumps_n(p, colours, bits, up, down);
          const out = { table: copyOut(t, C.SHADEGEN_TABLE_SIZE), report: report(r, colours) };
          out.report.colours.forEach((colour, c) => {
            colour.lighterJump = m.HEAPU8[up + c] !== 0;
            colour.darkerJump = m.HEAPU8[down + c] !== 0;
            colour.name = m.UTF8ToString(m._shadegen_web_colour_name(shown[3 * c], shown[3 * c + 1], shown[3 * c + 2]));
          });
          return out;
        },
      );
      const source = art ? artIndices(await artOf(fileOf(art)), shown, colours) : testPicture(colours);
      result.picture = picture(shown, result.table, colours, art ? source : null);
      result.shown = shown;
      result.source = source;
      return result;
    },

    // One of the table's files, as shadetable writes it (`kind` numbers
    // them as start() lists them). Made when asked for, not with the table:
    // the six take longer than the table (30 ms), and few are wanted.
    tableFile({ palette, colours, bits, kind }) {
      return withMemory([C.SHADEGEN_PALETTE_SIZE, 4], (p, size) => {
        m.HEAPU8.set(palette, p);
        const at = m._shadegen_web_table_file(kind, p, colours, bits, size);
        if (!at) throw new Problem(0, "too large for this page");
        const bytes = copyOut(at, m.HEAP32[size >> 2]);
        m._free(at);
        return bytes;
      });
    },

    // The palette with colours added that mend its hue jumps.
    mend({ palette, colours, bits }) {
      return withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_PALETTE_SIZE, 4], (p, out, count) => {
        m.HEAPU8.set(palette, p);
        const status = m._shadegen_mend_n(p, colours, bits, out, count);
        if (status !== C.SHADEGEN_OK) throw new Problem(status);
        return { palette: copyOut(out, C.SHADEGEN_PALETTE_SIZE), colours: m.HEAP32[count >> 2] };
      });
    },

    // How long a table takes here, in microseconds, over `count` tables.
    tableMicroseconds({ palette, colours, bits, count }) {
      return withMemory([C.SHADEGEN_PALETTE_SIZE, C.SHADEGEN_TABLE_SIZE], (p, t) => {
        m.HEAPU8.set(palette, p);
        const start = performance.now();
        for (let i = 0; i < count; ++i) m._shadegen_table_n(p, colours, bits, t);
        return ((performance.now() - start) * 1000) / count;
      });
    },
  };

  // Buffers of an answer, handed over rather than copied.
  function buffersOf(value, out = []) {
    if (ArrayBuffer.isView(value)) out.push(value.buffer);
    else if (value && typeof value === "object") for (const v of Object.values(value)) buffersOf(v, out);
    return [...new Set(out)];
  }

  self.onmessage = async ({ data: { id, op, args } }) => {
    try {
      const result = await operations[op](args || {});
      self.postMessage({ id, result }, buffersOf(result));
    } catch (error) {
      if (error instanceof Problem) self.postMessage({ id, problem: { status: error.status, words: error.message } });
      else self.postMessage({ id, failure: String(error && error.stack ? error.stack : error) });
    }
  };
})();
