// A browser killed outright as soon as the game has shown a result keeps that result: chromium's
// whole process group gets SIGKILL right after the frame showing a collected bonus or a settled
// round is drawn, and the page opened again on the same profile starts with the balance shown.
// QUINTARO_KILL_TRIALS sets how many profiles play the two kills (default 2; each is a few
// seconds of starting chromium three times).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  dump, killBrowser, launchBrowser, pagePoint, phonePage, startServer, tapElement, waitForShown,
  waitForState,
} from './harness.mjs';

const trials = Number(process.env.QUINTARO_KILL_TRIALS || 2);
// A virtual point of the first row shown: inside its tiles on the reference screen (190 to 370)
// and on a tall phone, whose list reaches higher (290 to 470 at 390 x 844).
const FIRST_TILE = [-146, 340];  // the first variant tile (jacks or better)
const READY = 0;                 // the table's state values: ready for a deal, holding
const HOLDING = 1;

// Taps the element once it has stopped moving (a screen sliding in): its rectangle the same in
// two animation frames in a row.
async function tapAtRest(page, name) {
  await page.waitForFunction((n) => {
    const rect = Module.ccall('quintaro_locate', 'string', ['string'], [n]);
    const still = rect !== 'null' && rect === window.quintaroLastRect;
    window.quintaroLastRect = rect;
    return still;
  }, { polling: 'raf', timeout: 30000 }, name);
  await tapElement(page, name);
}

// Runs `play(open)` on a profile folder of its own, which outlives each browser: `open(url,
// setup)` starts chromium on it and opens the game (after `setup(page)`, when given), and
// resolves to the browser, its page and the lobby's state. Browsers still running at the end
// are closed, and the folder removed.
async function onProfile(play) {
  const profile = mkdtempSync(path.join(tmpdir(), 'quintaro-killed-'));
  const browsers = [];
  try {
    return await play(async (url, setup = null) => {
      const browser = await launchBrowser([], profile);
      browsers.push(browser);
      const page = await phonePage(browser);
      if (setup) await setup(page);
      await page.goto(url);
      const lobby = await waitForState(page, (s) => s.variant.game === -1 && s.texts.lobby_cash,
                                       'the lobby');
      return { browser, page, lobby };
    });
  } finally {
    for (const browser of browsers) {
      if (browser.connected) await browser.close().catch(() => {});
    }
    rmSync(profile, { recursive: true, force: true });
  }
}

// Collects a new player's bonus in the shop; returns the state of the frame that shows it.
async function collectBonus(page, lobby) {
  await waitForState(page, (s) => s.bonus.available, 'the bonus ready');
  await tapElement(page, 'LobbyBonusButton');  // opens the shop, which holds the bonus
  await tapAtRest(page, 'ShopBonusButton');
  return waitForShown(page, (s, cash) => !s.bonus.available && s.wallet.cash > cash,
                      'the bonus collected', lobby.wallet.cash);
}

// From the lobby, one round of the first variant without holds; returns the state of the frame
// that shows its settlement.
async function playRound(page) {
  const at = await pagePoint(page, ...FIRST_TILE);
  await page.touchscreen.tap(at.x, at.y);
  await waitForState(page, (s) => s.variant.game === 0 && s.playing, 'the first variant');
  await tapAtRest(page, 'DealButton');
  await waitForState(page, (s) => s.state === HOLDING, 'the deal');
  await tapElement(page, 'DealButton');
  // From holding, the next ready state is the settlement's.
  return waitForShown(page, (s, ready) => s.state === ready && s.results.length > 0,
                      'the round settled', READY, 60000);
}

describe('a browser killed after a result is shown', () => {
  test(`keeps the collected bonus and the settled round (${trials} profiles)`, async () => {
    const server = await startServer();
    const lost = [];
    try {
      for (let trial = 1; trial <= trials; trial++) {
        const url = `${server.url}?seed=${trial}`;
        await onProfile(async (open) => {
          // A new player's bonus, collected in the shop; killed once its balance is on the screen.
          let { browser, page, lobby } = await open(url);
          const collected = await collectBonus(page, lobby);
          await killBrowser(browser);

          ({ browser, page, lobby } = await open(url));
          // The next bonus's time is stored with it: the bonus is not offered again at once.
          if (lobby.wallet.cash !== collected.wallet.cash || lobby.bonus.time !== collected.bonus.time) {
            lost.push(`trial ${trial}: bonus shown with ${collected.wallet.cash} (next at ` +
                      `${collected.bonus.time}), restarted with ${lobby.wallet.cash} (${lobby.bonus.time})`);
          }

          // One round without holds; killed once its settlement is on the screen.
          const settled = await playRound(page);
          await killBrowser(browser);

          ({ page, lobby } = await open(url));
          if (lobby.wallet.cash !== settled.wallet.cash) {
            lost.push(`trial ${trial}: round shown with ${settled.wallet.cash} (from ` +
                      `${collected.wallet.cash} before its stake), restarted with ${lobby.wallet.cash}`);
          }
          assert.deepEqual(page.errors, []);
        });
      }
    } finally {
      server.stop();
    }
    assert.deepEqual(lost, [], `${lost.length} of ${trials * 2} kills lost what was shown`);
  });

  // A copy that IndexedDB refuses (a full disk) is told as a failing disk is: the game's notice
  // (and not the page's, which speaks of a browser that keeps nothing), and no stake is taken
  // until a save is kept again. The settled balance the notice speaks of stays shown, and once
  // IndexedDB takes copies again a DEAL saves it, then plays; a kill then keeps that balance.
  test('a refused copy is told, no stake is taken until a save is kept, then it is', async () => {
    const server = await startServer();
    const notice = (page) => page.evaluate(() => ({
      game: Module.ccall('quintaro_locate', 'string', ['string'], ['CashUnsavedNotice']) !== 'null',
      page: document.getElementById('notice').style.display === 'block',
    }));
    const waitForNotice = (page, shown) => page.waitForFunction(
      (want) => (Module.ccall('quintaro_locate', 'string', ['string'],
                              ['CashUnsavedNotice']) !== 'null') === want,
      { timeout: 30000 }, shown);
    try {
      await onProfile(async (open) => {
        const url = `${server.url}?seed=3`;
        let { browser, page, lobby } = await open(url);
        await collectBonus(page, lobby);
        await tapElement(page, 'ShopCloseButton');
        await waitForState(page, (s) => !s.shop.shown, 'the shop closed');
        const at = await pagePoint(page, ...FIRST_TILE);
        await page.touchscreen.tap(at.x, at.y);
        await waitForState(page, (s) => s.variant.game === 0 && s.playing, 'the first variant');
        await tapAtRest(page, 'DealButton');
        await waitForShown(page, (s, holding) => s.state === holding, 'the deal', HOLDING);

        // The disk fills before the draw: the settlement's copy is refused.
        await page.evaluate(() => {
          window.quintaroPut = IDBObjectStore.prototype.put;
          IDBObjectStore.prototype.put = () => {
            throw new DOMException('the disk is full', 'QuotaExceededError');
          };
        });
        await tapElement(page, 'DealButton');
        const settled = await waitForShown(page, (s, ready) => s.state === ready && s.results.length > 0,
                                           'the round settled', READY, 60000);
        await waitForNotice(page, true);
        assert.deepEqual(await notice(page), { game: true, page: false }, 'one notice: the game\'s');
        assert.equal(await page.evaluate(() => Module.quintaroStorage.state), 'refused');

        // DEAL while copies are refused: no stake, the notice again.
        await tapElement(page, 'OkButton');
        await waitForNotice(page, false);
        await tapElement(page, 'DealButton');
        await waitForNotice(page, true);
        const refusedDeal = await dump(page);
        assert.deepEqual([refusedDeal.state, refusedDeal.wallet.cash], [READY, settled.wallet.cash],
                         'no stake taken');
        assert.deepEqual(await notice(page), { game: true, page: false });

        // Space again: the page's next copy is taken, and the next DEAL saves, then plays.
        await page.evaluate(() => { IDBObjectStore.prototype.put = window.quintaroPut; });
        await page.waitForFunction(() => Module.quintaroStorage.state === 'ready', { timeout: 30000 });
        await tapElement(page, 'OkButton');
        await waitForNotice(page, false);
        await tapElement(page, 'DealButton');
        const dealt = await waitForShown(page, (s, holding) => s.state === holding,
                                         'the deal after the space', HOLDING);
        assert.ok(dealt.wallet.cash < settled.wallet.cash, 'the stake is taken');
        assert.deepEqual(await notice(page), { game: false, page: false });
        assert.deepEqual(page.errors, []);
        await killBrowser(browser);

        // The stake of the play the kill ended comes back: the settled balance that was shown.
        ({ lobby } = await open(url));
        assert.equal(lobby.wallet.cash, settled.wallet.cash);
      });
    } finally {
      server.stop();
    }
  });

  // IndexedDB that cannot be read at a start (here its index refuses the load's key cursor, once)
  // leaves the game to a new player's folder in memory, told by the notice; nothing of that run
  // is written over the stored balance, which the next start finds as it was.
  test('a store that could not be read is never written over', async () => {
    const server = await startServer();
    try {
      await onProfile(async (open) => {
        const url = `${server.url}?seed=4`;
        let { browser, page, lobby } = await open(url);
        const collected = await collectBonus(page, lobby);
        await killBrowser(browser);

        ({ browser, page, lobby } = await open(url, (tab) => tab.evaluateOnNewDocument(() => {
          const openKeyCursor = IDBIndex.prototype.openKeyCursor;
          let refused = false;
          IDBIndex.prototype.openKeyCursor = function (...args) {
            if (refused) return openKeyCursor.apply(this, args);
            refused = true;
            throw new DOMException('the store cannot be read', 'UnknownError');
          };
        })));
        assert.equal(lobby.wallet.cash, 30000, "a new player's balance, in memory");
        assert.equal(await page.$eval('#notice', (n) => n.style.display), 'block');
        await collectBonus(page, lobby);
        await tapElement(page, 'ShopCloseButton');
        await waitForState(page, (s) => !s.shop.shown, 'the shop closed');
        await playRound(page);
        await killBrowser(browser);

        ({ lobby } = await open(url));
        assert.deepEqual([lobby.wallet.cash, lobby.bonus.time],
                         [collected.wallet.cash, collected.bonus.time]);
      });
    } finally {
      server.stop();
    }
  });
});
