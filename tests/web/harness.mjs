// Shared pieces of the browser tests and the measurements: the local server, Debian's chromium
// driven through the DevTools protocol with a phone's viewport and touch, and the game's page
// bridge (dump, element positions).
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.QUINTARO_WEB_DIR || path.join(root, 'build-web');
export const chromium = process.env.QUINTARO_CHROMIUM || '/usr/bin/chromium';

// 390 × 844 CSS pixels at device pixel ratio 3, a current phone.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Serves the built folder on a free port of 127.0.0.1; resolves to { url, stop }.
export function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/web-serve'), site, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.setEncoding('utf8');
    server.stdout.once('data', (line) => {
      resolve({ url: line.trim(), stop: () => server.kill() });
    });
    server.once('exit', (code) => reject(new Error(`web-serve exited with ${code}`)));
  });
}

// A browser with a profile of its own (fresh storage, no service worker yet) that makes no
// connection of its own to the outside: no updates, sync, safe browsing or field trials. Given
// `keptProfile`, a folder of the caller's, it runs on that one instead and leaves it in place.
export async function launchBrowser(extraArgs = [], keptProfile = null) {
  const profile = keptProfile || mkdtempSync(path.join(tmpdir(), 'quintaro-chromium-'));
  const args = [
    '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
    '--disable-sync', '--disable-domain-reliability', '--disable-client-side-phishing-detection',
    '--disable-breakpad', '--no-first-run', '--no-default-browser-check', '--no-pings',
    '--metrics-recording-only', '--safebrowsing-disable-auto-update',
    '--disable-features=Translate,OptimizationHints,MediaRouter,CertificateTransparencyComponentUpdater',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root only
  args.push(...extraArgs);
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
    protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!keptProfile) rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export async function phonePage(browser, viewport = phone) {
  const page = await browser.newPage();
  await page.bringToFront();  // the visible tab: a page in the background may be paused
  await page.setViewport(viewport);
  page.errors = [];
  page.logs = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => page.logs.push(message.text()));
  return page;
}

// The controller's state, as the desktop `dump` prints it; null before the game runs.
export async function dump(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun
    ? JSON.parse(Module.ccall('quintaro_dump', 'string', [], [])) : null));
}

// Polls the dump until `test(state)` holds; returns that state.
export async function waitForState(page, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let state = null;
  while (Date.now() < end) {
    state = await dump(page).catch(() => null);
    if (state && test(state)) return state;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const shown = await page.evaluate(() => `${document.visibilityState}, focus ${document.hasFocus()}`)
    .catch(() => 'unknown');
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(state)}\n` +
                  `the page: ${shown}; its last lines:\n${(page.logs || []).slice(-15).join('\n')}`);
}

// The on-screen rectangle {x, y, w, h} in CSS pixels of the element named `name`, or null.
export async function locate(page, name) {
  return page.evaluate((n) => JSON.parse(Module.ccall('quintaro_locate', 'string', ['string'], [n])),
                       name);
}

// A virtual point (centre origin, y up) in CSS pixels of the page.
export async function pagePoint(page, x, y) {
  return page.evaluate((vx, vy) => JSON.parse(
    Module.ccall('quintaro_page_point', 'string', ['number', 'number'], [vx, vy])), x, y);
}

export function centre(rect) {
  return { x: rect.x + rect.w / 2, y: rect.y + rect.h / 2 };
}

// A finger tap on the element named `name`; throws when it is not on screen.
export async function tapElement(page, name) {
  const rect = await locate(page, name);
  if (!rect) throw new Error(`no element named ${name} on screen`);
  const at = centre(rect);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// A finger swipe from one page point to another in `steps` moves, one per animation frame.
export async function swipe(page, from, to, steps = 10) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; i++) {
    await nextFrame(page);
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps,
                                     from.y + (to.y - from.y) * i / steps);
  }
  await page.touchscreen.touchEnd();
}

// The next animation frame: a finger's moves are paced one a frame, as a finger's are.
export async function nextFrame(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
}

// Waits until every save has reached IndexedDB.
export async function waitForStorage(page) {
  await page.waitForFunction(() => Module.quintaroStorage && !Module.quintaroStorage.pending &&
                                   Module.quintaroStorage.state !== 'loading');
}

// `count` animation frames: an observation window for what must NOT happen in so many frames
// (no draw, no move). Nothing that should happen is waited for this way: see waitForRest and
// waitForState.
export async function frames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// Waits until what `watch` names (evaluated in the page each animation frame: an element's
// rectangle { locate: NAME }, or a field of the dump { dump: FIELD }; null while it is not there)
// gives the same value in `still` frames in a row spanning at least `stillMs` (a
// motion ends when its element stops moving, however slowly a busy machine's frames come; a
// sequence that moves in timed steps holds still between them for less than that). Returns the
// value; throws at `timeout`.
async function waitForStill(page, watch, what, { timeout = 30000, still = 3, stillMs = 250 } = {}) {
  const result = await page.evaluate(async (seen, ms, frames, quiet) => {
    const read = () => (seen.locate !== undefined
      ? JSON.parse(Module.ccall('quintaro_locate', 'string', ['string'], [seen.locate]))
      : JSON.parse(Module.ccall('quintaro_dump', 'string', [], []))[seen.dump]);
    const end = performance.now() + ms;
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    let last = null;
    let same = 0;
    let since = 0;
    while (performance.now() < end) {
      await frame();
      const seenNow = typeof Module !== 'undefined' && Module.calledRun ? read() : null;
      const value = seenNow === null || seenNow === undefined ? 'null' : JSON.stringify(seenNow);
      if (value !== 'null' && value === last) {
        same++;
        if (same >= frames && performance.now() - since >= quiet) return { value: JSON.parse(value) };
      } else {
        same = 0;
        since = performance.now();
      }
      last = value;
    }
    return { last };
  }, watch, timeout, still, stillMs);
  if (!('value' in result)) throw new Error(`timed out waiting for ${what} at rest; last: ${result.last}`);
  return result.value;
}

// Waits until the element named `name` is on screen and at rest; returns its rectangle.
export async function waitForRest(page, name, options) {
  return waitForStill(page, { locate: name }, name, options);
}

// Waits until the lobby's list of tiles has stopped gliding; returns its scroll position.
export async function waitForLobbyAtRest(page, options) {
  return waitForStill(page, { dump: 'lobby_list' }, "the lobby's list", options);
}

// Waits until no element named `name` is on screen (a panel closed, a dialog gone).
export async function waitForGone(page, name, timeout = 30000) {
  await page.waitForFunction(
    (n) => Module.ccall('quintaro_locate', 'string', ['string'], [n]) === 'null',
    { timeout, polling: 'raf' }, name);
}

// A tap on the element named `name` once it is on screen and at rest.
export async function tapAtRest(page, name) {
  const rect = await waitForRest(page, name);
  const at = centre(rect);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// Turns the HINT switch over through the options, the more-options and the odds panels, then
// closes the three, each tap once its panel has come to rest.
export async function toggleHint(page) {
  for (const name of ['OptionsButton', 'MoreButton', 'OddsButton', 'HintButton']) {
    await tapAtRest(page, name);
  }
  // Each CLOSE taken is the top panel's; the panel under it is uncovered once its own is gone.
  for (const panel of ['HintButton', 'OddsButton', 'MoreButton']) {
    await tapAtRest(page, 'CloseButton');
    await waitForGone(page, panel);
  }
}

// Evaluates `expression` in the page without the user gesture that puppeteer's own evaluate
// grants (which would unlock audio and count as the player's first tap).
export async function evaluateWithoutGesture(page, expression) {
  page.quietSession = page.quietSession || await page.createCDPSession();
  const { result, exceptionDetails } = await page.quietSession.send('Runtime.evaluate', {
    expression, returnByValue: true, awaitPromise: true, userGesture: false,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.text);
  return result.value;
}

// Scrolls the lobby's tiles up by `rows` rows of 200 units, so that row `rows` is the first one
// shown; each drag holds still at its end so that the list does not glide on.
export async function scrollLobby(page, rows) {
  for (let left = rows * 200; left > 0; left -= 400) {
    const from = await pagePoint(page, 0, -200);
    const to = await pagePoint(page, 0, -200 + Math.min(400, left));
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 60; i++) {
      await nextFrame(page);
      const k = Math.min(1, i / 20);
      await page.touchscreen.touchMove(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
    }
    await page.touchscreen.touchEnd();
    await waitForLobbyAtRest(page);
  }
}

// Waits until the screen shows a state for which `test(state, arg)` holds: a dump that passes
// and whose own frame has been drawn ("shown_frame" has reached "frame"). Checked in the page at
// each animation frame, so it returns as soon as that frame is on the screen. `test` runs in the
// page: it sees only its arguments. Returns that state.
export async function waitForShown(page, test, what, arg = null, timeout = 30000) {
  try {
    const handle = await page.waitForFunction((source, value) => {
      if (typeof Module === 'undefined' || !Module.calledRun) return false;
      const state = JSON.parse(Module.ccall('quintaro_dump', 'string', [], []));
      if (!state || !(state.shown_frame >= state.frame)) return false;
      return (0, eval)(`(${source})`)(state, value) ? state : false;
    }, { polling: 'raf', timeout }, test.toString(), arg);
    return await handle.jsonValue();
  } catch (error) {
    const last = await dump(page).catch(() => null);
    throw new Error(`timed out waiting for ${what} on the screen (${error.message}); last state: ` +
                    JSON.stringify(last));
  }
}

// Ends the browser at once, as the system ending it or a phone's battery would: SIGKILL to its
// whole process group (puppeteer starts chromium as the leader of one), so nothing of it runs
// an unload or a flush of its own. Resolves once no process of the group is left running
// (zombies aside), so that a browser started next on the same profile finds it free.
export async function killBrowser(browser) {
  const child = browser.process();
  const group = child.pid;
  const exited = child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve() : new Promise((resolve) => child.once('exit', resolve));
  process.kill(-group, 'SIGKILL');
  await exited;
  const running = () => readdirSync('/proc').filter((entry) => /^[0-9]+$/.test(entry)).some((pid) => {
    try {
      // The fields after the command's closing parenthesis: state, parent, process group.
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
      return Number(fields[2]) === group && fields[0] !== 'Z';
    } catch {
      return false;  // gone meanwhile
    }
  });
  for (const end = Date.now() + 30000; running();) {
    if (Date.now() > end) throw new Error(`chromium's process group ${group} outlived SIGKILL`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
