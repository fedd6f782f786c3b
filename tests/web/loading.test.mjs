// The first visit as a phone on a slow network lives it: the page's progress bar before the game
// has arrived, the lobby from the first download alone, the other files streamed in behind it,
// and a screen that needs a file still on its way held whole until it is in.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  dump, launchBrowser, locate, pagePoint, phonePage, startServer, waitForLobbyAtRest, waitForState,
} from './harness.mjs';

// Each test has a server and a browser of its own: fresh storage, no service worker yet.
async function withPage(run) {
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const page = await phonePage(browser);
    await run(page, server);
  } finally {
    await browser.close();
    server.stop();
  }
}

// Holds back every streamed file (under files/) until `release` is called; returns the names
// asked for so far and the release.
async function holdStreamedFiles(page) {
  const held = [];
  const asked = [];
  let releasing = false;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (!path.startsWith('/files/') || releasing) {
      request.continue();
      return;
    }
    asked.push(path.slice('/files/'.length));
    held.push(request);
  });
  return {
    asked,
    release() {
      releasing = true;
      for (const request of held.splice(0)) request.continue();
    },
  };
}

const lobby = (s) => s.variant.game === -1 && s.texts.lobby_cash;

describe('the first visit', () => {
  test('shows the page\'s progress bar, then the lobby from the first download alone',
       () => withPage(async (page, server) => {
    const files = await holdStreamedFiles(page);
    await page.evaluateOnNewDocument(() => {
      window.quintaroTestFirstDraw = null;
      for (const name of ['drawArrays', 'drawElements']) {
        const original = WebGLRenderingContext.prototype[name];
        WebGLRenderingContext.prototype[name] = function (...args) {
          if (window.quintaroTestFirstDraw === null) window.quintaroTestFirstDraw = performance.now();
          return original.apply(this, args);
        };
      }
    });
    // A slow link, so that the page is seen while the game is on its way.
    await page.emulateNetworkConditions({ download: 400e3, upload: 200e3, latency: 100 });
    await page.goto(server.url + '?seed=5', { waitUntil: 'domcontentloaded' });
    const bar = await page.evaluate(() => {
      const progress = document.getElementById('progress');
      return { shown: progress.getClientRects().length > 0, game: typeof Module !== 'undefined' &&
               Module.calledRun === true };
    });
    assert.ok(bar.shown, 'the progress bar is there with the page itself');
    assert.equal(bar.game, false);
    // The bar grows with the download.
    await page.waitForFunction(() => parseFloat(document.getElementById('progress-fill').style.width) > 10,
                               { timeout: 60000, polling: 50 });
    await page.emulateNetworkConditions(null);
    const shown = await waitForState(page, lobby, 'the lobby', 60000);
    assert.equal(shown.texts.lobby_cash, 'CASH: $300.00');
    // The lobby drew with no streamed file: none has come, and the game waits for none.
    await page.waitForFunction(() => document.getElementById('progress').style.display === 'none',
                               { timeout: 30000 });
    const stream = await page.evaluate(() => Module.quintaroStream);
    assert.equal(stream.arrived, 0);
    assert.equal(stream.waiting, 0, `the lobby waits for ${files.asked.join(', ')}`);
    assert.ok(await locate(page, 'LobbyBonusButton'));

    files.release();
    await page.waitForFunction(() => Module.quintaroStream.done, { timeout: 60000, polling: 100 });
    const done = await page.evaluate(() => Module.quintaroStream);
    assert.equal(done.arrived, done.files);
    assert.ok(done.files > 50, 'the cards, the sounds and the other tiles are streamed');
    // Before the game drew, the page asked for the first download alone: nothing else (an icon,
    // the manifest, a streamed file) took a share of the link.
    const early = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((entry) => entry.startTime < window.quintaroTestFirstDraw)
      .map((entry) => new URL(entry.name).pathname));
    assert.ok(early.includes('/quintaro.wasm') && early.includes('/quintaro.data'), early.join(' '));
    const first = ['/quintaro.js', '/quintaro.wasm', '/quintaro.data'];
    assert.deepEqual(early.filter((name) => !first.includes(name)), [], 'asked for before the game drew');
    // Once all are in, the page keeps them for the next visits.
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(page.errors, []);
  }));

  test('a table entered before its files are in holds the lobby on the screen, then shows whole',
       () => withPage(async (page, server) => {
    const files = await holdStreamedFiles(page);
    await page.evaluateOnNewDocument(() => {
      window.quintaroTestDraws = 0;
      for (const name of ['drawArrays', 'drawElements']) {
        const original = WebGLRenderingContext.prototype[name];
        WebGLRenderingContext.prototype[name] = function (...args) {
          window.quintaroTestDraws++;
          return original.apply(this, args);
        };
      }
    });
    await page.goto(server.url + '?seed=5');
    await waitForState(page, lobby, 'the lobby');
    await page.waitForFunction(() => document.getElementById('progress').style.display === 'none');
    // The list glides into place over the first frames, and on a tall phone it reaches down to
    // the bottom row: the screen is compared once it is at rest.
    await waitForLobbyAtRest(page);
    const screen = { x: 0, y: 20, width: 390, height: 800 };  // below the page's waiting bar
    const before = await page.screenshot({ clip: screen });  // the lobby's first frames
    // The lobby's bottom row, which neither its opening motion nor a tile's press moves; a
    // table has its own buttons there.
    const bottom = { x: 0, y: 690, width: 390, height: 120 };
    const lobbyBottom = await page.screenshot({ clip: bottom });
    const tile = await pagePoint(page, -146, 340);
    await page.touchscreen.tap(tile.x, tile.y);
    await waitForState(page, (s) => s.variant.game === 0, 'the table entered');
    // Held: the table's files are asked for, first, and the lobby stays as it was, whole, with
    // the page's bar along the top.
    await page.waitForFunction(() => Module.quintaroStream.waiting > 0, { polling: 50 });
    await page.waitForFunction(() => document.getElementById('waiting').style.display === 'block',
                               { polling: 50 });
    assert.ok(files.asked.length > 0);
    const held = await page.screenshot({ clip: screen });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const later = await page.screenshot({ clip: screen });
    assert.ok(later.equals(held), 'the screen stays as it was while the table waits');
    assert.ok((await page.screenshot({ clip: bottom })).equals(lobbyBottom),
              'the lobby on the screen, not a table drawn without its art');
    const drawn = await page.evaluate(() => window.quintaroTestDraws);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.quintaroTestDraws), drawn,
                 'nothing drawn while held: no table without its art');

    files.release();
    await page.waitForFunction(() => Module.quintaroStream.done, { timeout: 60000, polling: 100 });
    await page.waitForFunction(() => document.getElementById('waiting').style.display === 'none');
    // The screen moves on once the files are in: the table.
    let table = held;
    for (const end = Date.now() + 30000; table.equals(held) && Date.now() < end;) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      table = await page.screenshot({ clip: screen });
    }
    assert.ok(!table.equals(held) && !table.equals(before), 'the table is drawn');
    const state = await dump(page);
    assert.equal(state.variant.game, 0);
    const missing = page.logs.filter((line) => /missing|unreadable/.test(line));
    assert.deepEqual(missing, [], 'no file was taken for missing');
    assert.deepEqual(page.errors, []);
  }));
});
