// Timings of the page in a real browser (web/test/browser.mjs says which,
// and what it needs), printed, never judged: a benchmark, not a test.
//
//   the sample chosen to its table shown, a slider step on 2048 x 2048 art,
//   a table with and without SIMD; art loads of 2048 x 2048 indexed PNG, GIF
//   and BMP (decoded keeping their indices, mapped, first drawn) against the
//   browser's own createImageBitmap and getImageData of the same files, in
//   turn in one page; an image of 4,194,304 distinct colours mapped; and the
//   longest task the page's own thread ran through all of it.
import { openPage, samplePath, scratchFile, startBrowser, stopBrowser, choose } from "../test/browser.mjs";
import * as files from "../test/files.mjs";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;

// Every main-thread task over 50 ms, from the page's first moment.
async function watchedPage(query = "") {
  const opened = await openPage(query);
  await opened.page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration))).observe({
      type: "longtask",
      buffered: true,
    });
  });
  return opened;
}

// The page's art load of a file it fetches, against the browser's own
// decoding of it, `rounds` times each in turn: the medians.
async function artLoadAgainstBrowser(page, name, rounds) {
  return page.evaluate(
    async ({ name, rounds }) => {
      const blob = await (await fetch(`/scratch/${name}`)).blob();
      const ours = [];
      const browsers = [];
      for (let r = 0; r < rounds; ++r) {
        const timings = window.shadegenPage.timings.art;
        await window.shadegenPage.take.art(new File([blob], name));
        ours.push(timings[timings.length - 1]);
        const start = performance.now();
        const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        context.getImageData(0, 0, bitmap.width, bitmap.height);
        bitmap.close();
        browsers.push(performance.now() - start);
      }
      const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
      return { ours: median(ours), browser: median(browsers) };
    },
    { name, rounds },
  );
}

await startBrowser();
try {
  const { page, context } = await watchedPage();
  for (let i = 0; i < 6; ++i) await choose(page, samplePath);
  const loads = await page.evaluate(() => window.shadegenPage.timings.loads);
  console.log(`the sample chosen to its table shown: first ${ms(loads[0])}, then median ${ms(median(loads.slice(1)))}`);

  const big = 2048;
  const palette = files.spreadPalette(256);
  const pixels = files.patterned(big, big, 256);
  const art = {
    "big.png": files.indexedPng(big, big, pixels, palette),
    "big.gif": files.gif(big, big, pixels, palette),
    "big.bmp": files.bmp(big, big, pixels, palette),
  };
  for (const [name, bytes] of Object.entries(art)) scratchFile(name, bytes);
  await choose(page, scratchFile("palette.gpl", files.gimp(palette)));
  for (const name of Object.keys(art)) {
    const { ours, browser } = await artLoadAgainstBrowser(page, name, 5);
    console.log(
      `${name} (2048 x 2048) as art: ${ms(ours)} against the browser's ${ms(browser)}: ${(ours / browser).toFixed(2)}x`,
    );
  }

  await page.evaluate(() => {
    window.shadegenPage.timings.steps = [];
  });
  for (let steps = -10; steps <= 10; ++steps) await page.locator("#steps").fill(String(steps));
  const steps = await page.evaluate(() => window.shadegenPage.timings.steps);
  console.log(
    `a slider step on 2048 x 2048 art: first ${ms(steps[0])}, then median ${ms(median(steps.slice(1)))}, slowest ${ms(Math.max(...steps.slice(1)))} of script`,
  );

  // Every pixel a colour of its own.
  const rgb = new Uint8Array(3 * big * big);
  for (let i = 0; i < big * big; ++i) rgb.set([i >> 16, (i >> 8) & 255, i & 255], 3 * i);
  await choose(page, scratchFile("colours.png", files.rgbPng(big, big, rgb)), "#art-file");
  const mapped = await page.evaluate(() => ({
    load: window.shadegenPage.timings.art.at(-1),
    map: window.shadegenPage.state.source.mapMilliseconds,
  }));
  console.log(`2048 x 2048 art of 4,194,304 colours: mapped in ${ms(mapped.map)}, the whole load ${ms(mapped.load)}`);
  const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
  console.log(`the longest task of the page's own thread through all of it: ${ms(longest)}`);
  await context.close();

  const times = {};
  for (const module of ["simd", "scalar"]) {
    const opened = await openPage(`?module=${module}`);
    await choose(opened.page, samplePath);
    times[module] = await opened.page.evaluate(
      (n) => window.shadegenPage.tableMicroseconds(n),
      module === "simd" ? 2000 : 200,
    );
    await opened.context.close();
  }
  console.log(`time per table in the browser: SIMD ${times.simd.toFixed(1)} µs, scalar ${times.scalar.toFixed(1)} µs`);
} finally {
  await stopBrowser();
}
