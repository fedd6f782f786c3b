// Measures the browser build against its targets; prints each run's figures and the medians
// over the runs, and writes them to build-web/figures.json. Not a test: it asserts nothing and
// reads no thresholds. QUINTARO_MEASURE_RUNS runs (default 5), each in fresh browser profiles.
//   transfer: bytes the server sent on a first visit (compressed as served, the service
//             worker's own fetches included)
//   load to lobby: navigation start to the end of the first animation frame that drew the lobby,
//             first visit and repeat visit (service worker)
//   RETURN: from the tap on a variant's tile to the end of the first animation frame that shows
//             the table's RETURN line, for a 52-, a 53- and a 54-card variant, at normal speed and
//             with the CPU slowed 4× (the DevTools protocol's throttling); with it the first
//             frame after the tap (the table-entry frame), and the longest and the median of the
//             frames after it until the line shows (the analysis's; the bonus dialog's too)
//   first hint: on a page of its own with the hint switched on beforehand, from the tap on DEAL
//             (as soon as the table is in: the variant's table is then still to build) to the end
//             of the first animation frame that shows the best hold's marks (or the message to
//             draw five), at both speeds for the same three variants; with it the time from the
//             first frame that showed the dealt cards face up, and the longest frame in between
//   50-hand reveal: time spent in each animation frame (the game's whole frame: input, update,
//             drawing calls) from the draw's tap to the end of the settlement, three rounds;
//             median, p95, max, at normal speed and slowed 4×
//   memory: the wasm heap (its high-water mark), the allocator's blocks in use in it, and the
//             page's JavaScript heap after the 50-hand rounds
//   STRATEGY page: from the tap on STRATEGY › beside a jacks or better table's RETURN line to
//             the end of the first animation frame that shows the card's first line, and the
//             longest frame in between, at both speeds
//   idle lobby: GL draw and clear calls over 120 frames once the lobby is still
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import {
  dump, frames, launchBrowser, pagePoint, phonePage, scrollLobby, site, startServer, tapElement,
  toggleHint, waitForState,
} from './harness.mjs';

const RUNS = Number(process.env.QUINTARO_MEASURE_RUNS || 5);
const serveLog = path.join(tmpdir(), `quintaro-serve-${process.pid}.log`);
process.env.QUINTARO_SERVE_LOG = serveLog;

// The lobby's tiles: two columns 290 units apart, rows 200 units apart, the first row's centre
// at y = 284 before any scroll.
const VARIANTS = [
  { name: 'jacks_or_better', cards: 52, game: 0 },
  { name: 'joker_poker', cards: 53, game: 6 },
  { name: 'double_joker_poker', cards: 54, game: 12 },
];
const SLOWDOWNS = [1, 4];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
};
const round = (value, digits = 2) => Number(value.toFixed(digits));

// Counts GL calls and times each animation frame's callbacks, from before the page's scripts;
// records the lobby's first drawn frame, and while `quintaroWatch` is set the first frame whose
// end shows one of the named elements (window.quintaroWatch = { names, from, shownAt, frames },
// and dealtAt: the first frame whose end has the dealt cards face up, when it starts as null).
function instrument() {
  window.quintaroDraws = 0;
  window.quintaroLobbyDrawnAt = null;
  window.quintaroFrameTimes = null;  // an array while recording
  window.quintaroWatch = null;
  window.quintaroLastTouch = 0;
  document.addEventListener('touchend', () => { window.quintaroLastTouch = performance.now(); },
                            true);
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    for (const name of ['drawArrays', 'drawElements', 'clear']) {
      const original = proto[name];
      proto[name] = function (...args) { window.quintaroDraws++; return original.apply(this, args); };
    }
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((time) => {
    const start = performance.now();
    const drawsBefore = window.quintaroDraws;
    callback(time);
    const end = performance.now();
    if (window.quintaroFrameTimes) window.quintaroFrameTimes.push(end - start);
    const watch = window.quintaroWatch;
    if (watch && watch.shownAt === null && typeof Module !== 'undefined' && Module.calledRun &&
        window.quintaroLastTouch >= watch.armedAt) {
      watch.frames.push(end - start);
      if (watch.dealtAt === null &&
          JSON.parse(Module.ccall('quintaro_dump', 'string', [], [])).state === 1) {
        watch.dealtAt = end;
      }
      for (const name of watch.names) {
        if (Module.ccall('quintaro_locate', 'string', ['string'], [name]) !== 'null') {
          watch.shownAt = end;
          watch.from = window.quintaroLastTouch;
          break;
        }
      }
    }
    if (window.quintaroLobbyDrawnAt === null && window.quintaroDraws > drawsBefore &&
        typeof Module !== 'undefined' && Module.calledRun) {
      const state = JSON.parse(Module.ccall('quintaro_dump', 'string', [], []));
      if (state && state.variant.game === -1 && state.texts.lobby_cash) {
        window.quintaroLobbyDrawnAt = end;
      }
    }
  });
}

async function visit(browser, url) {
  const page = await phonePage(browser);
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url);
  await page.waitForFunction(() => window.quintaroLobbyDrawnAt !== null, { timeout: 60000 });
  return page;
}

// Scrolls the lobby so that the variant's row is the first one shown; returns the tile's point.
async function showTile(page, game) {
  await scrollLobby(page, Math.floor(game / 2));
  return pagePoint(page, game % 2 === 0 ? -146 : 146, 284);
}

// Milliseconds from the tap on the variant's tile to the frame that shows the RETURN line, and
// the longest frame in between.
async function returnDelay(page, game) {
  const tile = await showTile(page, game);
  await page.evaluate(() => {
    window.quintaroWatch = { names: ['ReturnText'], armedAt: performance.now(), from: null,
                             shownAt: null, frames: [] };
  });
  await page.touchscreen.tap(tile.x, tile.y);
  await page.waitForFunction(() => window.quintaroWatch.shownAt !== null,
                             { timeout: 60000, polling: 100 });
  const watch = await page.evaluate(() => window.quintaroWatch);
  const state = await dump(page);
  if (state.variant.game !== game) {
    throw new Error(`entered variant ${state.variant.game}, not ${game}`);
  }
  // The first frame after the tap builds the table; the others carry the analysis (and the
  // bonus dialog, 1.5 s after entering on a new player's first visit).
  const [entry, ...rest] = watch.frames;
  return { delay: watch.shownAt - watch.from, entry_frame: entry,
           longest_other: rest.length ? Math.max(...rest) : 0,
           median_other: rest.length ? median(rest) : 0 };
}

// The hint switched on in the lobby's odds panel (options, more options, odds), the panels
// closed again; a page after the first keeps the switch from the one before (an older build's
// dump has no odds switches: its browser's first page is then taken to have set it).
const hintSwitched = new WeakSet();
async function switchHintOn(page, browser) {
  const { odds } = await dump(page);
  if (odds ? odds.hint : hintSwitched.has(browser)) return;
  await toggleHint(page);
  hintSwitched.add(browser);
  if (odds) await waitForState(page, (s) => s.odds.hint, 'the hint on');
}

// Enters the variant and taps DEAL as soon as the table is in (its variant's table then still
// to build); milliseconds from that tap to the frame that shows the hint, from the frame that
// showed the dealt cards to it, and the longest frame in between.
async function hintDelay(page, game) {
  const tile = await showTile(page, game);
  await page.touchscreen.tap(tile.x, tile.y);
  await waitForState(page, (s) => s.variant.game === game && s.playing, 'the table');
  await page.evaluate(() => {
    window.quintaroWatch = { names: ['HintMark', 'StrategyBoard'], armedAt: performance.now(),
                             from: null, shownAt: null, dealtAt: null, frames: [] };
  });
  await tapElement(page, 'DealButton');
  await page.waitForFunction(() => window.quintaroWatch.shownAt !== null,
                             { timeout: 60000, polling: 100 });
  const watch = await page.evaluate(() => window.quintaroWatch);
  if (watch.dealtAt === null) throw new Error('the hint showed before the dealt cards');
  return { delay: watch.shownAt - watch.from, after_cards: watch.shownAt - watch.dealtAt,
           longest: Math.max(...watch.frames) };
}

// Enters the variant, waits for its RETURN line, then taps STRATEGY › beside it: milliseconds
// from that tap to the frame that shows the card's first line, and the longest frame in between
// (a shipped table's card is a constant; any other's would be derived on the sliced worker).
async function strategyDelay(page, game) {
  const tile = await showTile(page, game);
  await page.touchscreen.tap(tile.x, tile.y);
  await waitForState(page, (s) => s.variant.game === game && s.playing, 'the table');
  await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                ['ReturnText']) !== 'null',
                             { timeout: 60000, polling: 100 });
  await frames(page, 30);
  await page.evaluate(() => {
    window.quintaroWatch = { names: ['StrategyLine1'], armedAt: performance.now(),
                             from: null, shownAt: null, dealtAt: null, frames: [] };
  });
  await tapElement(page, 'TableStrategyButton');
  await page.waitForFunction(() => window.quintaroWatch.shownAt !== null,
                             { timeout: 120000, polling: 100 });
  const watch = await page.evaluate(() => window.quintaroWatch);
  return { delay: watch.shownAt - watch.from, longest: Math.max(...watch.frames) };
}

async function collectBonus(page) {
  await tapElement(page, 'LobbyBonusButton');
  await waitForState(page, (s) => s.shop.shown, 'the shop');
  await frames(page, 30);
  await tapElement(page, 'ShopBonusButton');
  await waitForState(page, (s) => !s.bonus.available, 'the bonus collected');
  await tapElement(page, 'ShopCloseButton');
  await waitForState(page, (s) => !s.shop.shown, 'the shop closed');
  await frames(page, 30);
}

// Three 50-hand rounds of jacks or better; each frame's time from the draw's tap to the end of
// the settlement.
async function reveals(page) {
  const reveal = [];
  for (let round_ = 0; round_ < 3; round_++) {
    await tapElement(page, 'DealButton');
    await waitForState(page, (s) => s.state === 1, 'the deal', 60000);
    await page.evaluate(() => { window.quintaroFrameTimes = []; });
    await tapElement(page, 'DealButton');
    await waitForState(page, (s) => s.state === 0 && s.results.length === 50, 'the draw', 120000);
    reveal.push(...await page.evaluate(() => {
      const times = window.quintaroFrameTimes;
      window.quintaroFrameTimes = null;
      return times;
    }));
    await frames(page, 30);
  }
  return reveal;
}

async function measureRun(server, url) {
  const run = {};
  const browser = await launchBrowser();
  try {
    // First visit: a fresh profile, so nothing is cached.
    rmSync(serveLog, { force: true });
    let page = await visit(browser, url);
    run.load_first_ms = await page.evaluate(() => window.quintaroLobbyDrawnAt);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((resolve) => setTimeout(resolve, 500));  // the worker's install fetches
    run.transfer_bytes = readFileSync(serveLog, 'utf8').trim().split('\n')
      .reduce((sum, line) => sum + Number(line.split(' ')[2]), 0);
    await page.close();
    page = await visit(browser, url);
    run.load_repeat_ms = await page.evaluate(() => window.quintaroLobbyDrawnAt);
    await page.close();

    for (const slowdown of SLOWDOWNS) {
      for (const variant of VARIANTS) {
        page = await visit(browser, url);
        await frames(page, 30);
        await page.emulateCPUThrottling(slowdown);
        const { delay, entry_frame, longest_other, median_other } =
          await returnDelay(page, variant.game);
        run[`return_${variant.cards}_x${slowdown}_ms`] = delay;
        run[`entry_frame_${variant.cards}_x${slowdown}_ms`] = entry_frame;
        run[`later_frame_max_${variant.cards}_x${slowdown}_ms`] = longest_other;
        run[`later_frame_median_${variant.cards}_x${slowdown}_ms`] = median_other;
        await page.close();

        page = await visit(browser, url);
        await frames(page, 30);
        await switchHintOn(page, browser);
        await page.emulateCPUThrottling(slowdown);
        const hint = await hintDelay(page, variant.game);
        run[`hint_${variant.cards}_x${slowdown}_ms`] = hint.delay;
        run[`hint_after_cards_${variant.cards}_x${slowdown}_ms`] = hint.after_cards;
        run[`hint_frame_max_${variant.cards}_x${slowdown}_ms`] = hint.longest;
        await page.close();
      }
      page = await visit(browser, url);
      await frames(page, 30);
      await page.emulateCPUThrottling(slowdown);
      const strategy = await strategyDelay(page, VARIANTS[0].game);
      run[`strategy_page_x${slowdown}_ms`] = strategy.delay;
      run[`strategy_frame_max_x${slowdown}_ms`] = strategy.longest;
      await page.close();
    }

    // The reveal at each speed; memory and the idle lobby on the normal-speed page.
    for (const slowdown of SLOWDOWNS) {
      page = await visit(browser, url);
      if (slowdown === 1) {
        await frames(page, 60);
        const drawsBefore = await page.evaluate(() => window.quintaroDraws);
        await frames(page, 120);
        run.idle_lobby_gl_calls = (await page.evaluate(() => window.quintaroDraws)) - drawsBefore;
      }
      // As the benchmarks do: the bonus collected first, so its dialog joins no measured frame.
      await collectBonus(page);
      const tile = await pagePoint(page, -146, 284);
      await page.touchscreen.tap(tile.x, tile.y);
      await waitForState(page, (s) => s.variant.game === 0, 'the variant');
      // The analysis of the variant finished first (its RETURN line, then the other bet's), so
      // that it joins no measured frame either.
      await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                    ['ReturnText']) !== 'null',
                                 { timeout: 60000, polling: 100 });
      await frames(page, 180);
      await tapElement(page, 'HandButton');
      await frames(page, 3);
      await tapElement(page, 'Hand_50');
      await waitForState(page, (s) => s.wallet.hand === 50, '50 hands');
      await page.emulateCPUThrottling(slowdown);
      const times = await reveals(page);
      await page.emulateCPUThrottling(1);
      run[`reveal_x${slowdown}_frames`] = times.length;
      run[`reveal_x${slowdown}_median_ms`] = median(times);
      run[`reveal_x${slowdown}_p95_ms`] = percentile(times, 95);
      run[`reveal_x${slowdown}_max_ms`] = Math.max(...times);
      if (slowdown === 1) {
        const memory = await page.evaluate(() => ({
          // A build without the bridge's memory call gives the heap's size only.
          wasm: typeof Module._quintaro_memory === 'function'
            ? JSON.parse(Module.ccall('quintaro_memory', 'string', [], []))
            : { heap: Module.HEAPU8.length, in_use: NaN },
          js: performance.memory ? performance.memory.usedJSHeapSize : null,
        }));
        run.wasm_heap_mib = memory.wasm.heap / 1048576;
        run.wasm_in_use_mib = memory.wasm.in_use / 1048576;
        run.js_heap_mib = memory.js / 1048576;
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return Object.fromEntries(Object.entries(run).map(([key, value]) => [key, round(value, 3)]));
}

const server = await startServer();
const url = server.url + '?seed=5';
const runs = [];
try {
  for (let i = 0; i < RUNS; i++) {
    const run = await measureRun(server, url);
    runs.push(run);
    console.log(`run ${i + 1}: ${JSON.stringify(run)}`);
  }
} finally {
  server.stop();
  rmSync(serveLog, { force: true });
}

const medians = Object.fromEntries(Object.keys(runs[0]).map(
  (key) => [key, round(median(runs.map((run) => run[key])), 3)]));
const figures = { runs: RUNS, medians, each_run: runs };
figures.files_on_disk = Object.fromEntries(
  ['quintaro.wasm', 'quintaro.js', 'quintaro.data', 'index.html'].map((name) => {
    try {
      return [name, readFileSync(path.join(site, name)).length];
    } catch {
      return [name, null];
    }
  }));
writeFileSync(path.join(site, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log('medians: ' + JSON.stringify(medians, null, 2));
console.log('files: ' + JSON.stringify(figures.files_on_disk));
