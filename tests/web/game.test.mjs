// The browser build played as a phone would: touch on a 390 × 844 viewport in Debian's
// chromium, with the game's state read through the page bridge (the desktop `dump`'s JSON).
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  dump, launchBrowser, pagePoint, phone, phonePage, scrollLobby, site, startServer, swipe, tapElement, waitForState,
  waitForStorage, locate, centre, frames, evaluateWithoutGesture, toggleHint, waitForRest, waitForGone, tapAtRest,
  waitForLobbyAtRest,
} from './harness.mjs';

const shots = path.join(site, 'screenshots');
mkdirSync(shots, { recursive: true });

// A virtual point of the first row shown: inside its tiles on the reference screen (190 to 370)
// and on a tall phone, whose list reaches higher (290 to 470 at 390 x 844).
const FIRST_TILE = [-146, 340];  // the first variant tile (jacks or better)
const READY = 0;                 // the table's state values: ready for a deal, holding
const HOLDING = 1;
const DEALING = -1;

async function openLobby(page, query = '?seed=5') {
  await page.goto(page.server.url + query);
  return waitForState(page, (s) => s.variant.game === -1 && s.texts.lobby_cash, 'the lobby');
}

// The free bonus is ready for a new player; at a table it asks a few seconds after arriving, in
// a dialog over the cards. Collected in the lobby's shop first, it cannot interrupt a round.
async function collectBonus(page) {
  const before = await dump(page);
  await tapElement(page, 'LobbyBonusButton');  // opens the coin shop, which holds the bonus
  // Green only once the bonus is due: a grey button (the countdown) takes no tap.
  await waitForState(page, (s) => s.shop.shown && s.bonus.available, 'the shop with the bonus');
  await tapAtRest(page, 'ShopBonusButton');
  await waitForState(page, (s) => !s.bonus.available && s.wallet.cash > before.wallet.cash,
                     'the bonus collected');
  await tapAtRest(page, 'ShopCloseButton');
  // Over the lobby the shop goes once the leaving ad has been asked for ("Loading..." till then).
  await waitForState(page, (s) => !s.shop.shown && !s.shop.loading, 'the shop closed');
  await waitForRest(page, 'LobbyBonusButton');
  return dump(page);
}

async function enterFirstVariant(page) {
  // The list glides into place first; a tap on a tile still moving is a drag, not a press.
  await waitForLobbyAtRest(page);
  const at = await pagePoint(page, ...FIRST_TILE);
  await page.touchscreen.tap(at.x, at.y);
  return waitForState(page, (s) => s.variant.game === 0 && s.playing, 'the first variant');
}

async function chooseHands(page, hands) {
  await tapAtRest(page, 'HandButton');
  await tapAtRest(page, `Hand_${hands}`);
  return waitForState(page, (s) => s.wallet.hand === hands, `${hands} hands`);
}

// Deals, holds card 1 by a tap and cards 3 and 4 by one swipe, draws; returns both states.
async function playHoldingThree(page) {
  await tapElement(page, 'DealButton');
  const dealt = await waitForState(page, (s) => s.state === HOLDING, 'the deal');
  await tapAtRest(page, 'Card1');
  await waitForState(page, (s) => s.held[0], 'card 1 held');
  const from = centre(await waitForRest(page, 'Card3'));
  const to = centre(await waitForRest(page, 'Card4'));
  await swipe(page, from, to);
  await waitForState(page, (s) => s.held.join() === 'true,false,true,true,false', 'cards 1, 3, 4 held');
  await tapElement(page, 'DealButton');
  const drawn = await waitForState(page, (s) => s.state === READY && s.results.length > 0,
                                   'the draw', 60000);
  return { dealt, drawn };
}

// Each test has a server and a browser of its own: fresh storage, no service worker yet, and a
// network it may cut. Pages of `browser.phone()` know their server.
async function withBrowser(run, browserArgs = []) {
  const server = await startServer();
  const browser = await launchBrowser(browserArgs);
  browser.phone = async () => Object.assign(await phonePage(browser), { server });
  try {
    await run(browser, server);
  } finally {
    await browser.close();
    server.stop();
  }
}

describe('a phone in the browser', () => {
  test('plays a 10-hand round by touch and keeps the cash through a reload and offline',
       () => withBrowser(async (browser, server) => {
    const page = await browser.phone();
    const lobby = await openLobby(page);
    assert.equal(lobby.wallet.cash, 30000, 'a new player starts with $300.00');
    await waitForLobbyAtRest(page);  // the tiles' list, slid into place
    await page.screenshot({ path: path.join(shots, 'lobby-390x844.png') });

    // The canvas fills the viewport at the device pixel ratio, and the page cannot scroll.
    const fit = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return { w: canvas.width, h: canvas.height, css: canvas.getBoundingClientRect().width,
               scroll: document.documentElement.scrollHeight - innerHeight };
    });
    assert.deepEqual([fit.w, fit.h, fit.css, fit.scroll], [1170, 2532, 390, 0]);

    const start = await collectBonus(page);
    await enterFirstVariant(page);
    await chooseHands(page, 10);
    const { dealt, drawn } = await playHoldingThree(page);

    // The main hand is the first of the hands: held cards stay, the others are replaced.
    const before5 = dealt.cards[0];
    const after5 = drawn.cards[0];
    assert.equal(before5.length, 5, JSON.stringify(dealt.cards));
    for (const held of [0, 2, 3]) assert.equal(after5[held], before5[held], `card ${held + 1} held`);
    for (const free of [1, 4]) assert.notEqual(after5[free], before5[free], `card ${free + 1} drawn`);
    assert.equal(drawn.results.length, 10, 'ten hands settled');
    const stake = drawn.wallet.bet * drawn.wallet.hand * drawn.wallet.denom;
    assert.equal(drawn.wallet.cash, start.wallet.cash - stake + drawn.win * drawn.wallet.denom,
                 JSON.stringify(drawn.wallet) + ' win ' + drawn.win);
    await waitForRest(page, 'DealButton');
    await page.screenshot({ path: path.join(shots, 'table-10-hands-390x844.png') });

    // A reload starts from IndexedDB with the same balance.
    await waitForStorage(page);
    await page.reload();
    const reloaded = await waitForState(page, (s) => s.texts.lobby_cash, 'the lobby after reload');
    assert.equal(reloaded.wallet.cash, drawn.wallet.cash);

    // With the server gone the service worker starts the game, balance and all.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    server.stop();
    await page.setOfflineMode(true);
    const cut = await page.evaluate(() => fetch('/no-such-file.txt').then(() => 'reached', () => 'cut'));
    assert.equal(cut, 'cut', 'nothing answers but the cache');
    await page.reload();
    const offline = await waitForState(page, (s) => s.texts.lobby_cash, 'the lobby offline');
    assert.equal(offline.wallet.cash, drawn.wallet.cash);
    await enterFirstVariant(page);
    await page.setOfflineMode(false);
    assert.deepEqual(page.errors, []);
  }));

  test('a damaged cash file is moved aside and the backup balance restored',
       () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    await collectBonus(page);
    await enterFirstVariant(page);
    // One round without holds: the settlement saves the balance to the file and its backup.
    await tapElement(page, 'DealButton');
    await waitForState(page, (s) => s.state === HOLDING, 'the deal');
    await tapElement(page, 'DealButton');
    const played = await waitForState(page, (s) => s.state === READY && s.results.length > 0,
                                      'the draw', 60000);
    assert.notEqual(played.wallet.cash, 30000, 'not the default balance');
    await waitForStorage(page);

    const garbage = 'not a cash file';
    await page.evaluate((text) => {
      Module.FS.writeFile('/data/playerinfolong.dat', text);
      Module.quintaroPersist();
    }, garbage);
    await waitForStorage(page);
    await page.reload();
    const recovered = await waitForState(page, (s) => s.texts.lobby_cash, 'the lobby');
    assert.equal(recovered.wallet.cash, played.wallet.cash, 'the backup preference holds it');
    const files = await page.evaluate(() => ({
      names: Module.FS.readdir('/data'),
      aside: Module.FS.readFile('/data/playerinfolong.dat.bad-1', { encoding: 'utf8' }),
    }));
    assert.equal(files.aside, garbage, 'kept, not deleted');
    assert.ok(files.names.includes('playerinfolong.dat'), 'rewritten from the backup');
    assert.ok(page.logs.some((line) => line.includes('cannot be read')), page.logs.join('\n'));
  }));

  test('the idle lobby draws nothing', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await page.evaluateOnNewDocument(() => {
      window.quintaroDraws = 0;
      for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
        for (const name of ['drawArrays', 'drawElements', 'clear']) {
          const original = proto[name];
          proto[name] = function (...args) { window.quintaroDraws++; return original.apply(this, args); };
        }
      }
    });
    await openLobby(page);
    await page.waitForFunction(() => window.quintaroDraws > 0);
    // The lobby's opening settles: the list at rest, then ten frames in a row without a draw.
    await waitForLobbyAtRest(page);
    await page.waitForFunction(() => new Promise((resolve) => {
      const start = window.quintaroDraws;
      let left = 10;
      const step = () => (window.quintaroDraws !== start ? resolve(false)
        : --left <= 0 ? resolve(true) : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), { timeout: 30000, polling: 'raf' });
    const before = await page.evaluate(() => window.quintaroDraws);
    await frames(page, 120);
    const idle = await page.evaluate(() => window.quintaroDraws);
    assert.equal(idle - before, 0, 'no GL draw in 120 idle frames');
  }));
});

describe("the browser's own services", () => {
  // No store: the rows say so and BUY answers with a dialog. The free-coins button opens the
  // game's coin break, which pays only after its countdown.
  test('the shop without a store and the coin break', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    await tapElement(page, 'LobbyPlusButton');
    const shop = await waitForState(page, (s) => s.shop.shown && !s.shop.store_initialized,
                                    'the shop');
    await waitForRest(page, 'PackRow4');
    assert.deepEqual(shop.shop.rows.map((row) => row.price), Array(6).fill('N/A'));
    await page.screenshot({ path: path.join(shots, 'shop-without-store-390x844.png') });

    await tapElement(page, 'PackRow4');
    await waitForRest(page, 'Dialog');
    await page.screenshot({ path: path.join(shots, 'shop-buy-without-store-390x844.png') });
    await tapAtRest(page, 'OkButton');
    await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                  ['Dialog']) === 'null');
    const cash = (await dump(page)).wallet.cash;

    // Closed early: nothing, not even the reward's dialog.
    await tapAtRest(page, 'FreeCoinsVideoButton');
    await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                  ['CoinBreak']) !== 'null');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await page.screenshot({ path: path.join(shots, 'coin-break-390x844.png') });
    assert.equal(await locate(page, 'CoinBreakCollect'), null, 'not before its countdown');
    await tapElement(page, 'CoinBreakClose');
    await waitForGone(page, 'CoinBreak');
    await waitForRest(page, 'FreeCoinsVideoButton');  // and a few frames for a dialog to come
    assert.equal(await locate(page, 'CoinBreak'), null);
    assert.equal(await locate(page, 'OkButton'), null, 'no reward dialog');
    assert.equal((await dump(page)).wallet.cash, cash);

    // Watched to its end: the reward's dialog, and its OK pays.
    const started = Date.now();
    await tapElement(page, 'FreeCoinsVideoButton');
    await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                  ['CoinBreakCollect']) !== 'null',
                               { timeout: 60000 });
    assert.ok(Date.now() - started >= 4500, `the countdown ran ${Date.now() - started} ms`);
    await waitForRest(page, 'CoinBreakCollect');
    await page.screenshot({ path: path.join(shots, 'coin-break-done-390x844.png') });
    await tapAtRest(page, 'CoinBreakCollect');
    await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                  ['OkButton']) !== 'null');
    assert.equal((await dump(page)).wallet.cash, cash, 'paid at OK, not before');
    await tapElement(page, 'OkButton');
    await waitForState(page, (s) => s.wallet.cash === cash + 50, 'the 50 coins');
    assert.deepEqual(page.errors, []);
  }));

  // No banner in a browser, so no band is kept for one: the bottom buttons sit closer to the
  // screen's edge than a banner's height (90 CSS pixels on a phone) on the lobby and the table.
  // And the odds come at once: the RETURN line of a two-joker deck (the largest) within a
  // generous bound here (it is known ahead, so it is in the frame that enters the table);
  // scripts/web --measure has the figures.
  test('no empty banner band, and the RETURN line soon after entering a table',
       () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    const height = phone.height;
    const lobbyGap = height - (await locate(page, 'LobbyBonusButton')).y -
                     (await locate(page, 'LobbyBonusButton')).h;
    assert.ok(lobbyGap < 60, `${lobbyGap} CSS px under the lobby's buttons`);
    await collectBonus(page);
    await scrollLobby(page, 6);  // double joker poker's row, the seventh
    const tile = await pagePoint(page, ...FIRST_TILE);
    const tapped = Date.now();
    await page.touchscreen.tap(tile.x, tile.y);
    await waitForState(page, (s) => s.variant.name === 'double_joker_poker', 'the table');
    await page.waitForFunction(() => Module.ccall('quintaro_locate', 'string', ['string'],
                                                  ['ReturnText']) !== 'null',
                               { timeout: 20000, polling: 50 });
    const delay = Date.now() - tapped;
    assert.ok(delay < 2000, `RETURN after ${delay} ms`);
    const deal = await locate(page, 'DealButton');
    const tableGap = height - deal.y - deal.h;
    assert.ok(tableGap < 60, `${tableGap} CSS px under the table's buttons`);
  }));
});

describe('odds at once', () => {
  // With the hint on, a deal tapped as soon as a two-joker table (the largest deck) is in, while
  // the variant's table is still being built, shows the best hold soon after its cards: within a
  // generous bound here; scripts/web --measure has the figures.
  test('the first hint comes soon after the deal', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    await collectBonus(page);  // its dialog would cover the table
    await toggleHint(page);
    await waitForState(page, (s) => s.odds.hint, 'the hint on');
    await scrollLobby(page, 6);  // double joker poker's row, the seventh
    const tile = await pagePoint(page, ...FIRST_TILE);
    await page.touchscreen.tap(tile.x, tile.y);
    await waitForState(page, (s) => s.variant.name === 'double_joker_poker' && s.playing,
                       'the table');
    const tapped = Date.now();
    await tapElement(page, 'DealButton');
    await waitForState(page, (s) => s.state === HOLDING, 'the deal');
    await page.waitForFunction(() => ['HintMark', 'StrategyBoard'].some(
      (name) => Module.ccall('quintaro_locate', 'string', ['string'], [name]) !== 'null'),
                               { timeout: 20000, polling: 50 });
    const delay = Date.now() - tapped;
    assert.ok(delay < 3000, `hint ${delay} ms after the deal's tap`);
    assert.equal((await dump(page)).state, HOLDING, 'shown while the cards can be held');
    assert.deepEqual(page.errors, []);
  }));
});

describe('installing', () => {
  // Where the browser offers installing (its beforeinstallprompt event, sent here by the test so
  // that it comes for sure), INSTALL GAME shows over the bare lobby only, and a tap on it opens
  // the browser's own prompt. The installed game opens standalone at the page, that is the lobby.
  test('the install button shows over the lobby and opens the prompt',
       () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    const shown = () => page.$eval('#install', (box) => box.style.display === 'flex');
    await page.evaluate(() => {
      const prompt = () => { window.quintaroPrompted = true; return Promise.resolve(); };
      const accepted = () => Promise.resolve({ outcome: 'accepted' });
      // Chromium may send its own event too (the page is installable), which then replaces the
      // test's: its prompt is the same stand-in.
      if (window.BeforeInstallPromptEvent) {
        const own = window.BeforeInstallPromptEvent.prototype;
        Object.defineProperty(own, 'prompt', { value: prompt, configurable: true });
        Object.defineProperty(own, 'userChoice', { get: accepted, configurable: true });
      }
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = prompt;
      offer.userChoice = accepted();
      window.dispatchEvent(offer);
    });
    await page.waitForFunction(() => document.getElementById('install').style.display === 'flex');
    await collectBonus(page);  // the shop over the lobby hides it meanwhile
    await enterFirstVariant(page);
    await frames(page, 2);
    assert.equal(await shown(), false, 'not over a table, from its first frames');
    await tapElement(page, 'MoreGamesButton');  // back to the lobby
    await waitForState(page, (s) => !s.playing, 'the lobby');
    await page.waitForFunction(() => document.getElementById('install').style.display === 'flex');
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.equal(manifest.display, 'standalone');
    assert.equal(new URL(manifest.start_url, page.url()).pathname, new URL(page.url()).pathname);
    await page.click('#install-button');
    // The click's handler may run after the click's own round trip has returned.
    await page.waitForFunction(() => window.quintaroPrompted === true, { timeout: 5000 });
    assert.equal(await shown(), false, 'a prompt is offered once');
  }));
});

describe('fit and life cycle', () => {
  // Phones of three sizes and a tablet: the canvas fills the viewport at the device pixel ratio
  // and a tap lands on what is drawn under it (the lobby's first tile opens its variant).
  test('fills every phone size sharp, and taps land where they are drawn',
       () => withBrowser(async (browser) => {
    const sizes = [
      { width: 360, height: 800, deviceScaleFactor: 3 },
      { width: 390, height: 844, deviceScaleFactor: 3 },
      { width: 412, height: 915, deviceScaleFactor: 2.625 },
      { width: 820, height: 1180, deviceScaleFactor: 2 },
    ];
    for (const size of sizes) {
      const page = await browser.phone();
      await page.setViewport({ ...size, isMobile: true, hasTouch: true });
      await openLobby(page);
      const fit = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return { w: canvas.width, h: canvas.height, box: [box.width, box.height],
                 scroll: [document.documentElement.scrollWidth - innerWidth,
                          document.documentElement.scrollHeight - innerHeight] };
      });
      const label = `${size.width}x${size.height}`;
      assert.deepEqual(fit.box, [size.width, size.height], label);
      assert.deepEqual([fit.w, fit.h], [Math.floor(size.width * size.deviceScaleFactor),
                                        Math.floor(size.height * size.deviceScaleFactor)], label);
      assert.deepEqual(fit.scroll, [0, 0], label);
      await enterFirstVariant(page);
      await page.close();
    }
  }));

  // Opened with ?frame-stats=FILE, the page measures its frames as a window does, and the bridge
  // hands out the summary line's figures; a page opened without it measures nothing.
  test('records its frame statistics like a window', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    const stats = () => page.evaluate(() => JSON.parse(Module.ccall('quintaro_frame_stats',
                                                                    'string', [], [])));
    const waitForStats = async (test, what) => {
      const end = Date.now() + 30000;
      let last = null;
      while (Date.now() < end) {
        last = await stats();
        if (last && test(last)) return last;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)}`);
    };
    await openLobby(page);
    assert.equal(await stats(), null, 'nothing measured without the option');
    await openLobby(page, '?seed=5&frame-stats=/tmp/frames.txt');
    const first = await waitForStats((s) => s.frames >= 1 && s.first_frame_ms > 0,
                                     'the first frame shown');
    await enterFirstVariant(page);
    const later = await waitForStats((s) => s.frames > first.frames, 'more frames');
    assert.equal(later.first_frame_ms, first.first_frame_ms, 'the first frame stays the first');
    assert.ok(later.median_ms > 0 && later.median_ms <= later.p99_ms &&
              later.p99_ms <= later.max_ms, JSON.stringify(later));
    assert.ok(later.max_frame >= 1 && later.max_frame <= later.frames, JSON.stringify(later));
  }));

  test('a hidden page pauses the game and showing it resumes', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    await collectBonus(page);
    await enterFirstVariant(page);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                           get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    // Dealing takes several frames; hidden in the middle, it must not move on.
    await tapElement(page, 'DealButton');
    await waitForState(page, (s) => s.state === DEALING, 'the deal under way');
    await setHidden(true);
    const hidden = await dump(page);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const later = await dump(page);
    assert.equal(hidden.state, DEALING, 'still dealing when hidden');
    assert.deepEqual(later, hidden, 'nothing moved while hidden');
    await setHidden(false);
    await waitForState(page, (s) => s.state === HOLDING, 'the deal after showing the page');
  }));
});

describe('a laptop', () => {
  // SDL hears the page's keys as the window's: the same keys, the same controls.
  test('plays a round by keys only, and leaving the page pauses it', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    await openLobby(page);
    await collectBonus(page);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await waitForState(page, (s) => s.variant.game === 0 && s.playing, 'the first variant by keys');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.state === HOLDING, 'the deal by Space');
    await page.keyboard.press('Digit1');
    await page.keyboard.press('Enter');
    await waitForState(page, (s) => s.state === READY && s.results.length > 0, 'the draw by Enter',
                       60000);
    await page.keyboard.press('Escape');
    await waitForState(page, (s) => !s.playing, 'back to the lobby by Escape');
    // The lobby's cover stays while the leaving ad is asked for; a key reaches the tiles after.
    await waitForState(page, (s) => !s.ads.interstitial_showing, 'the leaving ad done');
    await page.waitForFunction(() => Module.ccall('quintaro_at_lobby', 'number', [], []) === 1,
                               { timeout: 30000, polling: 'raf' });
    await page.keyboard.press('Enter');
    await waitForState(page, (s) => s.playing, 'the highlighted tile again by Enter');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.state === DEALING, 'a deal under way');
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    const hidden = await dump(page);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.deepEqual(await dump(page), hidden, 'nothing moved after the page was left');
  }));
});

describe('sound', () => {
  // As on phones: audio may start only inside a user gesture (headless chromium allows it always
  // unless told otherwise).
  test('the first tap unlocks the audio', () => withBrowser(async (browser) => {
    const page = await browser.phone();
    const read = (expression) => evaluateWithoutGesture(page, expression);
    await page.goto(page.server.url + '?seed=5');
    const lobby = `typeof Module !== 'undefined' && Module.calledRun &&
                   JSON.parse(Module.ccall('quintaro_dump', 'string', [], [])).texts.lobby_cash`;
    for (const end = Date.now() + 30000; Date.now() < end && !(await read(lobby));) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const audio = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
    assert.equal(await read(audio), 'suspended', 'no sound before a gesture');
    const empty = JSON.parse(await read(
      `Module.ccall('quintaro_page_point', 'string', ['number', 'number'], [0, -450])`));
    await page.touchscreen.tap(empty.x, empty.y);  // below the lobby's buttons: taps nothing
    let state = await read(audio);
    for (const end = Date.now() + 30000; Date.now() < end && state !== 'running';) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      state = await read(audio);
    }
    assert.equal(state, 'running', 'the tap started the sound');
    assert.equal((await dump(page)).variant.game, -1, 'the tap itself did nothing in the game');
  }, ['--autoplay-policy=document-user-activation-required']));
});

describe('a browser without storage', () => {
  test('says so once and plays with the balance in memory', () => withBrowser(async (browser) => {
      const page = await browser.phone();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { value: undefined });
      });
      await openLobby(page);
      const notice = await page.$eval('#notice', (n) => ({ shown: n.style.display, text: n.textContent }));
      assert.equal(notice.shown, 'block');
      assert.match(notice.text, /cannot be saved/);
      const collected = await collectBonus(page);
      await enterFirstVariant(page);
      await tapElement(page, 'DealButton');
      const dealt = await waitForState(page, (s) => s.state === HOLDING, 'the deal');
      assert.ok(dealt.wallet.cash < collected.wallet.cash, 'the stake is paid from memory');
      const storage = await page.evaluate(() => Module.quintaroStorage.state);
      assert.equal(storage, 'unavailable');
      assert.deepEqual(page.errors, []);
  }));
});
