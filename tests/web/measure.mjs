// Measures the browser build against its targets; prints the figures and writes them to
// build-web/figures.json. Not a test: it asserts nothing and reads no thresholds.
//   first visit: bytes the server sent (compressed as served, the service worker's own fetches
//                included), median over fresh browser profiles
//   load to lobby: navigation start to the end of the first animation frame that drew the lobby,
//                first visits and repeat visits (service worker), medians
//   50-hand reveal: time spent in each animation frame (the game's whole frame: input, update,
//                drawing calls) from the draw's tap to the end of the settlement; median, p95, max
//   idle lobby: GL draw and clear calls over 120 frames once the lobby is still
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import {
  dump, frames, launchBrowser, pagePoint, phonePage, site, startServer, tapElement, waitForState,
} from './harness.mjs';

const RUNS = Number(process.env.QUINTARO_MEASURE_RUNS || 5);
const serveLog = path.join(tmpdir(), `quintaro-serve-${process.pid}.log`);
process.env.QUINTARO_SERVE_LOG = serveLog;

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

// Counts GL calls and times each animation frame's callbacks, from before the page's scripts.
function instrument() {
  window.quintaroDraws = 0;
  window.quintaroLobbyDrawnAt = null;
  window.quintaroFrameTimes = null;  // an array while recording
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

const server = await startServer();
const url = server.url + '?seed=5';
const figures = { runs: RUNS };
try {
  // First visits: a fresh profile each, so nothing is cached.
  const firstBytes = [];
  const firstLoad = [];
  const repeatLoad = [];
  for (let run = 0; run < RUNS; run++) {
    rmSync(serveLog, { force: true });
    const browser = await launchBrowser();
    try {
      let page = await visit(browser, url);
      firstLoad.push(await page.evaluate(() => window.quintaroLobbyDrawnAt));
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                       navigator.serviceWorker.ready.then(() => true));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await new Promise((resolve) => setTimeout(resolve, 500));  // the worker's install fetches
      const sent = readFileSync(serveLog, 'utf8').trim().split('\n')
        .reduce((sum, line) => sum + Number(line.split(' ')[2]), 0);
      firstBytes.push(sent);
      await page.close();
      page = await visit(browser, url);
      repeatLoad.push(await page.evaluate(() => window.quintaroLobbyDrawnAt));
      await page.close();
    } finally {
      await browser.close();
    }
  }
  const files = {};
  for (const line of readFileSync(serveLog, 'utf8').trim().split('\n')) {
    const [status, name, bytes] = line.split(' ');
    files[name] = files[name] || { requests: 0, sent: 0, statuses: [] };
    files[name].requests++;
    files[name].sent += Number(bytes);
    files[name].statuses.push(Number(status));
  }
  figures.first_visit_bytes = { median: median(firstBytes), runs: firstBytes, last_run: files };
  figures.load_to_lobby_ms = {
    first_visit_median: round(median(firstLoad)), first_visits: firstLoad.map((v) => round(v)),
    repeat_visit_median: round(median(repeatLoad)), repeat_visits: repeatLoad.map((v) => round(v)),
  };

  // The 50-hand reveal and the idle lobby, on one page.
  const browser = await launchBrowser();
  try {
    const page = await visit(browser, url);
    await frames(page, 60);
    const drawsBefore = await page.evaluate(() => window.quintaroDraws);
    await frames(page, 120);
    figures.idle_lobby_gl_calls_in_120_frames =
      (await page.evaluate(() => window.quintaroDraws)) - drawsBefore;

    // As the benchmarks do: the bonus collected first, so its dialog joins no measured frame.
    await tapElement(page, 'LobbyBonusButton');
    await waitForState(page, (s) => s.shop.shown, 'the shop');
    await frames(page, 30);
    await tapElement(page, 'ShopBonusButton');
    await waitForState(page, (s) => !s.bonus.available, 'the bonus collected');
    await tapElement(page, 'ShopCloseButton');
    await waitForState(page, (s) => !s.shop.shown, 'the shop closed');
    await frames(page, 30);
    const tile = await pagePoint(page, -146, 284);
    await page.touchscreen.tap(tile.x, tile.y);
    await waitForState(page, (s) => s.variant.game === 0, 'the variant');
    await tapElement(page, 'HandButton');
    await frames(page, 3);
    await tapElement(page, 'Hand_50');
    await waitForState(page, (s) => s.wallet.hand === 50, '50 hands');
    const reveals = [];
    for (let round_ = 0; round_ < 3; round_++) {
      await tapElement(page, 'DealButton');
      await waitForState(page, (s) => s.state === 1, 'the deal', 60000);
      await page.evaluate(() => { window.quintaroFrameTimes = []; });
      await tapElement(page, 'DealButton');
      await waitForState(page, (s) => s.state === 0 && s.results.length === 50, 'the draw', 60000);
      reveals.push(...await page.evaluate(() => {
        const times = window.quintaroFrameTimes;
        window.quintaroFrameTimes = null;
        return times;
      }));
      await frames(page, 30);
    }
    figures.reveal_50_hands_frame_ms = {
      frames: reveals.length, median: round(median(reveals), 3), p95: round(percentile(reveals, 95), 3),
      max: round(Math.max(...reveals), 3),
    };
    figures.last_state = (await dump(page)).wallet;
  } finally {
    await browser.close();
  }
} finally {
  server.stop();
  rmSync(serveLog, { force: true });
}

figures.files_on_disk = Object.fromEntries(
  ['quintaro.wasm', 'quintaro.js', 'quintaro.data', 'index.html'].map((name) => {
    try {
      return [name, readFileSync(path.join(site, name)).length];
    } catch {
      return [name, null];
    }
  }));
writeFileSync(path.join(site, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(JSON.stringify(figures, null, 2));
