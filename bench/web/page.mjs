// Size and speed of the browser build, measured in Debian's chromium (headless) against
// ozzel-scores on loopback: the download (gzip), the first interactive frame, and the
// main-thread time of steady frames of micro-games at their real pace.
//   node bench/web/page.mjs            (OZ_BUILD_DIR: the desktop build with the server,
//                                       default build/release, else build/debug)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(path.join(root, 'tests/web/'))('playwright-core');
const webRoot = path.join(root, 'build/web');
const buildDir = process.env.OZ_BUILD_DIR ||
  [path.join(root, 'build/release'), path.join(root, 'build/debug')]
    .find((d) => fs.existsSync(path.join(d, 'server/ozzel-scores')));

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(webRoot, f)), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
const code = ['ozzel-fiesta.js', 'ozzel-fiesta.wasm', 'oz.js'];
const first = [...code, 'index.html', 'ozzel-fiesta.data', 'fonts/Comfortaa-Bold.ttf',
  'fonts/Comfortaa-Regular.ttf', 'fonts/OzzelCJK-Bold.woff'];
const sum = (fs_) => fs_.reduce((a, f) => a + gz(f), 0);
console.log(`download, gzip: code (JS + wasm) ${kb(sum(code))}; first screen (code, art, fonts) ${kb(sum(first))}`);

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'oz-bench-'));
const server = spawn(path.join(buildDir, 'server/ozzel-scores'), ['--listen', '127.0.0.1:0',
  '--db', path.join(tmp, 'scores.db'), '--web-root', webRoot, '--threads', '1'],
{ stdio: ['ignore', 'pipe', 'inherit'] });
const origin = await new Promise((resolve) => {
  let out = '';
  server.stdout.on('data', (c) => {
    out += c;
    const m = out.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
    if (m) resolve(m[1]);
  });
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage({ viewport: { width: 960, height: 640 } });
    await page.goto(`${origin}/?seed=1&offline=1`);
    await page.waitForFunction(() => window.OZ && OZ.firstFrame, null, { timeout: 30000 });
    firsts.push(await page.evaluate(() => OZ.firstFrame));
    await page.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first interactive frame after navigation: median ${firsts[2].toFixed(0)} ms ` +
    `(${firsts.map((f) => f.toFixed(0)).join(', ')})`);

  const pct = (xs, p) => xs[Math.min(xs.length - 1, Math.floor(p * xs.length))];
  for (const game of [1, 3, 17, 20]) {
    for (const dpr of [1, 2]) {
      const page = await browser.newPage({ viewport: { width: 960, height: 640 }, deviceScaleFactor: dpr });
      await page.goto(`${origin}/?seed=5&offline=1&train=${game}:3&autoplay=1`);
      // Past the training card, into the play, then a few seconds of frames.
      await page.waitForFunction(() => window.OZ && OZ.tick >= 150, null, { timeout: 60000 });
      const made0 = await page.evaluate(() => { OZ.frameMs.length = 0; return OZ.made; });
      await page.waitForTimeout(4000);
      const [frames, made] = await page.evaluate(() => [OZ.frameMs.slice(), OZ.made]);
      const ms = frames.sort((a, b) => a - b);
      console.log(`micro-game ${game}, ${dpr}x: ${ms.length} frames, main thread median ` +
        `${pct(ms, 0.5).toFixed(2)} ms, p95 ${pct(ms, 0.95).toFixed(2)} ms, max ${ms[ms.length - 1].toFixed(2)} ms; ` +
        `${((made - made0) / ms.length).toFixed(1)} pictures or layers made a frame`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
  fs.rmSync(tmp, { recursive: true, force: true });
}
