// Measures the browser build against its targets; prints each run's figures and the medians
// over the runs, and writes them to build-web/figures.json. Not a test: it asserts nothing and
// reads no thresholds. Each run starts in fresh browser profiles.
//
//   node measure.mjs [--runs N] [--network slow-4g|none] [--load-cpu K] [--cpu 1,4,6]
//                    [--only load,swipe,entry,reveal,selectors,shop,odds]
//
// --runs (default QUINTARO_MEASURE_RUNS, else 5). --network: the link of the loading runs; slow-4g
// (the default) is the mobile profile web audits use, 1.6 Mbps down, 750 kbps up and 150 ms round
// trip, set through the DevTools protocol's Network.emulateNetworkConditions; none is this
// machine's loopback. --load-cpu: the CPU slow-down of the loading runs (Emulation.
// setCPUThrottlingRate; default 4). --cpu: the slow-downs the frame runs are measured at.
// --only: the runs to make (default all but odds, which opens twelve pages a slow-down).
//
// Frames: the page has several animation-frame callbacks a frame (the game's loop and the page's
// own), all given the frame's timestamp. A frame here is one timestamp: its interval is the time
// from the one before (16.7 ms at 60 Hz; 33 ms or more: a frame dropped), its work the time all
// its callbacks took together (the game's whole frame: input, update, drawing calls, and the
// work it slices into the frame).
//
//   load (first visit, repeat visit, installed app): a fresh profile; then a new tab of the same
//       browser (HTTP cache and service worker); then the browser closed and started again on
//       that profile with the network cut (the installed app opened offline, from the service
//       worker's cache). Each: progress (first frame that shows the page's progress bar; with
//       it the first contentful paint), lobby (end of the first frame that drew the lobby: the
//       game takes taps from its first frame), the longest frame interval in the second after
//       the lobby; the first visit also when the wasm and the data file were in and the runtime
//       started, its bytes by file as served (compressed, the service
//       worker's own fetches included), those received before the lobby, and when the files
//       streamed behind the lobby were all in.
//   swipe: three flings down the lobby's list and three back, each glide to its end.
//   entry: from the tap on a tile to the table at rest with its RETURN line (the bonus taken
//       beforehand, so that its dialog joins no measured frame).
//   reveal: two 50-hand rounds of jacks or better, each from the deal's tap to the end of the
//       settlement.
//   selectors: the hands selector opened and a choice made, the denomination selector opened
//       and closed, each to rest.
//   shop: the lobby's coin shop opened and closed, each to rest.
//   odds: the delay to the RETURN line and to the first hint for a 52-, a 53- and a 54-card
//       variant (the analysis's figures).
//   memory: the wasm heap (its high-water mark), the allocator's blocks in use in it, and the
//       page's JavaScript heap after the 50-hand rounds at normal speed.
//   idle lobby: GL draw and clear calls over 120 frames once the lobby is still.
import { readFileSync, rmSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import {
  dump, frames, launchBrowser, locate, pagePoint, phonePage, scrollLobby, site, startServer,
  tapElement, toggleHint,
} from './harness.mjs';

function parseArgs(argv) {
  const options = {
    runs: Number(process.env.QUINTARO_MEASURE_RUNS || 5),
    network: 'slow-4g',
    loadCpu: 4,
    cpu: [1, 4, 6],
    only: ['load', 'swipe', 'entry', 'reveal', 'selectors', 'shop'],
  };
  for (let i = 0; i < argv.length; i++) {
    const value = argv[i + 1];
    switch (argv[i]) {
      case '--runs': options.runs = Number(value); break;
      case '--network': options.network = value; break;
      case '--load-cpu': options.loadCpu = Number(value); break;
      case '--cpu': options.cpu = value.split(',').map(Number); break;
      case '--only': options.only = value.split(','); break;
      default: throw new Error(`unknown option ${argv[i]}`);
    }
    i++;
  }
  if (!NETWORKS[options.network]) throw new Error(`--network: one of ${Object.keys(NETWORKS)}`);
  return options;
}

// Throughputs in bytes a second, latency in milliseconds (the protocol's units).
const NETWORKS = {
  'slow-4g': { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
               uploadThroughput: 750e3 / 8 },
  none: null,
};

const options = parseArgs(process.argv.slice(2));
const serveLog = path.join(tmpdir(), `quintaro-serve-${process.pid}.log`);
process.env.QUINTARO_SERVE_LOG = serveLog;

// The lobby's tiles: two columns 290 units apart, rows 200 units apart; y = 340 falls inside the
// first row shown on the reference screen and on a tall phone alike.
const VARIANTS = [
  { name: 'jacks_or_better', cards: 52, game: 0 },
  { name: 'joker_poker', cards: 53, game: 6 },
  { name: 'double_joker_poker', cards: 54, game: 12 },
];

const median = (values) => {
  const sorted = values.filter((v) => v !== null && !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
};
const round = (value, digits = 3) => (typeof value === 'number' && Number.isFinite(value)
  ? Number(value.toFixed(digits)) : value);

// Runs in the page before its scripts. Groups the animation-frame callbacks by their timestamp
// (one frame), counts GL calls, records the lobby's first drawn frame and the first frame that
// shows the page's progress bar, and while `quintaroWatch` is set the first frame whose end
// shows one of the named elements (window.quintaroWatch = { names, from, shownAt, frames },
// and dealtAt: the first frame whose end has the dealt cards face up, when it starts as null).
function instrument() {
  window.quintaroDraws = 0;
  window.quintaroLobbyDrawnAt = null;
  window.quintaroProgressAt = null;
  window.quintaroFrames = [];  // { time, work } of every frame, from the first callback on
  window.quintaroRecordFrom = Infinity;  // frames from this index on are the run's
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
  let frame = null;  // the frame being run: { time, work }
  const gameRuns = () => typeof Module !== 'undefined' && Module.calledRun;
  // Once a frame, after its last callback has run: what its end shows.
  const afterFrame = (done) => {
    const end = done.end;
    const watch = window.quintaroWatch;
    if (watch && watch.shownAt === null && gameRuns() && window.quintaroLastTouch >= watch.armedAt) {
      watch.frames.push(done.work);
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
    if (window.quintaroLobbyDrawnAt === null && done.draws > 0 && gameRuns()) {
      const state = JSON.parse(Module.ccall('quintaro_dump', 'string', [], []));
      if (state && state.variant.game === -1 && state.texts.lobby_cash) {
        window.quintaroLobbyDrawnAt = end;
      }
    }
  };
  window.requestAnimationFrame = (callback) => raf((time) => {
    if (frame === null || frame.time !== time) {
      // The last frame's checks, before this frame's first callback (they are no frame's work).
      if (frame !== null) afterFrame(frame);
      frame = { time, work: 0, draws: 0, end: 0 };
      window.quintaroFrames.push(frame);
    }
    const start = performance.now();
    const drawsBefore = window.quintaroDraws;
    callback(time);
    const end = performance.now();
    frame.work += end - start;
    frame.draws += window.quintaroDraws - drawsBefore;
    frame.end = end;
  });
  // Until the lobby shows: a frame that shows the progress bar (the page's own, before the
  // game's loop runs).
  window.quintaroRuntimeAt = null;
  const poll = (time) => {
    if (window.quintaroRuntimeAt === null && gameRuns()) window.quintaroRuntimeAt = performance.now();
    const bar = document.getElementById('progress');
    if (bar && window.quintaroProgressAt === null && bar.getClientRects().length > 0 &&
        getComputedStyle(bar).visibility !== 'hidden') {
      window.quintaroProgressAt = performance.now();
    }
    if (window.quintaroLobbyDrawnAt === null) raf(poll);
  };
  raf(poll);
  // When the wasm was compiled and instantiated (streaming: as its bytes came in).
  window.quintaroWasmReadyAt = null;
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then((result) => {
      if (window.quintaroWasmReadyAt === null) window.quintaroWasmReadyAt = performance.now();
      return result;
    });
  }
  // The data folder's database: when the page asked to open it and when it was open.
  window.quintaroStorageOpen = null;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    const request = open.apply(this, args);
    const times = { asked: performance.now(), open: null };
    if (window.quintaroStorageOpen === null) window.quintaroStorageOpen = times;
    request.addEventListener('success', () => { times.open = performance.now(); });
    return request;
  };
  window.quintaroFcp = null;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name === 'first-contentful-paint') window.quintaroFcp = entry.startTime;
    }
  }).observe({ type: 'paint', buffered: true });
}

// Starts recording frames; `stopFrames` returns those since.
async function startFrames(page) {
  await page.evaluate(() => { window.quintaroRecordFrom = window.quintaroFrames.length; });
}
async function stopFrames(page) {
  return page.evaluate(() => {
    const list = window.quintaroFrames.slice(window.quintaroRecordFrom);
    window.quintaroRecordFrom = Infinity;
    // Keeps the page's list short.
    window.quintaroFrames = [];
    return list.map((f) => ({ time: f.time, work: f.work }));
  });
}

// Intervals and work of recorded frames, as the run's figures under `prefix`.
function frameFigures(prefix, list) {
  const intervals = [];
  for (let i = 1; i < list.length; i++) intervals.push(list[i].time - list[i - 1].time);
  const work = list.map((f) => f.work);
  return {
    [`${prefix}_frames`]: list.length,
    [`${prefix}_interval_max_ms`]: intervals.length ? Math.max(...intervals) : 0,
    [`${prefix}_intervals_33ms`]: intervals.filter((v) => v >= 33).length,
    [`${prefix}_work_median_ms`]: median(work),
    [`${prefix}_work_p95_ms`]: percentile(work, 95),
    [`${prefix}_work_max_ms`]: Math.max(...work),
    [`${prefix}_work_over_8ms`]: work.filter((v) => v > 8).length,
  };
}

// Polls the dump every 250 ms until `test(state)` holds: a dump is the page's main-thread work
// (the whole state as JSON, a few milliseconds at 6× with 50 hands' results), so a run's waits
// ask for it rarely, and the frames they measure are the game's.
async function waitFor(page, test, what, timeout = 120000) {
  const end = Date.now() + timeout;
  let state = null;
  while (Date.now() < end) {
    state = await dump(page).catch(() => null);
    if (state && test(state)) return state;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state)}`);
}

async function emulate(page, network, cpu) {
  if (network) await page.emulateNetworkConditions({ offline: false, ...pick(network) });
  await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
}
// Puppeteer's names for the protocol's fields.
const pick = (n) => ({ download: n.downloadThroughput, upload: n.uploadThroughput,
                       latency: n.latency });

// Whether the files the game streams behind the lobby are all in (true for a build that
// streams none).
const streamDone = () => (typeof Module === 'undefined' || !Module.quintaroStream ||
                          Module.quintaroStream.done);

async function visit(browser, url, { network = null, cpu = 1, offline = false } = {}) {
  const page = await phonePage(browser);
  await page.evaluateOnNewDocument(instrument);
  await emulate(page, network, cpu);
  if (offline) await page.setOfflineMode(true);
  await page.goto(url, { timeout: 120000 });
  await page.waitForFunction(() => window.quintaroLobbyDrawnAt !== null,
                             { timeout: 120000, polling: 50 });
  return page;
}

// A page for the frame runs: the lobby at loopback speed with everything streamed in, then the
// CPU slowed.
async function framesPage(browser, url) {
  const page = await visit(browser, url);
  await page.waitForFunction(streamDone, { timeout: 120000, polling: 100 });
  return page;
}

// Waits until the element's rectangle (null: not shown) stays the same over three polls 100 ms
// apart and `shown` says whether it is there.
async function atRest(page, name, shown = true) {
  let last = 'none';
  let same = 0;
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    const rect = JSON.stringify(await locate(page, name));
    if ((rect !== 'null') === shown && rect === last) {
      if (++same >= 3) return;
    } else {
      same = 0;
    }
    last = rect;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${name} not at rest`);
}

// The lobby's list at rest: six frames in a row that drew nothing (the still lobby draws
// nothing at all).
async function lobbyAtRest(page) {
  await page.evaluate(() => new Promise((resolve) => {
    let quiet = 0;
    let draws = window.quintaroDraws;
    const step = () => {
      quiet = window.quintaroDraws === draws ? quiet + 1 : 0;
      draws = window.quintaroDraws;
      if (quiet >= 6) resolve(); else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }));
}

function transferByFile() {
  const byFile = {};
  let total = 0;
  for (const line of readFileSync(serveLog, 'utf8').trim().split('\n')) {
    const [, name, bytes] = line.split(' ');
    byFile[name] = (byFile[name] || 0) + Number(bytes);
    total += Number(bytes);
  }
  return { total, byFile };
}

async function loadRuns(url, run) {
  const network = NETWORKS[options.network];
  const profile = mkdtempSync(path.join(tmpdir(), 'quintaro-installed-'));
  let browser = await launchBrowser([], profile);
  try {
    rmSync(serveLog, { force: true });
    let page = await visit(browser, url, { network, cpu: options.loadCpu });
    const first = await page.evaluate(() => {
      const lobby = window.quintaroLobbyDrawnAt;
      const resources = performance.getEntriesByType('resource');
      const end = (name) => {
        const entry = resources.find((r) => r.name.endsWith('/' + name));
        return entry ? entry.responseEnd : null;
      };
      return {
        lobby, progress: window.quintaroProgressAt, fcp: window.quintaroFcp,
        before: resources.filter((r) => r.responseEnd <= lobby)
          .reduce((sum, r) => sum + r.transferSize, 0),
        wasm: end('quintaro.wasm'), data: end('quintaro.data'), runtime: window.quintaroRuntimeAt,
        wasmReady: window.quintaroWasmReadyAt, storage: window.quintaroStorageOpen,
      };
    });
    // Where the time to the lobby goes: the two downloads' ends, the wasm compiled and
    // instantiated (streaming: as it arrives), and the runtime's start (the data file unpacked,
    // the data folder read from IndexedDB).
    run.first_wasm_in_ms = first.wasm;
    run.first_data_in_ms = first.data;
    run.first_wasm_ready_ms = first.wasmReady;
    run.first_storage_asked_ms = first.storage && first.storage.asked;
    run.first_storage_open_ms = first.storage && first.storage.open;
    run.first_runtime_ms = first.runtime;
    run.first_progress_ms = first.progress;
    run.first_fcp_ms = first.fcp;
    run.first_lobby_ms = first.lobby;
    run.first_bytes_before_lobby = first.before;
    await frames(page, 60);
    run.first_after_lobby_interval_max_ms = await afterLobbyInterval(page);
    await page.waitForFunction(streamDone, { timeout: 180000, polling: 100 });
    run.first_streamed_ms = await page.evaluate(() => performance.now());
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker's install fetches: done when it is active and the server has been quiet.
    let size = -1;
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 500));
      const now = readFileSync(serveLog, 'utf8').length;
      if (now === size) break;
      size = now;
    }
    const transfer = transferByFile();
    run.transfer_bytes = transfer.total;
    for (const [name, bytes] of Object.entries(transfer.byFile)) {
      run[`transfer_${name.replaceAll('/', '_')}`] = bytes;
    }
    await page.close();

    page = await visit(browser, url, { network, cpu: options.loadCpu });
    run.repeat_progress_ms = await page.evaluate(() => window.quintaroProgressAt);
    Object.assign(run, await startFigures(page, 'repeat'));
    run.repeat_lobby_ms = await page.evaluate(() => window.quintaroLobbyDrawnAt);
    await frames(page, 60);
    run.repeat_after_lobby_interval_max_ms = await afterLobbyInterval(page);
    await page.close();
    await browser.close();

    // The installed app: a browser started cold on the same profile, with no network at all.
    browser = await launchBrowser([], profile);
    page = await visit(browser, url, { cpu: options.loadCpu, offline: true });
    run.installed_offline_progress_ms = await page.evaluate(() => window.quintaroProgressAt);
    Object.assign(run, await startFigures(page, 'installed_offline'));
    run.installed_offline_lobby_ms = await page.evaluate(() => window.quintaroLobbyDrawnAt);
    await frames(page, 60);
    run.installed_offline_after_lobby_interval_max_ms = await afterLobbyInterval(page);
    await page.close();
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// Where a visit's start goes, under `prefix`: the wasm compiled and instantiated, the data
// folder's database open, the runtime's start (the lobby's first frame follows).
async function startFigures(page, prefix) {
  const times = await page.evaluate(() => ({
    wasm: window.quintaroWasmReadyAt, storage: window.quintaroStorageOpen,
    runtime: window.quintaroRuntimeAt,
  }));
  return {
    [`${prefix}_wasm_ready_ms`]: times.wasm,
    [`${prefix}_storage_open_ms`]: times.storage && times.storage.open,
    [`${prefix}_runtime_ms`]: times.runtime,
  };
}

// The longest frame interval in the second after the lobby's first frame.
async function afterLobbyInterval(page) {
  await page.waitForFunction(() => performance.now() > window.quintaroLobbyDrawnAt + 1000,
                             { polling: 100 });
  return page.evaluate(() => {
    const lobby = window.quintaroLobbyDrawnAt;
    const list = window.quintaroFrames.filter((f) => f.time >= lobby - 20 && f.time <= lobby + 1000);
    let longest = 0;
    for (let i = 1; i < list.length; i++) longest = Math.max(longest, list[i].time - list[i - 1].time);
    return longest;
  });
}

async function collectBonus(page) {
  await tapElement(page, 'LobbyBonusButton');
  await waitFor(page, (s) => s.shop.shown && s.bonus.available, 'the shop with the bonus');
  await atRest(page, 'ShopBonusButton');
  await tapElement(page, 'ShopBonusButton');
  await waitFor(page, (s) => !s.bonus.available, 'the bonus collected');
  await tapElement(page, 'ShopCloseButton');
  await waitFor(page, (s) => !s.shop.shown, 'the shop closed');
  await atRest(page, 'ShopCloseButton', false);
}

// Three flings down the list (a drag of 400 units over 8 frames, let go moving) and three back,
// each glide to its end.
async function swipeRun(page) {
  await lobbyAtRest(page);
  await startFrames(page);
  for (const direction of [1, 1, 1, -1, -1, -1]) {
    const from = await pagePoint(page, 0, direction > 0 ? -250 : 150);
    const to = await pagePoint(page, 0, direction > 0 ? 150 : -250);
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 8; i++) {
      await frames(page, 1);
      await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 8,
                                       from.y + (to.y - from.y) * i / 8);
    }
    await page.touchscreen.touchEnd();
    await lobbyAtRest(page);
  }
  return stopFrames(page);
}

async function enterTable(page, game) {
  const tile = await pagePoint(page, game % 2 === 0 ? -146 : 146, 340);
  await page.touchscreen.tap(tile.x, tile.y);
  await waitFor(page, (s) => s.variant.game === game, 'the variant');
  await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                ['ReturnText']) !== 'null',
                             { timeout: 120000, polling: 100 });
  await atRest(page, 'DealButton');
}

// From the tap on the first tile to the table at rest with its RETURN line.
async function entryRun(page) {
  await collectBonus(page);
  await startFrames(page);
  await enterTable(page, 0);
  return stopFrames(page);
}

// Two 50-hand rounds, each from the deal's tap to the end of the settlement.
async function revealRun(page, cpu) {
  await page.emulateCPUThrottling(null);
  await collectBonus(page);
  await enterTable(page, 0);
  await tapElement(page, 'HandButton');
  await atRest(page, 'Hand_50');
  await tapElement(page, 'Hand_50');
  await waitFor(page, (s) => s.wallet.hand === 50, '50 hands');
  await atRest(page, 'HandSelector', false);
  await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
  const list = [];
  for (let i = 0; i < 2; i++) {
    await startFrames(page);
    await tapElement(page, 'DealButton');
    await waitFor(page, (s) => s.state === 1, 'the deal', 60000);
    await atRest(page, 'DealButton');
    await tapElement(page, 'DealButton');
    await waitFor(page, (s) => s.state === 0 && s.results.length === 50, 'the draw', 120000);
    list.push(...await stopFrames(page));
    await atRest(page, 'DealButton');
  }
  return list;
}

// The hands selector opened and 10 chosen, the denomination selector opened and closed.
async function selectorsRun(page, cpu) {
  await page.emulateCPUThrottling(null);
  await collectBonus(page);
  await enterTable(page, 0);
  await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
  const list = [];
  await startFrames(page);
  await tapElement(page, 'HandButton');
  await atRest(page, 'Hand_10');
  await tapElement(page, 'Hand_10');
  await waitFor(page, (s) => s.wallet.hand === 10, '10 hands');
  await atRest(page, 'HandSelector', false);
  list.push(...await stopFrames(page));
  await startFrames(page);
  await tapElement(page, 'DenomButton');
  await atRest(page, 'DenomSelector');
  await tapElement(page, 'CloseButton');
  await atRest(page, 'DenomSelector', false);
  list.push(...await stopFrames(page));
  return list;
}

async function shopRun(page) {
  await startFrames(page);
  await tapElement(page, 'LobbyBonusButton');
  await waitFor(page, (s) => s.shop.shown, 'the shop');
  await atRest(page, 'ShopCloseButton');
  await tapElement(page, 'ShopCloseButton');
  await waitFor(page, (s) => !s.shop.shown, 'the shop closed');
  await atRest(page, 'ShopCloseButton', false);
  return stopFrames(page);
}

// ---- odds: the analysis's delays (the RETURN line, the first hint) ----

async function showTile(page, game) {
  await scrollLobby(page, Math.floor(game / 2));
  return pagePoint(page, game % 2 === 0 ? -146 : 146, 340);
}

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
  const [entry, ...rest] = watch.frames;
  return { delay: watch.shownAt - watch.from, entry_frame: entry,
           longest_other: rest.length ? Math.max(...rest) : 0 };
}

const hintSwitched = new WeakSet();
async function switchHintOn(page, browser) {
  const { odds } = await dump(page);
  if (odds ? odds.hint : hintSwitched.has(browser)) return;
  await toggleHint(page);
  hintSwitched.add(browser);
  if (odds) await waitFor(page, (s) => s.odds.hint, 'the hint on');
}

async function hintDelay(page, game) {
  const tile = await showTile(page, game);
  await page.touchscreen.tap(tile.x, tile.y);
  await waitFor(page, (s) => s.variant.game === game && s.playing, 'the table');
  await page.evaluate(() => {
    window.quintaroWatch = { names: ['HintMark', 'StrategyBoard'], armedAt: performance.now(),
                             from: null, shownAt: null, dealtAt: null, frames: [] };
  });
  await tapElement(page, 'DealButton');
  await page.waitForFunction(() => window.quintaroWatch.shownAt !== null,
                             { timeout: 60000, polling: 100 });
  const watch = await page.evaluate(() => window.quintaroWatch);
  return { delay: watch.shownAt - watch.from, longest: Math.max(...watch.frames) };
}

async function oddsRuns(browser, url, run, cpu) {
  for (const variant of VARIANTS) {
    let page = await framesPage(browser, url);
    await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
    const back = await returnDelay(page, variant.game);
    run[`return_${variant.cards}_x${cpu}_ms`] = back.delay;
    run[`return_entry_frame_${variant.cards}_x${cpu}_ms`] = back.entry_frame;
    run[`return_later_frame_max_${variant.cards}_x${cpu}_ms`] = back.longest_other;
    await page.close();
    page = await framesPage(browser, url);
    await switchHintOn(page, browser);
    await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
    const hint = await hintDelay(page, variant.game);
    run[`hint_${variant.cards}_x${cpu}_ms`] = hint.delay;
    run[`hint_frame_max_${variant.cards}_x${cpu}_ms`] = hint.longest;
    await page.close();
  }
}

async function measureRun(url) {
  const run = {};
  if (options.only.includes('load')) await loadRuns(url, run);
  const browser = await launchBrowser();
  try {
    for (const cpu of options.cpu) {
      const scenarios = {
        swipe: (page) => swipeRun(page),
        entry: (page) => entryRun(page),
        reveal: (page) => revealRun(page, cpu),
        selectors: (page) => selectorsRun(page, cpu),
        shop: (page) => shopRun(page),
      };
      for (const [name, scenario] of Object.entries(scenarios)) {
        if (!options.only.includes(name)) continue;
        const page = await framesPage(browser, url);
        if (cpu === 1 && name === 'swipe') {
          await lobbyAtRest(page);
          const drawsBefore = await page.evaluate(() => window.quintaroDraws);
          await frames(page, 120);
          run.idle_lobby_gl_calls = (await page.evaluate(() => window.quintaroDraws)) - drawsBefore;
        }
        await page.emulateCPUThrottling(cpu > 1 ? cpu : null);
        Object.assign(run, frameFigures(`${name}_x${cpu}`, await scenario(page)));
        if (cpu === 1 && name === 'reveal') {
          const memory = await page.evaluate(() => ({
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
      if (options.only.includes('odds')) await oddsRuns(browser, url, run, cpu);
    }
  } finally {
    await browser.close();
  }
  return Object.fromEntries(Object.entries(run).map(([key, value]) => [key, round(value)]));
}

const server = await startServer();
const url = server.url + '?seed=5';
const runs = [];
try {
  for (let i = 0; i < options.runs; i++) {
    const run = await measureRun(url);
    runs.push(run);
    console.log(`run ${i + 1}: ${JSON.stringify(run)}`);
  }
} finally {
  server.stop();
  rmSync(serveLog, { force: true });
}

const keys = [...new Set(runs.flatMap((run) => Object.keys(run)))];
const medians = Object.fromEntries(keys.map(
  (key) => [key, round(median(runs.map((run) => run[key] ?? null)))]));
const figures = { options, runs: options.runs, medians, each_run: runs };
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
