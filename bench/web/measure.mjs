// The page's figures: the size of its code, the time from loading the page
// to its first picture, from a key to the sound it starts, and the CPU of
// the page in flight against a bare canvas page (bench/web/bare.html)
// measured at the same time; then the CPU of the page with each look
// (look=) against the bare page, all at the same time.
//   node bench/web/measure.mjs [LOADS] [SHOTS] [SECONDS] [ROUNDS] [LOOK_ROUNDS]
// (LOADS and SHOTS 0 leave out the first picture and the sound; ROUNDS 0 the page's CPU.)
// (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
// Runs Debian's chromium headless against the site on 127.0.0.1.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sizeLines } from '../../src/frontends/web/site-files.mjs';
import { launch, serve, site } from '../../tests/frontends/web/harness.mjs';
import { shotOnsets } from './shots.mjs';

const loads = Number(process.argv[2] ?? 10);
const shots = Number(process.argv[3] ?? 10);
const seconds = Number(process.argv[4] ?? 15);
const rounds = Number(process.argv[5] ?? 10);
const lookRounds = Number(process.argv[6] ?? 5);

// Sizes: raw, and each file gzipped on its own (as a server would send it), as scripts/web prints them.
for (const line of sizeLines(site)) console.log(line);

// The flight the CPU is taken over: the engine on, a turn now and then, from
// a key script, so the card of the controls goes at the first key and no
// key of the player's starts the sound.
const flightDir = mkdtempSync(join(tmpdir(), 'veltribo-bench-'));
const turns = Array.from({ length: 40 }, (_, i) => `${700 * (i + 1)} right`);
writeFileSync(join(flightDir, 'fly.keys'), ['seed 7', '1 up', ...turns, ''].join('\n'));
const server = await serve({
  mounts: { '/bench': dirname(fileURLToPath(import.meta.url)), '/flight': flightDir },
});
const browser = await launch();
const address = server.address;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
if (loads > 0 && shots > 0) try {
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
  const onsets = await shotOnsets(page, shots);
  const figure = (name, xs) => console.log(`${name}, ${xs.length} shots: median ${median(xs).toFixed(1)} ms, ` +
    `worst ${Math.max(...xs).toFixed(1)} ms`);
  figure('key to the note\'s first sample in the worklet', onsets.map((o) => o.rendered));
  figure('key to the speaker (plus the output latency the browser reports)', onsets.map((o) => o.heard));
} finally {
  await browser.close();
}

// CPU time of a browser's every process (the browser, its renderers, GPU and
// utility processes), in clock ticks, from /proc, by the kind of process.
const hz = 100;
function ticks(root) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/)?.[1] ?? 'browser';
      parents.set(Number(pid), { ppid: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]), kind });
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)?.ppid ?? 0) if (p === root) return true;
    return false;
  };
  const byKind = {};
  for (const [pid, { cpu, kind }] of parents) if (inTree(pid)) byKind[kind] = (byKind[kind] ?? 0) + cpu;
  return byKind;
}

// Each page in a browser of its own, all at once: loaded and settled for two
// seconds, then every process's CPU over the same `seconds`, so that what
// else the machine does weighs on the page and its references alike.
async function cpuOfAll(pages) {
  const open = await Promise.all(pages.map(async ([url, ready]) => {
    const b = await launch();
    const page = await b.newPage();
    await page.goto(url);
    await page.waitForFunction(ready);
    return b;
  }));
  try {
    await new Promise((ok) => setTimeout(ok, 2000));
    const roots = open.map((b) => b.process().pid);
    const before = roots.map(ticks), t0 = performance.now();
    await new Promise((ok) => setTimeout(ok, seconds * 1000));
    const after = roots.map(ticks), elapsed = (performance.now() - t0) / 1000;
    return after.map((a, i) => {
      const share = {};
      for (const kind of Object.keys(a)) share[kind] = (100 * (a[kind] - (before[i][kind] ?? 0)) / hz) / elapsed;
      share.all = Object.values(share).reduce((x, y) => x + y, 0);
      return share;
    });
  } finally {
    await Promise.all(open.map((b) => b.close()));
  }
}
try {
  if (rounds > 0) {
    // The bare page, and the bare page listening for pads as a page that
    // always listens would (Chromium then polls the pads in its browser process).
    const pages = {
      game: [`${address}?seed=7&keys=flight/fly.keys`, () => window.veltribo && window.veltribo.passes > 10],
      bare: [`${address}bench/bare.html`, () => window.frames_ > 10],
      pads: [`${address}bench/bare.html?pads=listen`, () => window.frames_ > 10],
    };
    const cpu = { game: [], bare: [], pads: [] }, kinds = { game: [], bare: [], pads: [] };
    const ratios = [], padRatios = [];
    for (let r = 0; r < rounds; ++r) {
      const shares = await cpuOfAll(Object.values(pages));
      Object.keys(pages).forEach((name, i) => {
        cpu[name].push(shares[i].all);
        kinds[name].push(shares[i]);
      });
      ratios.push(cpu.game[r] / cpu.bare[r]);
      padRatios.push(cpu.game[r] / cpu.pads[r]);
    }
    const list = (xs) => xs.map((x) => x.toFixed(2)).join(', ');
    console.log(`the page in flight, all of chromium's processes, ${rounds} rounds of ${seconds} s: ` +
      `${list(cpu.game)} % of a core`);
    console.log(`  the bare canvas page at the same time: ${list(cpu.bare)} %; the page / the bare page: ` +
      `median ${median(ratios).toFixed(2)} (${list(ratios)}); target <= 1.15`);
    console.log(`  the bare page listening for pads, at the same time: ${list(cpu.pads)} %; the page / that: ` +
      `median ${median(padRatios).toFixed(2)} (${list(padRatios)})`);
    for (const name of Object.keys(pages)) {
      const of = (kind) => median(kinds[name].map((k) => k[kind] ?? 0)).toFixed(2);
      console.log(`  ${name}, medians by process: browser ${of('browser')}, renderer ${of('renderer')}, ` +
        `GPU ${of('gpu-process')}, utility ${of('utility')} %`);
    }
  }
  // Each look beside the bare page, the page's 800x600 viewport at once;
  // which look each page drew (crt: WebGL, or scanlines without it) is its own word.
  const looks = ['sharp', 'smooth', 'scanlines', 'crt'];
  const lookPages = [
    [`${address}bench/bare.html`, () => window.frames_ > 10],
    ...looks.map((look) => [`${address}?seed=7&keys=flight/fly.keys&look=${look}`,
      () => window.veltribo && window.veltribo.passes > 10]),
  ];
  if (lookRounds > 0) {
    const b = await launch();
    const page = await b.newPage();
    await page.goto(`${address}?seed=7&look=crt`);
    await page.waitForFunction(() => window.veltribo && window.veltribo.look);
    console.log(`look=crt draws: ${await page.evaluate(() => `${window.veltribo.look} (WebGL: ${window.veltribo.lookRenderer})`)}`);
    await b.close();
  }
  const byLook = looks.map(() => []), bareCpu = [], toSharp = looks.map(() => []);
  for (let r = 0; r < lookRounds; ++r) {
    const shares = await cpuOfAll(lookPages);
    bareCpu.push(shares[0].all);
    looks.forEach((_, i) => {
      byLook[i].push(shares[i + 1].all / shares[0].all);
      toSharp[i].push(shares[i + 1].all / shares[1].all);
    });
  }
  if (lookRounds > 0) {
    const list = (xs) => xs.map((x) => x.toFixed(2)).join(', ');
    console.log(`each look, ${lookRounds} rounds of ${seconds} s, the bare page at ${list(bareCpu)} % of a core:`);
    looks.forEach((look, i) => console.log(`  ${look}: / the bare page median ${median(byLook[i]).toFixed(2)} ` +
      `(${list(byLook[i])}); / sharp median ${median(toSharp[i]).toFixed(2)}`));
  }
} finally {
  server.close();
  rmSync(flightDir, { recursive: true, force: true });
}
