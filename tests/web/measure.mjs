// Figures for the record (not a test): start time, the game's frame in the browser, the
// WebAssembly heap. `node tests/web/measure.mjs [quality]` after make web; run it under
// `taskset -c 0,1` for the two-core figures.
import path from 'node:path';
import { GamePage, launch, serve } from './harness.mjs';

const site = process.env.TOWERBALL_SITE || path.resolve('build-web/site');
const quality = process.argv[2] ?? '1';
const host = await serve(site);
const browser = await launch();
try {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
  await context.addInitScript(() => {
    const samples = (window.frameSamples = []);
    let start = 0;
    window.Module = {
      preMainLoop: () => { start = performance.now(); },
      postMainLoop: () => { samples.push(performance.now() - start); },
    };
  });
  const page = await context.newPage();
  const game = new GamePage(page);
  const started = Date.now();
  await page.goto(`${host.origin}/?autoplay&seed=5&levels=1&trace&quality=${quality}`);
  await game.untilEvent('screen', 120, (e) => e.name === 'MainScreen');
  console.log(`start: navigation to the main screen ${Date.now() - started} ms`);
  await game.untilEvent('levelStart', 120);
  await page.waitForTimeout(2000);
  await page.evaluate(() => { window.frameSamples.length = 0; window.frameStart = performance.now(); });
  await page.waitForTimeout(10000);
  const { samples, seconds, heap } = await page.evaluate(() => ({
    samples: window.frameSamples.slice(), seconds: (performance.now() - window.frameStart) / 1000, heap: HEAP8.length,
  }));
  samples.sort((a, b) => a - b);
  const median = samples[Math.floor(samples.length / 2)];
  const p95 = samples[Math.floor(samples.length * 0.95)];
  console.log(`frame (quality ${quality}, 360x640): ${(samples.length / seconds).toFixed(1)} frames/s, ` +
              `game frame median ${median.toFixed(2)} ms, 95th ${p95.toFixed(2)} ms`);
  console.log(`heap: ${(heap / 1048576).toFixed(0)} MB`);
} finally {
  await browser.close();
  host.server.close();
}
