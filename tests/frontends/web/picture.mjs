// Draws docs/web.png, the README's picture of the page: the README's flight
// (docs/play.keys) in headless chromium, paced as a player sees it, taken at
// about pass 170.
//   node tests/frontends/web/picture.mjs   (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
import { join } from 'node:path';
import { launch, root, serve } from './harness.mjs';

const server = await serve({ mounts: { '/docs': join(root, 'docs') } });
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(`${server.address}?keys=/docs/play.keys`);
  await page.waitForFunction(() => window.veltribo.passes >= 170, { polling: 'raf' });
  await page.screenshot({ path: join(root, 'docs/web.png') });
} finally {
  await browser.close();
  server.close();
}
