// The page in a real browser (browser.mjs says which, and what it needs),
// against the native programs' tables and pictures. SHADEGEN_SCREENSHOTS: a
// folder to save the page's screenshots in, if any.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import {
  browser,
  choose,
  download,
  downloadTable,
  makeSeeds,
  native,
  nativeFiles,
  nativeTableN,
  nativeView,
  openPage,
  sample,
  samplePalette,
  samplePath,
  scratch,
  scratchFile,
  shownCount,
  site,
  startBrowser,
  statusText,
  stopBrowser,
} from "./browser.mjs";
import * as files from "./files.mjs";

const screenshots = process.env.SHADEGEN_SCREENSHOTS;

before(startBrowser);
after(stopBrowser);

// Where the page's picture differs from a PNG's, or "".
function pictureDifference(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const expected = document.createElement("canvas");
    expected.width = image.width;
    expected.height = image.height;
    expected.getContext("2d").drawImage(image, 0, 0);
    const shown = document.getElementById("picture");
    if (shown.width !== expected.width || shown.height !== expected.height)
      return `size ${shown.width} x ${shown.height}, expected ${expected.width} x ${expected.height}`;
    const a = shown.getContext("2d").getImageData(0, 0, shown.width, shown.height).data;
    const b = expected.getContext("2d").getImageData(0, 0, expected.width, expected.height).data;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `byte ${i} of the pixels`;
    return "";
  }, png.toString("base64"));
}

// The preview's pixels are the source's moved by the table.
function previewWrong(page, steps, table) {
  return page.evaluate(
    ({ steps, table }) => {
      const { source, shown } = window.shadegenPage.state;
      const canvas = document.getElementById("preview");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < source.pixels.length; ++i) {
        const c = table[256 * source.pixels[i] + 128 + steps] * 3;
        if (data[4 * i] !== shown[c] || data[4 * i + 1] !== shown[c + 1] || data[4 * i + 2] !== shown[c + 2]) return i;
      }
      return -1;
    },
    { steps, table: Array.from(table) },
  );
}

const sourcePixels = (page) => page.evaluate(() => Array.from(window.shadegenPage.state.source.pixels));

test("the sample: the native table and picture, shading as the table says, a slider as long as the ramps", async () => {
  const { page, context, errors } = await openPage();
  await choose(page, samplePath);
  assert.match(await statusText(page), /sample\.pcx: a PCX image of 256 colours/);
  assert.equal(
    await page.locator("#command").textContent(),
    "The same table on the command line: shadegen sample.pcx, or shadetable sample.pcx",
  );
  const expected = native(samplePath, { picture: true });
  const table = await downloadTable(page);
  assert.ok(table.equals(expected.table), "the downloaded shades.dat is not the native one");
  assert.equal(await pictureDifference(page, expected.picture), "", "the picture differs from native shadeview's");
  assert.ok((await download(page, /shades\.png/)).length > 1000);

  // The sample's longest ramps: 21 steps darker, 24 lighter (shadeview's report).
  const slider = page.locator("#steps");
  assert.deepEqual([await slider.getAttribute("min"), await slider.getAttribute("max")], ["-21", "24"]);
  for (const steps of [5, -12, 24]) {
    await slider.fill(String(steps));
    assert.equal(await previewWrong(page, steps, table), -1, `a preview pixel at ${steps} steps`);
    assert.equal(await page.locator("#steps-value").textContent(), steps > 0 ? `+${steps}` : String(steps));
  }
  // A new file starts at 0.
  await choose(page, samplePath);
  assert.equal(await slider.inputValue(), "0");
  assert.deepEqual(errors, []);
  await context.close();
});

test("keys move the slider and the preview alike", async () => {
  const { page, context } = await openPage("", { width: 1280, height: 720 });
  await choose(page, samplePath);
  const value = () => page.locator("#steps-value").textContent();
  await page.locator("#steps").focus();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  assert.equal(await value(), "+2");
  await page.keyboard.press("PageUp");
  const fromSlider = await value();
  await page.keyboard.press("PageDown");
  assert.equal(await value(), "+2");
  await page.locator("#preview").focus();
  await page.keyboard.press("PageUp");
  assert.equal(await value(), fromSlider, "PageUp moves the preview as far as the slider");
  await page.keyboard.press("Home");
  assert.equal(await value(), "-21");
  await page.keyboard.press("End");
  assert.equal(await value(), "+24");
  await context.close();
});

test("every palette format gives the native table; a palette of 16 colours gives the table of its own", async () => {
  const palette = samplePalette();
  const rgb = (i) => [palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]];
  const lines = (f) => Array.from({ length: 256 }, (_, i) => f(rgb(i))).join("\n");
  const hex = (c) => c.map((v) => v.toString(16).padStart(2, "0")).join("");
  const formats = {
    "sample.gpl": `GIMP Palette\nName: sample\nColumns: 16\n#\n${lines((c) => `${c.join(" ")}\tcolour`)}\n`,
    "sample.pal": `JASC-PAL\r\n0100\r\n256\r\n${lines((c) => c.join(" ")).replace(/\n/g, "\r\n")}\r\n`,
    "sample.hex": `${lines((c) => hex(c))}\n`,
    "sample.txt": `; paint.net\n${lines((c) => `FF${hex(c)}`)}\n`,
    "sample.act": Buffer.concat([palette, Buffer.from([1, 0, 0, 0])]),
    "sample.raw": Buffer.from(palette),
  };
  const expected = native(samplePath).table;
  const { page, context, errors } = await openPage();
  for (const [name, contents] of Object.entries(formats)) {
    await choose(page, scratchFile(name, contents));
    assert.ok((await downloadTable(page)).equals(expected), `the table of ${name}`);
  }

  const sixteen = files.spreadPalette(16);
  const path = scratchFile("sixteen.gpl", files.gimp(sixteen));
  await choose(page, path);
  assert.match(await statusText(page), /sixteen\.gpl: a GIMP palette of 16 colours\./);
  const table = await downloadTable(page);
  assert.ok(table.equals(nativeTableN(path)), "not the first-16 table");
  assert.match(await page.locator("#table-rows").textContent(), /rows 16 to 255, .* hold their own index/);
  // The table picture has 16 rows; the test picture only the palette's colours.
  const drawn = await page.evaluate(() => {
    const { picture, source, colours } = window.shadegenPage.state;
    return { rows: colours, tallest: Math.max(...source.pixels), rowHeight: picture.rowHeight };
  });
  assert.deepEqual(drawn, { rows: 16, tallest: 15, rowHeight: 32 });
  assert.match(await page.locator("#report-caption").textContent(), /Of the palette's 16 colours/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the six table files are shadetable's, byte for byte, named as it names them", async () => {
  const names = {
    dat: "shades.dat",
    "index-png": "shades-index.png",
    "colour-png": "shades-colour.png",
    "strip-png": "shades-strip.png",
    c: "shades.h",
    json: "shades.json",
  };
  const commands = {
    "sample.pcx": "shadegen sample.pcx, or shadetable sample.pcx",
    "raw.pal": "shadegen raw.pal, or shadetable raw.pal",
    "sixteen.gpl": "shadetable sixteen.gpl",
  };
  // A page for each file: chromium lets a page make only ten downloads.
  for (const [source, command] of Object.entries(commands)) {
    const { page, context, errors } = await openPage();
    await choose(page, join(nativeFiles, source));
    for (const [format, name] of Object.entries(names)) {
      const [file] = await Promise.all([page.waitForEvent("download"), page.locator(`#download-${format}`).click()]);
      assert.equal(file.suggestedFilename(), name);
      const expected = readFileSync(join(nativeFiles, source.replace(/\.[^.]*$/, `.${format}`)));
      assert.ok(readFileSync(await file.path()).equals(expected), `${name} of ${source}`);
    }
    assert.equal(await page.locator("#command").textContent(), `The same table on the command line: ${command}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

// Where the GPU preview's pixels differ from the CPU preview's, or "".
function gpuDifference(page) {
  return page.evaluate(() => {
    const cpu = document.getElementById("preview");
    const { width, height } = cpu;
    const expected = cpu.getContext("2d").getImageData(0, 0, width, height).data;
    const gl = document.getElementById("preview-gpu").getContext("webgl2");
    const drawn = new Uint8Array(4 * width * height);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, drawn);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const a = 4 * (y * width + x);
        const b = 4 * ((height - 1 - y) * width + x); // the GPU's rows go up
        const same =
          expected[a + 3] === drawn[b + 3] &&
          (expected[a + 3] === 0 || [0, 1, 2].every((k) => expected[a + k] === drawn[b + k]));
        if (!same)
          return `pixel (${x}, ${y}): ${expected.slice(a, a + 4)} on the CPU, ${drawn.slice(b, b + 4)} on the GPU`;
      }
    return "";
  });
}

test("the GPU preview draws through shades-index.png what the CPU preview draws; the README shows its shader", async () => {
  const readme = readFileSync(new URL("../../README.md", import.meta.url), "utf8");
  const shown = readme.match(/```glsl\n([\s\S]*?)```/);
  assert.ok(shown, "the README shows no GLSL");
  const { page, context, errors } = await openPage();
  assert.equal(await page.evaluate(() => window.shadegen.gpu.fragmentShader), shown[1]);

  // Every index of the sample's palette, then a sprite on a transparent sky.
  const sprite = new Uint8Array(4 * 24 * 16);
  const sixteen = files.spreadPalette(16);
  for (let i = 0; i < 24 * 16; ++i)
    sprite.set(
      (i % 24) + (i >> 4) < 12 ? [1, 2, 3, 0] : [...sixteen.subarray(3 * (i % 16), 3 * (i % 16) + 3), 255],
      4 * i,
    );
  const cases = [
    [
      samplePath,
      scratchFile("every.pcx", files.pcx(64, 40, files.patterned(64, 40, 256), samplePalette())),
      [0, 5, -12, 24, -21],
    ],
    [
      scratchFile("sixteen.gpl", files.gimp(sixteen)),
      scratchFile("sprite.png", files.rgbPng(24, 16, sprite, { alpha: true })),
      [0, -1, 1],
    ],
  ];
  for (const [palette, art, offsets] of cases) {
    await choose(page, palette);
    await choose(page, art, "#art-file");
    await page.locator("#gpu").check();
    assert.ok(await page.locator("#preview-gpu").isVisible());
    assert.ok(await page.locator("#preview").isHidden());
    for (const steps of offsets) {
      await page.locator("#steps").fill(String(steps));
      await page.waitForFunction((s) => {
        const p = window.shadegenPage;
        return p.gpuDrawn && p.gpuDrawn.state === p.state && p.gpuDrawn.steps === s;
      }, steps);
      assert.equal(await gpuDifference(page), "", `${art} at ${steps} steps`);
    }
  }
  await page.locator("#gpu").uncheck();
  assert.ok(await page.locator("#preview").isVisible());
  assert.ok(await page.locator("#preview-gpu").isHidden());
  assert.deepEqual(errors, []);
  await context.close();
});

test("an indexed PNG gives its palette and its art, drawn as shadeview draws it saved as PCX", async () => {
  const palette = files.spreadPalette(256);
  const width = 40;
  const height = 30;
  const pixels = files.patterned(width, height, 256);
  const { page, context, errors } = await openPage();
  await choose(page, scratchFile("art.png", files.indexedPng(width, height, pixels, palette)));
  assert.match(await statusText(page), /art\.png: a PNG image of 256 colours\. Art: art\.png, 40 × 30 pixels/);
  assert.deepEqual(await sourcePixels(page), pixels);
  const expected = native(scratchFile("art.pcx", files.pcx(width, height, pixels, palette)), { picture: true });
  assert.ok((await downloadTable(page)).equals(expected.table));
  assert.equal(await pictureDifference(page, expected.picture), "");

  // The same indices from an interlaced PNG of 4 bits, a GIF (with and
  // without interlacing) and BMPs, plain and run-length encoded.
  const sixteen = files.spreadPalette(16);
  const small = files.patterned(width, height, 16);
  const art = {
    "interlaced.png": files.indexedPng(width, height, small, sixteen, { depth: 4, interlace: true }),
    "art.gif": files.gif(width, height, pixels, palette),
    "interlaced.gif": files.gif(width, height, pixels, palette, { interlace: true }),
    "art.bmp": files.bmp(width, height, pixels, palette),
    "runs.bmp": files.bmp(width, height, pixels, palette, { rle: true }),
  };
  for (const [name, bytes] of Object.entries(art)) {
    await choose(page, scratchFile(name, bytes));
    assert.deepEqual(await sourcePixels(page), name === "interlaced.png" ? small : pixels, name);
  }
  // Its palette still serves when its pixels are damaged, and the page says so.
  const damaged = files.indexedPng(width, height, pixels, palette);
  damaged.fill(0xff, damaged.length - 40, damaged.length - 16);
  await choose(page, scratchFile("damaged.png", damaged));
  assert.match(await statusText(page), /damaged\.png: a PNG image of 256 colours\. Its image cannot be shown/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("true-colour art through a palette, and a swatch image as the palette", async () => {
  const palette = files.spreadPalette(256);
  const width = 24;
  const height = 16;
  const pixels = files.patterned(width, height, 256);
  const rgb = new Uint8Array(3 * width * height);
  pixels.forEach((p, i) => rgb.set(palette.subarray(3 * p, 3 * p + 3), 3 * i));
  const { page, context, errors } = await openPage();
  await choose(page, scratchFile("palette.gpl", files.gimp(palette)));
  await choose(page, scratchFile("colours.png", files.rgbPng(width, height, rgb)), "#art-file");
  assert.match(await statusText(page), /Every pixel is a palette colour/);
  assert.deepEqual(await sourcePixels(page), pixels);
  const expected = native(scratchFile("colours.pcx", files.pcx(width, height, pixels, palette)), { picture: true });
  assert.equal(await pictureDifference(page, expected.picture), "");

  // A colour not in the palette takes its nearest entry, and the page says how many.
  rgb.set([1, 2, 3], 0);
  await choose(page, scratchFile("off.png", files.rgbPng(width, height, rgb)), "#art-file");
  assert.match(await statusText(page), /1 pixel of colours not in the palette/);

  // Swatches: 12 colours in rows, given as the palette, in the order they first appear.
  const swatches = files.spreadPalette(12);
  const image = new Uint8Array(3 * 8 * 6);
  for (let i = 0; i < 48; ++i) image.set(swatches.subarray(3 * ((i >> 2) % 12), 3 * ((i >> 2) % 12) + 3), 3 * i);
  await choose(page, scratchFile("swatches.png", files.rgbPng(8, 6, image)));
  assert.match(await statusText(page), /swatches\.png: a PNG image of swatches of 12 colours/);
  const raw = await download(page, /768-byte/);
  assert.ok(raw.subarray(0, 36).equals(swatches), "the swatches' colours, in order");
  assert.ok((await downloadTable(page)).equals(nativeTableN(scratchFile("swatches.raw", swatches))));

  // Swatches of all 256 colours, 2 x 2 pixels each: the palette, and the art
  // drawn in it, as shadeview draws them saved as PCX.
  const all = files.spreadPalette(256);
  const cells = new Uint8Array(3 * 32 * 32);
  const indices = [];
  for (let y = 0; y < 32; ++y)
    for (let x = 0; x < 32; ++x) {
      const c = (y >> 1) * 16 + (x >> 1);
      indices.push(c);
      cells.set(all.subarray(3 * c, 3 * c + 3), 3 * (y * 32 + x));
    }
  await choose(page, scratchFile("all.png", files.rgbPng(32, 32, cells)));
  assert.match(await statusText(page), /all\.png: a PNG image of swatches of 256 colours/);
  assert.deepEqual(await sourcePixels(page), indices);
  const swatched = native(scratchFile("all.pcx", files.pcx(32, 32, indices, all)), { picture: true });
  assert.ok((await downloadTable(page)).equals(swatched.table));
  assert.equal(await pictureDifference(page, swatched.picture), "");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a 6-bit palette is read as 6-bit, and a lump's palettes each", async () => {
  const vga = Buffer.alloc(768);
  for (let i = 0; i < 768; ++i) vga[i] = (i * 7) % 64;
  const { page, context } = await openPage();
  const vgaPath = scratchFile("vga.pal", vga);
  await choose(page, vgaPath);
  assert.match(await statusText(page), /read as a 6-bit \(VGA\) palette/);
  assert.ok((await downloadTable(page)).equals(nativeTableN(vgaPath, 6)));
  const shown = await shownCount(page);
  await page.getByLabel(/Read it as 8-bit/).check();
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  assert.ok((await downloadTable(page)).equals(nativeTableN(vgaPath, 8)));

  const lump = Buffer.concat([files.spreadPalette(256), samplePalette(), Buffer.from(vga).map((v) => 255 - v)]);
  const lumpPath = scratchFile("game.lmp", lump);
  await choose(page, lumpPath);
  assert.match(await statusText(page), /a palette lump of 256 colours, palette 1 of 3/);
  const before = await shownCount(page);
  await page.getByLabel(/Which palette/).selectOption("1");
  await page.waitForFunction((b) => window.shadegenPage.shown > b, before);
  assert.ok((await downloadTable(page)).equals(native(samplePath).table));
  await context.close();
});

test("a file that cannot be used leaves what is shown as it was, and says what it is", async () => {
  const { page, context } = await openPage();
  await choose(page, samplePath);
  const table = await downloadTable(page);
  const status = await statusText(page);
  const cases = [
    ["cut.pcx", sample().subarray(0, 104), /cut\.pcx cannot be used: a PCX image of only 104 bytes/],
    [
      "many.gpl",
      files.gimp(files.spreadPalette(448)),
      /many\.gpl cannot be used: a GIMP palette of 448 colours; a table holds 256/,
    ],
    ["broken.gpl", "GIMP Palette\n1 2 300\n", /broken\.gpl cannot be used: .*malformed or out of range/],
    ["words.txt", "hello\n", /words\.txt cannot be used: not a palette file/],
  ];
  for (const [name, contents, expected] of cases) {
    await choose(page, scratchFile(name, contents));
    assert.match(await page.getByRole("alert").textContent(), expected);
    assert.match(await page.getByRole("alert").textContent(), /Still shown: sample\.pcx\./);
    assert.equal(await statusText(page), status, `${name} changed what the page names`);
    assert.ok((await downloadTable(page)).equals(table), `${name} changed the table offered`);
  }
  // The same file again, changed meanwhile, is read again.
  const path = scratchFile("edited.gpl", files.gimp(files.spreadPalette(8)));
  await choose(page, path);
  writeFileSync(path, files.gimp(files.spreadPalette(9)));
  await choose(page, path);
  assert.match(await statusText(page), /of 9 colours/);
  await context.close();
});

// Files the readers must survive, each with what the page must say of it
// (make_seeds --hostile writes them; tests/support/hostile_images.hpp
// builds them).
const hostileCases = [
  [
    "bomb.png",
    "#art-file",
    /bomb\.png cannot be shaded: a PNG image, but the image's compressed pixel data holds more than the image\./,
  ],
  ["colour_count.bmp", "#art-file", null, /Art: colour_count\.bmp, 32 × 32 pixels\./],
  [
    "local_table_cut.gif",
    "#palette-file",
    /local_table_cut\.gif cannot be used: a GIF image of only \d+ bytes: it ends before its palette/,
  ],
  [
    "local_table_cut.gif",
    "#art-file",
    /local_table_cut\.gif cannot be shaded: a GIF image, but the image's pixel data ends early/,
  ],
  ["planes_255.pcx", "#art-file", /planes_255\.pcx cannot be shaded: not an image this page reads/],
  ["four_planes_claiming_much.pcx", "#art-file", /cannot be shaded: a PCX image, but PCX image data ends early/],
  [
    "huge.png",
    "#art-file",
    /huge\.png cannot be shaded: a PNG image, but the image is larger than 32,767 pixels a side/,
  ],
  ["unknown_filter.png", "#art-file", /a PNG image, but the image's pixel data is damaged/],
  ["lzw_code_out_of_turn.gif", "#art-file", /a GIF image, but the image's pixel data is damaged/],
  [
    "cel_bomb.aseprite",
    "#art-file",
    /an Aseprite image, but the image's compressed pixel data holds more than the image/,
  ],
  ["rgba.aseprite", "#art-file", /an Aseprite image, but the image is of a kind whose pixels are not read here/],
  ["jpeg_inside.bmp", "#art-file", /a BMP image, but the image is of a kind whose pixels are not read here/],
];

test("hostile files get a clear message or a right result, and leave the page working", async () => {
  const dir = mkdtempSync(join(scratch, "hostile-"));
  execFileSync(makeSeeds, ["--hostile", dir]);
  const { page, context, errors } = await openPage();
  await choose(page, samplePath);
  const table = await downloadTable(page);
  for (const [name, input, alert, status] of hostileCases) {
    await choose(page, join(dir, name), input);
    if (alert) assert.match(await page.getByRole("alert").textContent(), alert, name);
    if (status) assert.match(await statusText(page), status, name);
    assert.ok((await downloadTable(page)).equals(table), `${name} changed the table offered`);
  }

  // A lump of 136,533 palettes after a palette of 16 colours: each of its
  // palettes chosen by number, the table always that palette's.
  await choose(page, scratchFile("sixteen.gpl", files.gimp(files.spreadPalette(16))));
  const lump = join(dir, "many_palettes.lmp");
  await choose(page, lump);
  assert.match(await statusText(page), /many_palettes\.lmp: a palette lump of 256 colours, palette 1 of 136,533\./);
  assert.ok((await downloadTable(page)).equals(nativeTableN(lump, 8, 0)), "not the lump's first palette's table");
  const shown = await shownCount(page);
  await page.locator("#lump-number").fill("136533");
  await page.locator("#lump-number").dispatchEvent("change");
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  assert.match(await statusText(page), /palette 136,533 of 136,533\./);
  assert.ok((await downloadTable(page)).equals(nativeTableN(lump, 8, 136532)), "not the lump's last palette's table");
  assert.deepEqual(errors, []);
  await context.close();
});

test("palette and art chosen together both apply; a failed one keeps the other; the newest of each wins", async () => {
  const palette = files.spreadPalette(16);
  const width = 12;
  const height = 8;
  const pixels = files.patterned(width, height, 16);
  const art = Array.from(files.indexedPng(width, height, pixels, palette));
  const gimp = Array.from(Buffer.from(files.gimp(palette)));
  const { page, context, errors } = await openPage();
  // Together, in either order, and the art ending first.
  const together = (first, second) =>
    page.evaluate(
      async ({ art, gimp, first }) => {
        const take = window.shadegenPage.take;
        const paletteFile = new File([new Uint8Array(gimp)], "colours.gpl");
        const artFile = new File([new Uint8Array(art)], "art.png");
        const loads =
          first === "art"
            ? [take.art(artFile), take.palette(paletteFile)]
            : [take.palette(paletteFile), take.art(artFile)];
        await Promise.all(loads);
      },
      { art, gimp, first, second },
    );
  for (const first of ["palette", "art"]) {
    await page.evaluate(() => window.location.reload());
    await page.waitForFunction(() => window.shadegenPage && window.shadegenPage.moduleName);
    await page.evaluate(() => window.shadegenPage.ready);
    await together(first);
    assert.match(
      await statusText(page),
      /^colours\.gpl: a GIMP palette of 16 colours\. Art: art\.png, 12 × 8 pixels\./,
      first,
    );
    assert.deepEqual(await sourcePixels(page), pixels);
  }
  const table = await downloadTable(page);

  // Failed art keeps the palette, its table and downloads, and the art before.
  await choose(
    page,
    scratchFile("cut.png", files.indexedPng(width, height, pixels, palette).subarray(0, 120)),
    "#art-file",
  );
  assert.match(
    await page.getByRole("alert").textContent(),
    /cut\.png cannot be shaded: .*Still shown: colours\.gpl and art\.png\./,
  );
  assert.match(await statusText(page), /^colours\.gpl: .* Art: art\.png/);
  assert.ok((await downloadTable(page)).equals(table));
  // A failed palette keeps the art.
  await choose(page, scratchFile("broken.gpl", "GIMP Palette\n1 2 300\n"));
  assert.match(await statusText(page), /^colours\.gpl: .* Art: art\.png/);
  // Of two arts at once, the later wins, though the earlier ends last.
  const other = files.patterned(width, height, 7);
  await page.evaluate(
    async ({ slowBytes, fastBytes }) => {
      const slow = new File([new Uint8Array(slowBytes)], "slow.png");
      const read = slow.arrayBuffer.bind(slow);
      Object.defineProperty(slow, "arrayBuffer", { value: () => new Promise((r) => setTimeout(() => r(read()), 300)) });
      const fast = new File([new Uint8Array(fastBytes)], "fast.png");
      await Promise.all([window.shadegenPage.take.art(slow), window.shadegenPage.take.art(fast)]);
    },
    { slowBytes: art, fastBytes: Array.from(files.indexedPng(width, height, other, palette)) },
  );
  assert.match(await statusText(page), /Art: fast\.png/);
  assert.deepEqual(await sourcePixels(page), other);
  assert.deepEqual(errors, []);
  await context.close();
});

test("art as saved: the page's picture of every format is shadeview's of the same file and table", async () => {
  const dir = mkdtempSync(join(scratch, "seeds-"));
  execFileSync(makeSeeds, [dir]);
  const { page, context, errors } = await openPage();
  for (const name of ["interlaced.png", "offset.gif", "runs.bmp", "layers.aseprite", "planar.pcx", "four_bit.pcx"]) {
    const path = join(dir, name);
    await choose(page, path);
    assert.match(await statusText(page), new RegExp(`Art: ${name.replace(".", "\\.")}`), name);
    const tableFile = scratchFile(`${name}.dat`, await downloadTable(page));
    const out = mkdtempSync(join(scratch, "view-"));
    execFileSync(nativeView, [path, tableFile], { cwd: out });
    assert.equal(await pictureDifference(page, readFileSync(join(out, "shades.png"))), "", `the picture of ${name}`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("transparent pixels stay transparent and are no colour of the palette", async () => {
  // A sprite of exact palette colours on a transparent sky, whose hidden
  // colour is no palette colour.
  const palette = files.spreadPalette(16);
  const width = 16;
  const height = 12;
  const rgba = new Uint8Array(4 * width * height);
  let sky = 0;
  for (let i = 0; i < width * height; ++i) {
    if ((i % width) + Math.floor(i / width) < 10) {
      rgba.set([1, 2, 3, 0], 4 * i);
      ++sky;
    } else rgba.set([...palette.subarray(3 * (i % 16), 3 * (i % 16) + 3), 255], 4 * i);
  }
  const { page, context, errors } = await openPage();
  await choose(page, scratchFile("colours.gpl", files.gimp(palette)));
  await choose(page, scratchFile("sprite.png", files.rgbPng(width, height, rgba, { alpha: true })), "#art-file");
  assert.match(
    await statusText(page),
    new RegExp(`Every pixel is a palette colour\\. ${sky} transparent pixels stay transparent\\.`),
  );
  for (const steps of [0, -2]) {
    await page.locator("#steps").fill(String(steps));
    const alpha = await page.evaluate(() => {
      const canvas = document.getElementById("preview");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      return [data[3], data[data.length - 1]];
    });
    assert.deepEqual(alpha, [0, 255], `the sky and the sprite at ${steps} steps`);
  }
  // The picture, and so its download, shows the sky transparent too.
  const pictureAlpha = await page.evaluate(() => {
    const { picture } = window.shadegenPage.state;
    return Array.from(picture.alpha).filter((a) => a === 0).length;
  });
  assert.ok(pictureAlpha > 0);

  // As swatches, the sky is no colour.
  await choose(page, scratchFile("swatches.png", files.rgbPng(width, height, rgba, { alpha: true })));
  assert.match(await statusText(page), /swatches\.png: a PNG image of swatches of 16 colours/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("dropped files, a file too large, a folder, and the last of two loads", async () => {
  const { page, context, errors } = await openPage();
  const drop = async (target, names, size = 0) => {
    const shown = await shownCount(page);
    await page.evaluate(
      async ({ target, names, bytes, size }) => {
        const transfer = new DataTransfer();
        for (const name of names)
          transfer.items.add(new File([size ? new ArrayBuffer(size) : new Uint8Array(bytes)], name));
        document
          .querySelector(target)
          .dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      },
      { target, names, bytes: Array.from(Buffer.concat([samplePalette(), Buffer.from([1, 0, 0, 0])])), size },
    );
    await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  };
  await drop("body", ["dropped.act", "other.act"]);
  assert.match(
    await statusText(page),
    /dropped\.act: an Adobe colour table of 256 colours.*2 files were dropped; this one, the first, is used/,
  );
  await drop("#palette-drop", ["huge.raw"], 300 * 1024 * 1024);
  assert.match(await page.getByRole("alert").textContent(), /huge\.raw cannot be used: .*too large for this page/);
  await drop("#palette-drop", ["again.act"]);
  assert.match(await statusText(page), /again\.act: an Adobe colour table/);

  // A file that cannot be read (a folder, or one removed since it was
  // chosen), and two loads at once, where the later wins though the earlier
  // ends last: through the page's own entry, which the file chooser calls.
  await page.evaluate(async () => {
    const gone = new File([], "gone.gpl");
    Object.defineProperty(gone, "arrayBuffer", {
      value: () => Promise.reject(new DOMException("gone", "NotReadableError")),
    });
    await window.shadegenPage.take.palette(gone);
  });
  assert.match(await page.getByRole("alert").textContent(), /gone\.gpl cannot be used: cannot be read/);
  await page.evaluate(
    async (bytes) => {
      const slow = new File([new Uint8Array(bytes)], "slow.act");
      const read = slow.arrayBuffer.bind(slow);
      Object.defineProperty(slow, "arrayBuffer", { value: () => new Promise((r) => setTimeout(() => r(read()), 300)) });
      const fast = new File([new Uint8Array(bytes)], "fast.act");
      await Promise.all([window.shadegenPage.take.palette(slow), window.shadegenPage.take.palette(fast)]);
    },
    Array.from(Buffer.concat([samplePalette(), Buffer.from([1, 0, 0, 0])])),
  );
  assert.match(await statusText(page), /^fast\.act/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the report names colours, and pointing at a row shows its ramp", async () => {
  // Black, a grey twice, white, and red.
  const palette = Buffer.from([0, 0, 0, 128, 128, 128, 128, 128, 128, 255, 255, 255, 255, 0, 0]);
  const { page, context } = await openPage();
  await choose(page, scratchFile("five.raw", palette));
  const named = await page.locator("#named").textContent();
  assert.match(named, /1 colour repeats an earlier one/);
  assert.match(named, /2 #808080 = 1/);
  assert.match(named, /1 colour ends its ramp lighter/);
  // The table's row 1 (the grey): black below it, white above it.
  await page.locator("#picture").scrollIntoViewIfNeeded();
  const box = await page.locator("#picture").boundingBox();
  const { tableY, rowHeight } = await page.evaluate(() => window.shadegenPage.state.picture);
  await page.mouse.move(box.x + 100, box.y + tableY + rowHeight * 1.5);
  assert.match(
    await page.locator("#ramp-caption").textContent(),
    /Colour 1 #808080, grey: 1 step darker, 1 step lighter/,
  );
  const ramp = await page.locator("#ramp-swatches .swatch").allTextContents();
  assert.deepEqual(ramp, ["0 #000000", "1 #808080 itself", "3 #FFFFFF"]);
  // By keyboard from the picture, and by a swatch.
  await page.locator("#picture").focus();
  await page.keyboard.press("ArrowDown");
  assert.match(await page.locator("#ramp-caption").textContent(), /Colour 2 #808080/);
  await page.locator("#named .swatch", { hasText: "3 #FFFFFF" }).first().click();
  assert.match(
    await page.locator("#ramp-caption").textContent(),
    /Colour 3 #FFFFFF, white: 2 steps darker, 0 steps lighter/,
  );
  assert.deepEqual(await page.locator("#ramp-swatches .swatch").allTextContents(), [
    "0 #000000",
    "1 #808080",
    "3 #FFFFFF itself",
  ]);
  // Clicked, a colour's ramp shows next to it, on screen.
  const pop = page.locator("#ramp-pop");
  assert.equal(await pop.isVisible(), true);
  assert.match(await pop.textContent(), /Colour 3 #FFFFFF, white/);
  const popBox = await pop.boundingBox();
  const clicked = await page.locator("#named .swatch", { hasText: "3 #FFFFFF" }).first().boundingBox();
  assert.ok(popBox.y >= 0 && popBox.y + popBox.height <= 800, "the ramp is off the screen");
  assert.ok(
    Math.abs(popBox.y - (clicked.y + clicked.height)) < 80 || Math.abs(popBox.y + popBox.height - clicked.y) < 80,
    "the ramp is not next to the colour clicked",
  );
  await page.keyboard.press("Escape");
  assert.equal(await pop.isVisible(), false);
  await context.close();
});

test("the doctor names the steps that turn a colour into another, and mends them", async () => {
  // The 16 colours of old PC screens: three of their steps turn hue.
  const ega = Buffer.from([
    0, 0, 0, 0, 0, 170, 0, 170, 0, 0, 170, 170, 170, 0, 0, 170, 0, 170, 170, 85, 0, 170, 170, 170, 85, 85, 85, 85, 85,
    255, 85, 255, 85, 85, 255, 255, 255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255,
  ]);
  const { page, context, errors } = await openPage();
  await choose(page, scratchFile("ega.gpl", files.gimp(ega)));
  const width = 16;
  const height = 8;
  const pixels = files.patterned(width, height, 16);
  await choose(page, scratchFile("ega-art.png", files.indexedPng(width, height, pixels, ega)), "#art-file");
  const jumps = await page.locator("#named .jump .words").allTextContents();
  assert.equal(jumps.length, 3);
  for (const jump of jumps) assert.match(jump, /^\d+ → \d+: [a-z ]+ turns [a-z ]+ one step (lighter|darker)$/, jump);
  assert.match(await page.locator("#named").textContent(), /3 steps turn a colour into another/);

  const shown = await shownCount(page);
  await page.getByRole("button", { name: "Mend the palette" }).click();
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  assert.match(
    await statusText(page),
    /^ega\.gpl: a GIMP palette of 16 colours\. Mended: 3 colours added \(marked \+\), 19 in all\. Art: ega-art\.png/,
  );
  assert.match(
    await page.locator("#mend-note").textContent(),
    /3 colours added.*3 steps turned a colour into another, 0 do now/,
  );
  assert.equal(await page.locator("#palette-strip .swatch.added").count(), 3);
  assert.equal(await page.locator("#named .jump").count(), 0);
  assert.deepEqual(await sourcePixels(page), pixels, "the art is no longer drawn through the mended palette");
  // Each of the mended palette's downloads is the palette of the table offered.
  const table = await downloadTable(page);
  for (const [name, link] of [
    ["ega-mended.gpl", "GIMP palette"],
    ["ega-mended.hex", "list of hex colours"],
    ["ega-mended.pal", "JASC palette"],
  ]) {
    const path = scratchFile(name, await download(page, link));
    assert.ok(nativeTableN(path).equals(table), `the table of ${name}`);
  }
  const raw = scratchFile("ega-mended.act", await download(page, /768-byte colour table \(ega-mended\.act\)/));
  assert.ok(
    nativeTableN(raw)
      .subarray(0, 256 * 19)
      .equals(table.subarray(0, 256 * 19)),
  );

  const back = await shownCount(page);
  await page.getByRole("button", { name: "Show the palette as it was" }).click();
  await page.waitForFunction((before) => window.shadegenPage.shown > before, back);
  assert.match(await statusText(page), /^ega\.gpl: a GIMP palette of 16 colours\. Art: ega-art\.png/);
  assert.equal(await page.locator("#named .jump").count(), 3);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the first screen, the sample button, a phone, and the page opened from disk", async () => {
  const { page, context } = await openPage("", { width: 1280, height: 800 });
  assert.match(await page.locator(".lede").textContent(), /darker or lighter with a\s+single lookup/);
  assert.equal(await page.locator("input[type=file]").first().getAttribute("id"), "palette-file");
  assert.equal(await page.locator("input[type=file]").count(), 2);
  if (screenshots) await page.screenshot({ path: join(screenshots, "first-screen.png") });
  const shown = await shownCount(page);
  await page.getByRole("button", { name: /sample/ }).click();
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  assert.match(await statusText(page), /sample\.pcx: a PCX image of 256 colours/);
  // 96 x 64 art at the largest whole zoom that fits the page.
  const zoom = await page.locator("#preview").getAttribute("data-zoom");
  assert.ok(Number(zoom) >= 6, `the art is shown at ${zoom}x`);
  const sideways = () =>
    page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok((await sideways()) <= 0);
  if (screenshots) {
    await page.locator("#steps").fill("-6");
    await page.screenshot({ path: join(screenshots, "page.png"), fullPage: true });
  }
  await context.close();

  const phone = await openPage(
    "",
    { width: 390, height: 844 },
    { isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  );
  assert.equal(await phone.page.locator(".pointer-only").first().isVisible(), false, "a phone is told to drop files");
  await choose(phone.page, samplePath);
  assert.ok(
    (await phone.page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth)) <= 0,
  );
  // The table keeps its pixels and scrolls in its box.
  const picture = await phone.page.evaluate(() => {
    const canvas = document.getElementById("picture");
    const box = canvas.closest(".picture-box");
    return {
      shown: canvas.clientWidth,
      natural: canvas.width,
      box: box.clientWidth,
      scrolls: box.scrollWidth > box.clientWidth,
    };
  });
  assert.equal(picture.shown, picture.natural);
  assert.ok(picture.scrolls);
  // It opens at its centre column.
  const centred = await phone.page.evaluate(() => {
    const box = document.getElementById("picture").closest(".picture-box");
    return Math.abs(box.scrollLeft + box.clientWidth / 2 - window.shadegenPage.state.picture.centreX);
  });
  assert.ok(centred < 2, `the table opens ${centred} pixels from its centre column`);
  if (screenshots) {
    await phone.page.locator("#picture-heading").scrollIntoViewIfNeeded();
    await phone.page.evaluate(() => document.getElementById("picture-heading").scrollIntoView());
    await phone.page.screenshot({ path: join(screenshots, "phone.png"), fullPage: false });
  }
  await phone.context.close();

  const local = await browser.newPage();
  await local.goto(pathToFileURL(join(site, "index.html")).href);
  await local.evaluate(() => window.shadegenPage.ready);
  const before = await shownCount(local);
  await local.getByRole("button", { name: /sample/ }).click();
  await local.waitForFunction((b) => window.shadegenPage.shown > b, before);
  assert.ok((await downloadTable(local)).equals(native(samplePath).table));
  await local.close();
});
