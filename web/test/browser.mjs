// What the browser tests and benchmarks share: Debian's chromium, driven by
// playwright-core, the site served by Playwright's routing (so no server
// runs), files of the tests' own in a scratch folder, and the native
// programs the page is held against.
//
// SHADEGEN_SITE: the built site. SHADEGEN_NATIVE_BIN: the native shadegen,
// SHADEGEN_NATIVE_VIEW: the native shadeview, SHADEGEN_NATIVE_PALETTE_TABLE:
// the native palette_table test program (the library's table of a palette
// file's own colours); the page's tables and pictures are held against
// theirs. SHADEGEN_MAKE_SEEDS: the native make_seeds, which writes images
// of every format and the hostile files. SHADEGEN_SAMPLE:
// examples/sample.pcx. SHADEGEN_NATIVE: the native tables, with palette
// files and the native shadetable's files of them in files/ (NAME.FORMAT).
// CHROMIUM: the browser (/usr/bin/chromium).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";

import { chromium } from "playwright-core";

export const site = process.env.SHADEGEN_SITE;
export const nativeBin = process.env.SHADEGEN_NATIVE_BIN;
export const nativeView = process.env.SHADEGEN_NATIVE_VIEW;
export const nativePaletteTable = process.env.SHADEGEN_NATIVE_PALETTE_TABLE;
export const samplePath = process.env.SHADEGEN_SAMPLE;
export const makeSeeds = process.env.SHADEGEN_MAKE_SEEDS;
export const nativeFiles = process.env.SHADEGEN_NATIVE && join(process.env.SHADEGEN_NATIVE, "files");
const origin = "http://shadegen.test";
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

export let browser;
export let scratch;

export async function startBrowser() {
  scratch = mkdtempSync(join(tmpdir(), "shadegen-web-"));
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export async function stopBrowser() {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
}

// The page, with its errors collected. Files of the scratch folder are
// served under /scratch/, for a page to fetch.
export async function openPage(query = "", viewport = { width: 1280, height: 800 }, options = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, ...options });
  await context.route(`${origin}/**`, (route) => {
    const path = new URL(route.request().url()).pathname.replace(/^\/$/, "/index.html");
    const file = path.startsWith("/scratch/") ? join(scratch, path.slice("/scratch/".length)) : join(site, path);
    try {
      route.fulfill({ body: readFileSync(file), contentType: types[extname(path)] || "application/octet-stream" });
    } catch {
      route.fulfill({ status: 404, body: "not here" });
    }
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  await page.goto(`${origin}/index.html${query}`);
  await page.evaluate(() => window.shadegenPage.ready);
  return { page, context, errors };
}

// A file of the test's own, in the scratch folder.
export function scratchFile(name, bytes) {
  const path = join(scratch, name);
  writeFileSync(path, bytes);
  return path;
}

// What the native programs make of a file: shades.dat, and shades.png.
export function native(path, { picture = false } = {}) {
  const dir = mkdtempSync(join(scratch, "native-"));
  execFileSync(nativeBin, [path], { cwd: dir });
  if (picture) execFileSync(nativeView, [path], { cwd: dir });
  return { table: readFileSync(join(dir, "shades.dat")), picture: picture && readFileSync(join(dir, "shades.png")) };
}

// The native library's table of a palette file's own colours.
export function nativeTableN(path, bits = 8, index = 0) {
  const out = join(mkdtempSync(join(scratch, "table-")), "table.dat");
  execFileSync(nativePaletteTable, [path, out, String(bits), String(index)]);
  return readFileSync(out);
}

export const shownCount = (page) => page.evaluate(() => window.shadegenPage.shown);

export async function choose(page, path, input = "#palette-file") {
  const shown = await shownCount(page);
  await page.locator(input).setInputFiles(path);
  await page.waitForFunction((before) => window.shadegenPage.shown > before, shown);
}

export async function download(page, name) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("link", { name }).click()]);
  return readFileSync(await file.path());
}

export const downloadTable = (page) => download(page, /shades\.dat/);
export const statusText = (page) => page.locator("#status").textContent();
export const sample = () => readFileSync(samplePath);
export const samplePalette = () => sample().subarray(sample().length - 768);
