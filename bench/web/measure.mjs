// The page's figures: the size of its code, the time from loading the page
// to its first picture, and from a key to the sound it starts.
//   node bench/web/measure.mjs [LOADS] [SHOTS]   (after scripts/web and tests/web/run.sh's npm ci)
// Runs Debian's chromium headless against the site on 127.0.0.1.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const puppeteer = createRequire(join(root, 'tests/web/package.json'))('puppeteer-core');
const site = join(root, 'build/web/site');
const loads = Number(process.argv[2] ?? 10);
const shots = Number(process.argv[3] ?? 10);

const code = readdirSync(site).filter((f) => /\.(js|wasm)$/.test(f));
const bytes = code.reduce((n, f) => n + readFileSync(join(site, f)).length, 0);
const gzipped = code.reduce((n, f) => n + gzipSync(readFileSync(join(site, f)), { level: 9 }).length, 0);
console.log(`code (${code.join(', ')}): ${bytes} bytes, ${gzipped} gzipped`);

const server = spawn('node', [join(root, 'src/frontends/web/serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((ok) => server.stdout.once('data', (l) => ok(String(l).match(/http:\S+/)[0])));
const profile = mkdtempSync(join(tmpdir(), 'veltribo-bench-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  // Each load in a fresh context: nothing cached.
  const firsts = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${address}?seed=7`);
    await page.waitForFunction(() => window.veltribo.firstPictureMs !== null);
    firsts.push(await page.evaluate(() => window.veltribo.firstPictureMs));
    await context.close();
  }
  console.log(`first picture after navigation start, ${loads} cold loads: median ${median(firsts).toFixed(0)} ms, ` +
    `worst ${Math.max(...firsts).toFixed(0)} ms`);

  const page = await browser.newPage();
  await page.goto(`${address}?seed=7`);
  await page.waitForFunction(() => window.veltribo.firstPictureMs !== null);
  await page.keyboard.press('Enter');  // the first key starts the sound
  await page.waitForFunction(() => document.getElementById('sound').textContent === '');
  for (let i = 0; i < shots; ++i) {
    await new Promise((ok) => setTimeout(ok, 250 + 37 * (i % 7)));  // energy back; keys off the frame beat
    await page.keyboard.press('ArrowDown');
  }
  await new Promise((ok) => setTimeout(ok, 300));
  const onsets = await page.evaluate(() => window.veltribo.soundLatenciesMs);
  const figure = (name, xs) => console.log(`${name}, ${xs.length} shots: median ${median(xs).toFixed(1)} ms, ` +
    `worst ${Math.max(...xs).toFixed(1)} ms`);
  figure('key to the note\'s first sample in the worklet', onsets.map((o) => o.rendered));
  figure('key to the speaker (plus the output latency the browser reports)', onsets.map((o) => o.heard));
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
