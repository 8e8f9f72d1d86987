// The page's figures: the size of its code, the time from loading the page
// to its first picture, and from a key to the sound it starts.
//   node bench/web/measure.mjs [LOADS] [SHOTS]   (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
// Runs Debian's chromium headless against the site on 127.0.0.1.
import { sizeLines } from '../../src/frontends/web/site-files.mjs';
import { launch, serve, site } from '../../tests/frontends/web/harness.mjs';

const loads = Number(process.argv[2] ?? 10);
const shots = Number(process.argv[3] ?? 10);

// Sizes: raw, and each file gzipped on its own (as a server would send it), as scripts/web prints them.
for (const line of sizeLines(site)) console.log(line);

const server = await serve();
const browser = await launch();
const address = server.address;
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
  server.close();
}
