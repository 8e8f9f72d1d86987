// The bytes a visit costs: the site served by serve.mjs (or SERVE=another
// version of it) behind a counting relay, and Debian's chromium, headless, in
// a profile of its own: a first visit, until the page plays and the offline
// worker has kept the site, then a second visit in the same profile. Counts
// what the server sends (headers and bodies), the page's and the worker's
// requests alike, and the answers by status.
//   node bench/web/visit_bytes.mjs
// (after scripts/web and tests/frontends/web/run.sh, which installs puppeteer-core)
import { spawn } from 'node:child_process';
import { createServer, connect } from 'node:net';
import { join } from 'node:path';
import { launch, root, site } from '../../tests/frontends/web/harness.mjs';

const server = spawn('node', [process.env.SERVE ?? join(root, 'src/frontends/web/serve.mjs'), site, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const upstream = await new Promise((ok) => server.stdout.once('data', (l) => ok(new URL(String(l).match(/http:\S+/)[0]))));
let sent = 0, answers = {};
const relay = createServer((socket) => {
  const up = connect(Number(upstream.port), '127.0.0.1');
  socket.pipe(up);
  up.on('data', (d) => {
    sent += d.length;
    for (const [, status] of d.toString('latin1').matchAll(/HTTP\/1\.1 (\d{3}) /g)) answers[status] = (answers[status] ?? 0) + 1;
  });
  up.pipe(socket);
  const end = () => { socket.destroy(); up.destroy(); };
  socket.on('error', end); up.on('error', end);
});
await new Promise((ok) => relay.listen(0, '127.0.0.1', ok));
const address = `http://127.0.0.1:${relay.address().port}/`;

const browser = await launch();
const visit = async (name, first) => {
  sent = 0; answers = {};
  const page = await browser.newPage();
  await page.goto(`${address}?seed=7`);
  await page.waitForFunction(() => window.veltribo?.firstPictureMs != null && window.veltribo.passes > 5);
  if (first) {
    // The worker keeps every file before it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
  }
  await new Promise((ok) => setTimeout(ok, 1500));
  console.log(`${name}: ${sent.toLocaleString('en')} bytes from the server; answers ${JSON.stringify(answers)}`);
  await page.close();
};
try {
  await visit('first visit', true);
  await visit('second visit', false);
} finally {
  await browser.close();
  relay.close();
  server.kill();
}
