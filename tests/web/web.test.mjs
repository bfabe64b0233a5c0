// The web build in headless Chromium: start-up, the autopilot's levels, touch, the kept store,
// the hidden tab and phone-sized pages. Run by `make web-test`.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { decodePng, GamePage, launch, serve } from './harness.mjs';

const site = process.env.TOWERBALL_SITE || path.resolve('build-web/site');
const shots = process.env.TOWERBALL_WEB_SHOTS || '';
// Autopilot runs step the game by a fixed frame time: they repeat, and go three times as fast.
const autoplay = (seed, levels) => `?autoplay&seed=${seed}&levels=${levels}&frame-time=0.05&trace`;
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const small = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

let browser;
let host;

before(async () => {
  host = await serve(site);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  host?.server.close();
});

async function open(context, query) {
  const page = await context.newPage();
  const game = new GamePage(page);
  await page.goto(`${host.origin}/${query}`);
  return game;
}

function note(text) {
  // Measurements for the record, not pass marks.
  console.log(`# measured: ${text}`);
}

const mainScreen = (game, seconds = 60) => game.untilEvent('screen', seconds, (e) => e.name === 'MainScreen');

// The share of pixels in a box (fractions of the picture) that `match` accepts.
function share(png, box, match) {
  const { width, height, pixels } = png;
  let hits = 0;
  let all = 0;
  for (let y = Math.floor(box.y0 * height); y < box.y1 * height; ++y) {
    for (let x = Math.floor(box.x0 * width); x < box.x1 * width; ++x) {
      const i = (y * width + x) * 4;
      hits += match(pixels[i], pixels[i + 1], pixels[i + 2]) ? 1 : 0;
      ++all;
    }
  }
  return hits / all;
}

const green = (r, g, b) => g > 150 && g - r > 60 && g - b > 40;

// One finger on the page, through the DevTools protocol as a phone's touch screen sends it.
async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });
  return {
    async tap(x, y) {
      await send('touchStart', x, y);
      await page.waitForTimeout(80);
      await send('touchEnd', x, y);
    },
    async drag(points, stepMs = 40) {
      await send('touchStart', points[0][0], points[0][1]);
      for (const [x, y] of points.slice(1)) {
        await page.waitForTimeout(stepMs);
        await send('touchMove', x, y);
      }
      await page.waitForTimeout(stepMs);
      await send('touchEnd', ...points[points.length - 1]);
    },
  };
}

async function playButton(game, viewport) {
  // The main screen's play button, found in the picture: the green bar across the lower part.
  const png = decodePng(await game.page.screenshot());
  const rows = [];
  for (let y = Math.floor(png.height * 0.6); y < png.height * 0.95; ++y) {
    if (share(png, { x0: 0.4, x1: 0.7, y0: y / png.height, y1: (y + 1) / png.height }, green) > 0.8) {
      rows.push(y);
    }
  }
  assert.ok(rows.length > 0, 'no play button in the picture');
  const middle = rows[Math.floor(rows.length / 2)];
  return [viewport.width * 0.55, (middle / png.height) * viewport.height];
}

test('the page loads with no console error and draws the main screen with its play button', async () => {
  const context = await browser.newContext(phone);
  const started = Date.now();
  const game = await open(context, '?trace');
  await mainScreen(game);
  note(`start: navigation to the main screen's first frame ${Date.now() - started} ms`);
  await game.page.waitForTimeout(1500);
  const png = decodePng(await game.page.screenshot());
  assert.equal(png.width, 780, 'the canvas is drawn at the device pixel ratio');
  // The play button: a wide green bar in the lower part of a portrait phone's screen.
  const button = share(png, { x0: 0.35, x1: 0.8, y0: 0.76, y1: 0.86 }, green);
  assert.ok(button > 0.4, `the play button is not drawn (green share ${button.toFixed(2)})`);
  // And the picture above it is the 3D field, not an empty canvas.
  const field = share(png, { x0: 0.2, x1: 0.8, y0: 0.4, y1: 0.6 }, green);
  assert.ok(field > 0.3, `no field in the picture (green share ${field.toFixed(2)})`);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('the autopilot plays two levels through the screens, and the same seed plays them the same again', async () => {
  const runs = [];
  for (let i = 0; i < 2; ++i) {
    const context = await browser.newContext(small);
    const game = await open(context, autoplay(5, 2));
    await game.until(() => game.lines.some((l) => l.startsWith('summary sublevels')), 600, 'the summary');
    const heap = await game.page.evaluate(() => HEAP8.length);
    note(`memory: WebAssembly heap after two levels ${(heap / 1048576).toFixed(0)} MB (it only grows: this is the peak)`);
    const summary = game.lines.find((l) => l.startsWith('summary sublevels'));
    assert.match(summary, / stuck 0 stuck-ui 0 /);
    assert.deepEqual(game.errors, []);
    runs.push(game.levelLines());
    await context.close();
  }
  // Level lines count levels from 0.
  const levels = new Set(runs[0].map((line) => line.split(' ')[1]));
  assert.deepEqual([...levels], ['0', '1'], `two levels played: ${runs[0].join('\n')}`);
  assert.deepEqual(runs[1], runs[0]);
});

test('touch: a tap starts a match, a drag runs, aims and throws; hiding the page then pauses it', async () => {
  const context = await browser.newContext(phone);
  const game = await open(context, '?trace&frame-time=0.05');
  await mainScreen(game);
  await game.page.waitForTimeout(1000);
  const finger = await touch(game.page);
  await finger.tap(...(await playButton(game, phone.viewport)));
  await game.untilEvent('levelStart', 30);
  // Run about the field until the ball is held, then lift: the lift throws.
  const { width, height } = phone.viewport;
  const runAbout = async (attempt) => {
    const sweep = [];
    for (let k = 0; k <= 16; ++k) {
      const a = (attempt * 0.7 + k / 16) * Math.PI * 2;
      sweep.push([width * (0.5 + Math.cos(a) * 0.3), height * (0.75 + Math.sin(a) * 0.12)]);
    }
    await finger.drag(sweep, 50);
  };
  for (let attempt = 0; attempt < 40 && game.events('throw').length === 0; ++attempt) {
    await runAbout(attempt);
  }
  assert.ok(game.events('throw').length > 0, 'no throw in the trace');

  // The tab goes to the background (as the page sees it) while the match's clock runs. The first
  // level's lessons stop the clock while they wait for a gesture, and a hidden page then leaves
  // them as they are: between tries the finger plays on.
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const pauseShown = () => game.events('windows').some((e) => e.change === 'show' && e.open.includes('PauseWindow'));
  for (let attempt = 0; attempt < 12 && !pauseShown(); ++attempt) {
    await runAbout(attempt);
    await setHidden(true);
    await game.until(pauseShown, 4, 'the pause window').catch(() => {});
    if (!pauseShown()) {
      await setHidden(false);
    }
  }
  assert.ok(pauseShown(), 'hiding the page never paused the match');
  assert.ok(game.lines.some((l) => l.includes('Page hidden: paused')));
  await setHidden(false);
  await game.page.waitForTimeout(1000);
  assert.ok(game.events('windows').at(-1).open.includes('PauseWindow'), 'the pause window is up when shown again');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a reload keeps the level and coins; cleared storage starts fresh; refused storage plays and says so', async () => {
  const context = await browser.newContext(small);
  // The won level counts once its win screen has passed, when the next level starts.
  let game = await open(context, autoplay(3, 2));
  await game.untilEvent('levelStart', 300, (e) => e.level === 1);
  const balance = game.events('money').at(-1).balance;
  assert.match(game.levelLines().at(-1), /^level 0 .* result win /);
  await game.storeSettled();
  await game.page.close();

  game = await open(context, autoplay(3, 1));
  await game.until(() => game.levelLines().length > 0 && game.events('money').length > 0, 120, 'a level line');
  assert.equal(await game.page.evaluate(() => Module.storageRefused), '', 'the storage was refused');
  assert.match(game.levelLines()[0], /^level 1 sublevel 0 /);
  // The first coin line is the stored balance being read, or the first change made to it.
  const first = game.events('money')[0];
  assert.ok(first.balance === balance || first.balance - first.change === balance,
            `the coins were not kept: ${balance} before, ${JSON.stringify(first)} after the reload`);
  const origin = host.origin;
  const cdp = await context.newCDPSession(game.page);
  await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
  await game.page.close();

  game = await open(context, autoplay(3, 1));
  await game.until(() => game.levelLines().length > 0, 120, 'a level line');
  assert.match(game.levelLines()[0], /^level 0 sublevel 0 /);
  assert.deepEqual(game.errors, []);
  await context.close();

  // A browser that refuses the page its storage, as some private windows do.
  const refusing = await browser.newContext(small);
  await refusing.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  game = await open(refusing, autoplay(3, 1));
  await game.until(() => game.levelLines().length > 0, 120, 'a level line');
  assert.ok(game.lines.some((l) => l.includes('Progress will not be kept')), 'no word that progress is not kept');
  const notice = await game.page.locator('#notice').textContent();
  assert.match(notice, /progress will not be kept/);
  assert.deepEqual(game.errors, []);
  await refusing.close();
});

test('a phone-sized page in portrait and landscape, with safe-area insets, draws the main screen whole', async () => {
  const cases = [
    { name: 'portrait', viewport: { width: 390, height: 844 }, inset: [47, 0, 34, 0] },
    { name: 'landscape', viewport: { width: 844, height: 390 }, inset: [0, 47, 21, 47] },
  ];
  for (const { name, viewport, inset, query = '' } of cases) {
    const context = await browser.newContext({ ...phone, viewport });
    // Headless Chromium has no notch: the page's safe-area probe is given one.
    await context.addInitScript((i) => { window.Module = { safeAreaOverride: i }; }, inset);
    const game = await open(context, `?trace${query}`);
    await mainScreen(game);
    await game.page.waitForTimeout(1500);
    const picture = await game.page.screenshot();
    if (shots) {
      mkdirSync(shots, { recursive: true });
      writeFileSync(path.join(shots, `main-${name}.png`), picture);
    }
    const png = decodePng(picture);
    assert.equal(png.width, viewport.width * 2);
    // The play button is on screen and clear of the insets.
    const [, y] = await playButton(game, viewport);
    assert.ok(y < viewport.height - inset[2], `${name}: the play button is under the bottom inset`);
    assert.deepEqual(game.errors, []);
    await context.close();
  }
});
