// The page in a real browser: Debian's chromium, driven by playwright-core.
// The site is served by Playwright's routing, so no server runs.
//
// SHADEGEN_SITE: the built site. SHADEGEN_NATIVE_BIN: the native shadegen,
// which makes the tables the page's are held against. SHADEGEN_NATIVE_PICTURE:
// shades.png as the native shadeview draws it for SHADEGEN_SAMPLE.
// CHROMIUM: the browser (/usr/bin/chromium). SHADEGEN_SCREENSHOT: where to
// save a screenshot of the page, if anywhere.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

const site = process.env.SHADEGEN_SITE;
const nativeBin = process.env.SHADEGEN_NATIVE_BIN;
const samplePath = process.env.SHADEGEN_SAMPLE;
const nativePicture = process.env.SHADEGEN_NATIVE_PICTURE;
const origin = "http://shadegen.test";
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

let browser;
let scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "shadegen-web-"));
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function openPage(query = "", viewport = { width: 1280, height: 800 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  await context.route(`${origin}/**`, (route) => {
    const path = new URL(route.request().url()).pathname.replace(/^\/$/, "/index.html");
    try {
      route.fulfill({ body: readFileSync(join(site, path)), contentType: types[extname(path)] || "application/octet-stream" });
    } catch {
      route.fulfill({ status: 404, body: "not here" });
    }
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${origin}/index.html${query}`);
  await page.evaluate(() => window.shadegenPage.ready);
  return { page, context, errors };
}

// A file of the test's own, in the scratch folder.
function scratchFile(name, bytes) {
  const path = join(scratch, name);
  writeFileSync(path, bytes);
  return path;
}

// shades.dat as the native shadegen makes it of a file.
function nativeTable(path) {
  const dir = mkdtempSync(join(scratch, "native-"));
  execFileSync(nativeBin, [path], { cwd: dir });
  return readFileSync(join(dir, "shades.dat"));
}

async function takeFile(page, path) {
  const shown = await page.evaluate(() => window.shadegenPage.shown);
  await page.locator("input[type=file]").setInputFiles(path);
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
}

async function downloadTable(page) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("link", { name: /shades\.dat/ }).click()]);
  return readFileSync(await download.path());
}

const sample = () => readFileSync(samplePath);
const samplePalette = () => sample().subarray(sample().length - 768);

test("the sample image: the native table, the native picture, and shading as the table says", async () => {
  const { page, context, errors } = await openPage();
  await takeFile(page, samplePath);
  assert.match(await page.locator("#status").textContent(), /sample\.pcx: a PCX image of 256 colours/);
  assert.equal(await page.locator("#command").textContent(), "shadegen sample.pcx");

  const table = await downloadTable(page);
  assert.ok(table.equals(nativeTable(samplePath)), "the downloaded shades.dat is not the native one");

  // The picture, pixel for pixel, against native shadeview's, both decoded by the browser.
  const png = readFileSync(nativePicture).toString("base64");
  const difference = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const native = document.createElement("canvas");
    native.width = image.width;
    native.height = image.height;
    native.getContext("2d").drawImage(image, 0, 0);
    const shown = document.getElementById("picture");
    if (shown.width !== native.width || shown.height !== native.height)
      return `size ${shown.width} x ${shown.height}, native ${native.width} x ${native.height}`;
    const a = shown.getContext("2d").getImageData(0, 0, shown.width, shown.height).data;
    const b = native.getContext("2d").getImageData(0, 0, native.width, native.height).data;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `byte ${i} of the pixels`;
    return "";
  }, png);
  assert.equal(difference, "", "the picture differs from native shadeview's");

  // The slider: every pixel of the preview is its colour moved by the table.
  for (const steps of [5, -40, 127]) {
    await page.locator("#steps").fill(String(steps));
    const wrong = await page.evaluate(
      ({ steps, table }) => {
        const { source, palette } = window.shadegenPage.state;
        const canvas = document.getElementById("preview");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        for (let i = 0; i < source.pixels.length; ++i) {
          const c = table[256 * source.pixels[i] + 128 + steps] * 3;
          if (data[4 * i] !== palette[c] || data[4 * i + 1] !== palette[c + 1] || data[4 * i + 2] !== palette[c + 2])
            return i;
        }
        return -1;
      },
      { steps, table: Array.from(table) },
    );
    assert.equal(wrong, -1, `preview pixel ${wrong} at ${steps} steps`);
    assert.equal(await page.locator("#steps-value").textContent(), steps > 0 ? `+${steps}` : String(steps));
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("every palette format gives the native table", async () => {
  const palette = samplePalette();
  const rgb = (i) => [palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]];
  const lines = (f) => Array.from({ length: 256 }, (_, i) => f(rgb(i))).join("\n");
  const hex = (c) => c.map((v) => v.toString(16).padStart(2, "0")).join("");
  const files = {
    "sample.gpl": `GIMP Palette\nName: sample\nColumns: 16\n#\n${lines((c) => `${c.join(" ")}\tcolour`)}\n`,
    "sample.pal": `JASC-PAL\r\n0100\r\n256\r\n${lines((c) => c.join(" ")).replace(/\n/g, "\r\n")}\r\n`,
    "sample.hex": `${lines((c) => hex(c))}\n`,
    "sample.act": Buffer.concat([palette, Buffer.from([1, 0, 0, 0])]),
    "sample.raw": Buffer.from(palette),
  };
  const expected = nativeTable(samplePath);
  const { page, context, errors } = await openPage();
  for (const [name, contents] of Object.entries(files)) {
    await takeFile(page, scratchFile(name, contents));
    assert.ok((await downloadTable(page)).equals(expected), `the table of ${name}`);
  }
  // A palette of fewer colours is black past them, and the page says so.
  const sixteen = `GIMP Palette\n${Array.from({ length: 16 }, (_, i) => `${i * 16} ${255 - i * 16} ${i * 8}`).join("\n")}\n`;
  await takeFile(page, scratchFile("sixteen.gpl", sixteen));
  assert.match(await page.locator("#status").textContent(), /16 colours\. The other 240 palette entries are black\./);
  const raw = Buffer.alloc(768);
  for (let i = 0; i < 16; ++i) raw.set([i * 16, 255 - i * 16, i * 8], 3 * i);
  assert.ok((await downloadTable(page)).equals(nativeTable(scratchFile("sixteen-768.pal", raw))));
  assert.equal(await page.locator("#command").textContent(), "shadegen sixteen-768.pal");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a broken file gets a message, and a dropped file is taken", async () => {
  const { page, context } = await openPage();
  await page.locator("input[type=file]").setInputFiles(scratchFile("broken.gpl", "GIMP Palette\n1 2 300\n"));
  await page.locator("#problem").waitFor({ state: "visible" });
  assert.match(await page.getByRole("alert").textContent(), /broken\.gpl cannot be used: .*over 255/);
  await page.locator("input[type=file]").setInputFiles(scratchFile("words.txt", "hello\n"));
  await page.waitForFunction(() => /not a palette file/.test(document.getElementById("problem").textContent));

  const shown = await page.evaluate(() => window.shadegenPage.shown);
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], "dropped.act"));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, Array.from(Buffer.concat([samplePalette(), Buffer.from([1, 0, 0, 0])])));
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
  assert.match(await page.locator("#status").textContent(), /dropped\.act: an Adobe colour table of 256 colours/);
  assert.equal(await page.locator("#problem").isHidden(), true);
  await context.close();
});

test("by keyboard, within a laptop screen, and opened straight from disk", async () => {
  const { page, context } = await openPage("", { width: 1280, height: 720 });
  await takeFile(page, samplePath);
  const slider = page.getByLabel(/Steps darker/);
  await slider.focus();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  assert.equal(await page.locator("#steps-value").textContent(), "+2");
  await page.locator("#preview").focus();
  await page.keyboard.press("PageDown");
  assert.equal(await page.locator("#steps-value").textContent(), "-8");
  await page.keyboard.press("Home");
  assert.equal(await page.locator("#steps-value").textContent(), "-127");
  for (const label of [/Choose a palette/, /Steps darker/]) assert.equal(await page.getByLabel(label).count(), 1);
  assert.equal(await page.locator("input[type=file]").count(), 1);
  const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.ok(sideways <= 0, `the page scrolls sideways by ${sideways} pixels`);
  if (process.env.SHADEGEN_SCREENSHOT) {
    await page.locator("#steps").fill("-6");
    await page.screenshot({ path: process.env.SHADEGEN_SCREENSHOT, fullPage: true });
  }
  await context.close();

  const local = await browser.newPage();
  await local.goto(pathToFileURL(join(site, "index.html")).href);
  await local.evaluate(() => window.shadegenPage.ready);
  await takeFile(local, samplePath);
  assert.ok((await downloadTable(local)).equals(nativeTable(samplePath)));
  await local.close();
});

test("time per table in the browser, with and without SIMD", async () => {
  const times = {};
  for (const module of ["simd", "scalar"]) {
    const { page, context } = await openPage(`?module=${module}`);
    await takeFile(page, samplePath);
    assert.equal(await page.evaluate(() => window.shadegenPage.moduleName), module);
    times[module] = await page.evaluate((n) => window.shadegenPage.tableMicroseconds(n), module === "simd" ? 2000 : 200);
    await context.close();
  }
  console.log(`time per table in the browser: SIMD ${times.simd.toFixed(1)} µs, scalar ${times.scalar.toFixed(1)} µs`);
});
