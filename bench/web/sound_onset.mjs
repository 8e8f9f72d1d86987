// Key to sound in two builds of the site, measured the same way in one run:
// each round loads each site in a fresh browser, in turn, starts the sound
// with a key and fires `shots` shots (shots.mjs).
//   node bench/web/sound_onset.mjs OLD_SITE NEW_SITE [SHOTS] [ROUNDS]
// (after tests/frontends/web/run.sh, which installs puppeteer-core)
import { launch, serve } from '../../tests/frontends/web/harness.mjs';
import { shotOnsets } from './shots.mjs';

const [oldSite, newSite] = process.argv.slice(2, 4);
if (!oldSite || !newSite) {
  console.error('usage: node bench/web/sound_onset.mjs OLD_SITE NEW_SITE [SHOTS] [ROUNDS]');
  process.exit(2);
}
const shots = Number(process.argv[4] ?? 10);
const rounds = Number(process.argv[5] ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const sites = { old: oldSite, new: newSite };
const onsets = { old: [], new: [] };
for (let r = 0; r < rounds; ++r) {
  for (const name of r % 2 ? ['new', 'old'] : ['old', 'new']) {
    const server = await serve({ dir: sites[name] });
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(`${server.address}?seed=7`);
      await page.waitForFunction(() => window.veltribo.firstPictureMs !== null);
      onsets[name].push(...await shotOnsets(page, shots));
    } finally {
      await browser.close();
      await server.close();
    }
  }
}
for (const name of ['old', 'new']) {
  const rendered = onsets[name].map((o) => o.rendered), heard = onsets[name].map((o) => o.heard);
  console.log(`${name} (${sites[name]}), ${rendered.length} shots: key to the note's first sample in the ` +
    `worklet median ${median(rendered).toFixed(1)} ms, worst ${Math.max(...rendered).toFixed(1)} ms; ` +
    `to the speaker median ${median(heard).toFixed(1)} ms`);
}
