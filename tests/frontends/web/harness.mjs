// What the browser tests, the README's picture and the page's bench share:
// the site served on 127.0.0.1 and Debian's chromium, headless.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const site = join(root, 'build/web/site');
export const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
// As root, chromium's sandbox cannot start (CI runs as root).
export const browserFlags = [
  '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
];

// The site (or `dir`) on a free port (or `port`); `mounts` serves other
// folders under a prefix ({'/t': DIR}), `hide` answers 404 for those paths,
// `answer` another status ({'data/x': 500}), `hang` never answers those,
// `endless` answers them with empty lines that never end, `delay` answers
// late ({'t/x': MS}),
// `maxAge` lets the browser keep files that many seconds. close() resolves
// once the server has stopped.
export async function serve({ dir = site, mounts = {}, hide = [], answer = {}, hang = [], endless = [], delay = {}, port = 0, maxAge = null } = {}) {
  const args = [join(root, 'src/frontends/web/serve.mjs'), dir, String(port)];
  if (maxAge !== null) args.push('--max-age', String(maxAge));
  for (const [prefix, folder] of Object.entries(mounts)) args.push('--mount', `${prefix}=${folder}`);
  for (const path of hide) args.push('--hide', path);
  for (const [path, status] of Object.entries(answer)) args.push('--answer', `${path}=${status}`);
  for (const path of hang) args.push('--hang', path);
  for (const path of endless) args.push('--endless', path);
  for (const [path, ms] of Object.entries(delay)) args.push('--delay', `${path}=${ms}`);
  const server = spawn('node', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((ok, fail) => {
    server.stdout.once('data', (line) => ok(String(line).match(/http:\S+/)[0]));
    server.once('exit', (code) => fail(new Error(`the server ended (${code})`)));
  });
  const stopped = new Promise((ok) => server.once('exit', ok));
  return { address, close: () => { server.kill(); return stopped; } };
}

// Headless chromium under puppeteer, in a profile of its own that close() removes.
export async function launch(args = []) {
  const profile = mkdtempSync(join(tmpdir(), 'veltribo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args: [...browserFlags, ...args],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
