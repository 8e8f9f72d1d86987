// From a key to the canvas that shows it, in the page against a bare canvas
// page that draws at the display frame after a key (bench/web/bare.html?keys),
// both open at once, the presses in blocks of ten to one and then the other.
// The key is Right: the ship turns, its 16x16 box at (160, 100) of the
// screen changes in the pass that reads the key. Timed in the page, from the
// keydown event's own time to the end of the putImageData that changes that
// box (read back from the canvas after each one).
//   node bench/web/keys.mjs [PRESSES]
// (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../../tests/frontends/web/harness.mjs';

const presses = Number(process.argv[2] ?? 60);
const server = await serve({ mounts: { '/bench': dirname(fileURLToPath(import.meta.url)) } });

// Before any of the page's own scripts: the keys' times, and each draw that changes the ship's box.
function watch() {
  window.keysAt_ = [];
  window.changesAt_ = [];
  addEventListener('keydown', (e) => window.keysAt_.push(e.timeStamp), true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let last = '';
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (this.canvas.id !== 'screen') return;
    const now = this.getImageData(160, 100, 16, 16).data.join();
    if (now !== last) window.changesAt_.push(performance.now());
    last = now;
  };
}

const browser = await launch();
const quantile = (xs, f) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * f))];
try {
  const open = async (url, ready) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watch);
    await page.goto(url);
    await page.waitForFunction(ready);
    return { page, lat: [], early: 0, missed: 0 };
  };
  const programs = {
    page: await open(`${server.address}?seed=7`, () => window.veltribo?.passes > 10),
    bare: await open(`${server.address}bench/bare.html?keys=1`, () => window.frames_ > 10),
  };
  const press = async (p, counted) => {
    const before = await p.page.evaluate(() => window.changesAt_.length);
    await new Promise((ok) => setTimeout(ok, 120 + Math.random() * 140));
    const [changes, keys] = await p.page.evaluate(() => [window.changesAt_.length, window.keysAt_.length]);
    if (counted && changes !== before) ++p.early;
    await p.page.keyboard.press('ArrowRight');
    try {
      const ms = await p.page.waitForFunction((n, k) => {
        if (window.keysAt_.length <= k) return false;
        const at = window.keysAt_[k];
        const shown = window.changesAt_.slice(n).find((t) => t >= at);
        return shown === undefined ? false : shown - at;
      }, { timeout: 1000, polling: 'raf' }, changes, keys);
      if (counted) p.lat.push(await ms.jsonValue());
    } catch {
      if (counted) ++p.missed;
    }
  };
  for (let block = 0; block < 2 * Math.ceil(presses / 10); ++block) {
    const p = Object.values(programs)[block % 2];
    await p.page.bringToFront();
    await press(p, false);  // the first of a block is not counted (the game's first also takes its card)
    for (let i = 0; i < 10; ++i) await press(p, true);
  }
  const res = {};
  for (const [name, p] of Object.entries(programs)) {
    res[name] = [quantile(p.lat, 0.5), quantile(p.lat, 0.95)];
    console.log(`${name.padEnd(5)} key to canvas, ${p.lat.length} presses: median ${res[name][0].toFixed(2)} ms, ` +
      `p95 ${res[name][1].toFixed(2)} ms, worst ${Math.max(...p.lat).toFixed(2)} ms ` +
      `(changes without a key: ${p.early}, no change: ${p.missed})`);
  }
  console.log(`page minus bare: median ${(res.page[0] - res.bare[0]).toFixed(2)} ms, p95 ${(res.page[1] - res.bare[1]).toFixed(2)} ms ` +
    `(target: at most ${(1000 / 70).toFixed(2)} ms, one pass)`);
} finally {
  await browser.close();
  await server.close();
}
