// How fast the page's chip renders in Chromium, each core: chip.wasm
// instantiated as the worklet instantiates it, in a page of the site with
// nothing else running, the shot sound rendered in the worklet's 128-frame
// quanta (a new shot every 0.3 s), as seconds of sound per second of
// rendering. The worklet's thread runs the same engine.
//   node bench/web/chip_speed.mjs [SECONDS_OF_SOUND] [ROUNDS]
// (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
import { launch, serve } from '../../tests/frontends/web/harness.mjs';

const seconds = Number(process.argv[2] ?? 20);
const rounds = Number(process.argv[3] ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve();
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(`${server.address}notices.txt`);  // the site's origin, no game running
  const speeds = await page.evaluate(async (seconds, rounds) => {
    const { kChip } = await import('./facts.js');
    const bytes = await (await fetch('chip.wasm')).arrayBuffer();
    const module = new WebAssembly.Module(bytes);
    const shot = [[0xB0, 0x0D], [0x20, 0x01], [0x23, 0x01], [0x40, 0x12], [0x43, 0x00], [0x60, 0xF5],
      [0x63, 0xF5], [0x80, 0x27], [0x83, 0x27], [0xA0, 0x81], [0xBD, 0x00], [0xC0, 0x0C], [0xE0, 0x00],
      [0xE3, 0x00], [0xB0, 0x2D]];
    const out = {};
    for (const [name, core] of [['exact', kChip.exactCore], ['fast', kChip.fastCore]]) {
      out[name] = [];
      for (let r = 0; r < rounds; ++r) {
        const chip = new WebAssembly.Instance(module, { wasi_snapshot_preview1: { proc_exit: () => {} } }).exports;
        chip._initialize();
        chip.chip_open(core);
        chip.chip_set_volume(75);
        const quanta = Math.ceil(seconds * kChip.rate / 128), every = Math.round(0.3 * kChip.rate / 128);
        const t0 = performance.now();
        for (let q = 0; q < quanta; ++q) {
          if (q % every === 0) for (const [reg, value] of shot) chip.chip_write(reg, value);
          chip.chip_render(128);
        }
        out[name].push(quanta * 128 / kChip.rate / ((performance.now() - t0) / 1000));
      }
    }
    return out;
  }, seconds, rounds);
  for (const [name, xs] of Object.entries(speeds))
    console.log(`chip.wasm in Chromium, ${name} core: median ${median(xs).toFixed(0)}x real time ` +
      `(${xs.map((x) => x.toFixed(0)).join(', ')}; ${seconds} s of sound, 128-frame quanta)`);
} finally {
  await browser.close();
  await server.close();
}
