// The browser build in Debian's chromium, headless, served by ozzel-scores --web-root:
// the same seed and autoplay give the desktop headless run's event log byte for byte, and
// the page looks like the desktop's screenshot of the same tick (within a tolerance, as
// the rasterisers differ).
//
// OZ_BUILD_DIR names the desktop build (default build/debug), OZ_WEB_ROOT the page
// (default build/web), CHROMIUM the browser (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { chromium } from 'playwright-core';

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const buildDir = process.env.OZ_BUILD_DIR || path.join(root, 'build/debug');
const webRoot = process.env.OZ_WEB_ROOT || path.join(root, 'build/web');
const gameBin = path.join(buildDir, 'src/app/ozzel-fiesta');
const serverBin = path.join(buildDir, 'server/ozzel-scores');
const browserBin = process.env.CHROMIUM || '/usr/bin/chromium';

let tmp, server, origin, browser;
let serverLog = '';

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(serverBin, ['--listen', '127.0.0.1:0', '--db', path.join(tmp, 'scores.db'),
      '--web-root', webRoot, '--threads', '1', '--hash-cost', 'test'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('ozzel-scores did not start: ' + out)), 20000);
    const seen = (chunk) => {
      out += chunk;
      serverLog += chunk;
      const m = out.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve([child, m[1]]);
      }
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', seen);
    child.on('exit', (code) => reject(new Error(`ozzel-scores exited (${code}): ${out}`)));
  });
}

before(async () => {
  for (const f of [gameBin, serverBin, path.join(webRoot, 'index.html'),
    path.join(webRoot, 'ozzel-fiesta.wasm')])
    assert.ok(fs.existsSync(f), `${f} is missing: build the desktop preset and scripts/build web`);
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'oz-web-'));
  [server, origin] = await startServer();
  browser = await chromium.launch({ executablePath: browserBin, args: ['--no-sandbox'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  if (tmp && !process.env.OZ_KEEP) fs.rmSync(tmp, { recursive: true, force: true });
  else if (tmp) console.log('kept ' + tmp);
});

// Opens the page with the desktop's options as its query, plays `frames` ticks as fast
// as the page allows and hands the page over.
// Offline unless `online`: then the page's score server is its own origin.
async function playPage(query, frames, { online = false, page = null } = {}) {
  page = page || await browser.newPage({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${origin}/?${query}&frames=${frames}&fast=1${online ? '' : '&offline=1'}`);
  await page.waitForFunction((n) => window.OZ && OZ.tick >= n, frames,
    { timeout: 120000, polling: 100 });
  // One more animation frame so the canvas shows the last tick.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.deepEqual(errors, [], 'the page threw');
  return page;
}

async function desktop(args) {
  await run(gameBin, ['--headless', ...args], { timeout: 120000, maxBuffer: 64 << 20 });
}

// The lines that differ first, for a readable failure.
function firstDifference(a, b) {
  const la = a.split('\n'), lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i)
    if (la[i] !== lb[i]) return `line ${i + 1}:\n  page:    ${la[i]}\n  desktop: ${lb[i]}`;
  return '';
}

describe('the same game as the desktop', () => {
  // Micro-game 1 and 3 at level 1, played by the autoplay from the training card to its
  // result and beyond.
  const cases = [
    { name: 'micro-game 1', train: '1:1', seed: 7, frames: 420 },
    { name: 'micro-game 3', train: '3:1', seed: 11, frames: 420 },
    // From the loading screen through the score server's greeting to a game over.
    { name: 'a run online', seed: 3, skill: '0.6', frames: 2600, online: true },
  ];
  for (const c of cases) {
    test(`${c.name}: the event log equals the desktop's`, async () => {
      const train = c.train ? `&train=${c.train}` : '';
      const page = await playPage(`seed=${c.seed}${train}&autoplay=${c.skill || 1}&events=1`,
        c.frames, { online: c.online });
      const got = await page.evaluate(() => OZ.events());
      await page.close();
      // Online, the page's own requests reached ozzel-scores before the desktop's did.
      if (c.online) assert.match(serverLog, /GET \/scoreSave\.php 200/);
      const file = path.join(tmp, 'events.jsonl');
      await desktop(['--seed', String(c.seed), ...(c.train ? ['--train', c.train] : []),
        c.skill ? `--autoplay=${c.skill}` : '--autoplay', '--frames', String(c.frames),
        '--events', file, ...(c.online ? ['--server', origin] : [])]);
      const want = fs.readFileSync(file, 'utf8');
      for (const ev of c.online ? ['"ev":"reply","service":0,"outcome":"ok"', '"ev":"run-end"']
        : ['"ev":"game-start"', '"ev":"result"'])
        assert.ok(want.includes(ev), `the desktop run has no ${ev}: too short?`);
      console.log(`${c.name}: ${want.split('\n').length - 1} lines alike`);
      // The installation id the requests carry is drawn from the system's entropy, not
      // from the seed: it differs from one install to the next.
      const uid = /"uid":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"/g;
      const [g, w] = [got, want].map((t) => t.replace(uid, '"uid":"(this install)"'));
      assert.ok(g === w, 'the logs differ at ' + firstDifference(g, w));
    });
  }
});

describe('the page looks like the desktop', () => {
  // Mean difference of all channels, 0..1, of two PNGs of the same size, decoded by the
  // browser itself.
  async function meanDifference(page, pngA, pngB) {
    return page.evaluate(async ([a, b]) => {
      const load = (data) => new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = reject;
        img.src = 'data:image/png;base64,' + data;
      });
      const pixels = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        return ctx.getImageData(0, 0, img.width, img.height).data;
      };
      const [ia, ib] = [await load(a), await load(b)];
      if (ia.width !== ib.width || ia.height !== ib.height) return 1;
      const pa = pixels(ia), pb = pixels(ib);
      let sum = 0;
      for (let i = 0; i < pa.length; i += 4)
        sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
      return sum / (pa.length / 4 * 3 * 255);
    }, [pngA.toString('base64'), pngB.toString('base64')]);
  }

  const shots = [
    { name: 'the loading screen', query: 'seed=1', args: ['--seed', '1'], frames: 45 },
    { name: "micro-game 3's play", query: 'seed=11&train=3:1&autoplay=1',
      args: ['--seed', '11', '--train', '3:1', '--autoplay'], frames: 150 },
    // Balloons recoloured by colour-matrix filters.
    { name: "micro-game 17's balloons", query: 'seed=5&train=17:3&autoplay=1',
      args: ['--seed', '5', '--train', '17:3', '--autoplay'], frames: 200 },
  ];
  for (const s of shots) {
    test(s.name, async () => {
      const page = await playPage(s.query, s.frames);
      const got = await page.screenshot({ clip: { x: 0, y: 0, width: 960, height: 640 } });
      fs.writeFileSync(path.join(tmp, 'page.png'), got);
      const file = path.join(tmp, 'desktop.png');
      await desktop([...s.args, '--frames', String(s.frames), '--screenshot', file]);
      const diff = await meanDifference(page, got, fs.readFileSync(file));
      await page.close();
      console.log(`${s.name}: mean difference ${diff.toFixed(4)}`);
      // Antialiasing and text rasterising differ a little; a wrong scene differs a lot.
      assert.ok(diff < 0.03, `mean difference ${diff.toFixed(4)} from the desktop's screenshot`);
    });
  }
});

describe("the page's platform", () => {
  test('the save is the desktop record, in localStorage, kept across reloads', async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 640 } });
    const page = await context.newPage();
    await playPage('seed=3&autoplay=0.6', 300, { page });
    const record = () => page.evaluate(() => JSON.parse(localStorage.getItem('ozzelFiesta36')));
    const first = await record();
    const dir = path.join(tmp, 'save');
    await desktop(['--seed', '3', '--autoplay=0.6', '--frames', '300', '--data-dir', dir]);
    const want = JSON.parse(fs.readFileSync(path.join(dir, 'ozzelFiesta36.json'), 'utf8'));
    // The installation id is drawn from the system's entropy: the rest is the seed's.
    assert.match(first.UID, /^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$/);
    assert.deepEqual({ ...first, UID: '' }, { ...want, UID: '' });
    // A second visit reads the record: the same installation, its progress kept.
    await playPage('seed=4&autoplay=0.6', 300, { page });
    const second = await record();
    assert.equal(second.UID, first.UID);
    await context.close();
  });

  // A person's first tap on the loading screen's play button, with the mouse and with a
  // finger: the game goes on, and its sound starts with that tap, not before.
  for (const input of ['mouse', 'touch']) {
    test(`the first ${input} tap plays, and starts the sound`, async () => {
      const touch = input === 'touch';
      const context = await browser.newContext({ viewport: { width: 960, height: 640 },
        hasTouch: touch, isMobile: touch });
      const page = await context.newPage();
      await page.goto(`${origin}/?seed=1&offline=1&events=1`);
      await page.waitForFunction(() => window.OZ && OZ.tick >= 80, null, { timeout: 60000 });
      assert.equal(await page.evaluate(() => OZ.played), 0);
      if (touch) await page.touchscreen.tap(480, 440);
      else await page.mouse.click(480, 440);
      await page.waitForFunction(() => OZ.audio && OZ.audio.state === 'running' && OZ.played > 0,
        null, { timeout: 20000 });
      await page.waitForFunction(() => /"ev":"screen","label":"(?!loading)/.test(OZ.events()),
        null, { timeout: 20000 });
      await context.close();
    });
  }

  test('a hidden page stops its music and tells the game; shown again, both go on', async () => {
    const page = await browser.newPage({ viewport: { width: 960, height: 640 } });
    await page.goto(`${origin}/?seed=1&offline=1&events=1`);
    await page.waitForFunction(() => window.OZ && OZ.tick >= 80, null, { timeout: 60000 });
    await page.mouse.click(480, 440);
    await page.waitForFunction(() => OZ.music && !OZ.music.paused && OZ.music.volume > 0, null,
      { timeout: 20000 });
    const show = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await show(true);
    // The game's own answer to losing the focus: the music's volume to nothing.
    await page.waitForFunction(() => OZ.music.paused && OZ.music.volume === 0, null,
      { timeout: 10000 });
    await show(false);
    await page.waitForFunction(() => !OZ.music.paused && OZ.music.volume > 0, null,
      { timeout: 10000 });
    await page.close();
  });
});

// Pages played in real time, as a person plays them (not ?fast=1: videos and the
// keyboard follow the wall clock).
async function livePage(query, { context = null, before = null } = {}) {
  const page = context ? await context.newPage()
    : await browser.newPage({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (before) await before(page);
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => window.OZ && OZ.tick >= 1, null, { timeout: 60000 });
  page.errors = errors;
  return page;
}

// The box where a named view shows, once it shows.
async function whereShown(page, name, timeout = 30000) {
  const h = await page.waitForFunction((n) => OZ.where(n), name, { timeout, polling: 50 });
  return h.jsonValue();
}

// Taps a named view (again, should a tap come while it is not yet listening) until `done`
// holds in the page.
async function tapUntil(page, name, done, arg) {
  const until = Date.now() + 30000;
  for (;;) {
    const [x, y, w, h] = await whereShown(page, name);
    await page.mouse.click(x + w / 2, y + h / 2);
    try {
      await page.waitForFunction(done, arg, { timeout: 2000, polling: 50 });
      return;
    } catch (e) {
      if (Date.now() > until) throw new Error(`tapping ${name} did not lead on: ${e.message}`);
    }
  }
}

const screenIs = (label) => (l) => new RegExp(`"ev":"screen","label":"${l}"`).test(OZ.events());

describe('tutorial videos', () => {
  test("the help panel's video plays: its box changes from one second to the next", async () => {
    const page = await livePage('seed=7&train=1:1&offline=1&events=1');
    const box = await whereShown(page, 'video', 60000);
    // A frame or two for the first picture to be drawn.
    await page.waitForTimeout(200);
    const clip = { x: Math.ceil(box[0]) + 2, y: Math.ceil(box[1]) + 2,
      width: Math.floor(box[2]) - 4, height: Math.floor(box[3]) - 4 };
    assert.ok(clip.width > 40 && clip.height > 40, `the video box is ${JSON.stringify(box)}`);
    const first = await page.screenshot({ clip });
    await page.waitForTimeout(1000);
    const second = await page.screenshot({ clip });
    assert.ok(!first.equals(second), 'the video box shows the same picture 1 s later');
    // And it is the video's picture, not an empty box: the element has frames.
    assert.ok(await page.evaluate(() => [...OZ.videos.values()].some((v) => v.el.readyState >= 2)));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a missing video leaves the panel without a picture, and the game goes on', async () => {
    const page = await livePage('seed=7&train=1:1&offline=1&events=1', {
      before: (p) => p.route('**/videos/**', (r) => r.fulfill({ status: 404, body: '' })),
    });
    // The panel is up (its pass button shows), long enough for a video to have begun.
    await whereShown(page, 'bt_pass', 60000);
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => OZ.where('video')), null);
    await tapUntil(page, 'bt_pass', () => /"ev":"play"/.test(OZ.events()));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('forms and the score server', () => {
  const name = 'Webfish' + (Date.now() % 100000);
  const password = 'kelp-forest-42';

  // From the loading screen to the sign-in choice, then the form behind `button`, filled
  // in with the keyboard: the name typed key by key, the password pasted.
  async function signIn(button) {
    const context = await browser.newContext({ viewport: { width: 960, height: 640 },
      permissions: ['clipboard-read', 'clipboard-write'] });
    const page = await livePage('seed=1&events=1', { context });
    await page.waitForFunction(() => OZ.tick >= 80, null, { timeout: 60000 });
    await page.mouse.click(480, 440);
    await tapUntil(page, 'en', screenIs('pseudo'), 'pseudo');
    await tapUntil(page, button, () => OZ.where('pseudo_txt') !== null);
    await tapUntil(page, 'pseudo_txt', () => document.activeElement === OZ.typing);
    await page.keyboard.type(name, { delay: 20 });
    await page.keyboard.press('Tab');
    await page.evaluate((p) => navigator.clipboard.writeText(p), password);
    await page.keyboard.press('Control+V');
    await page.keyboard.press('Enter');
    await page.waitForFunction(screenIs('intro'), 'intro', { timeout: 20000 });
    // Nothing typed went astray: no field holds the keyboard now.
    assert.equal(await page.evaluate(() => document.activeElement === OZ.typing), false);
    const record = await page.evaluate(() => JSON.parse(localStorage.getItem('ozzelFiesta36')));
    assert.equal(record.pseudo, name);
    assert.ok(!JSON.stringify(record).includes(password), 'the password is in the save');
    assert.deepEqual(page.errors, []);
    const events = await page.evaluate(() => OZ.events());
    await context.close();
    return events;
  }

  test('an account made on the creation form, then signed in to on the login form', async () => {
    const made = await signIn('bt_creat');
    assert.match(made, /"ev":"reply","service":3,"outcome":"ok"/);
    const logged = await signIn('bt_log');
    assert.match(logged, /"ev":"reply","service":2,"outcome":"ok"/);
  });

  test("the autoplay's run to game over with that account reaches the server's table", async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 640 } });
    // The account is handed to the page before it starts, never in its address.
    await context.addInitScript(([n, p]) => { window.ozAutoplayAccount = { name: n, password: p }; },
      [name, password]);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${origin}/?seed=3&autoplay=0.6&events=1&fast=1&frames=20000`);
    const h = await page.waitForFunction(() => {
      const m = /"ev":"run-end",[^\n]*"score":([0-9.]+)/.exec(window.OZ && OZ.events ? OZ.events() : '');
      return m && Number(m[1]);
    }, null, { timeout: 120000, polling: 200 });
    const score = await h.jsonValue();
    assert.ok(score > 0, 'the run scored nothing: nothing to send');
    const events = await page.evaluate(() => OZ.events());
    assert.match(events, /"ev":"reply","service":2,"outcome":"ok"/, 'the autoplay did not sign in');
    assert.doesNotMatch(page.url(), new RegExp(password));
    assert.deepEqual(errors, []);
    await context.close();
    // The server's own table (service 4) lists the account with that score.
    let table = '';
    for (let i = 0; i < 50 && !table.includes(`${name},${score},`); ++i) {
      const r = await fetch(`${origin}/scoreSave.php?service=4&mode=global&pseudo=${name}`);
      table = await r.text();
      if (!table.includes(`${name},${score},`)) await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(table.includes(`${name},${score},`), `service 4 says ${table}`);
  });
});
