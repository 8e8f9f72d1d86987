// The page in a real browser (Debian's chromium, headless) against the
// headless runner: the same key script and seed give the same screen and the
// same state, a missing or malformed data file the same report, and keys,
// the sound file and the chip's worklet work as a player meets them.
// Needs build/web/site (scripts/web) and build/release (the native build).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { request } from 'node:http';
import { connect } from 'node:net';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { launch, root, serve as serveSite, site } from './harness.mjs';
import { pngIndices } from './indexed_png.mjs';
import { siteFiles, sizes, stampWorker } from '../../../src/frontends/web/site-files.mjs';

const veltribo = join(root, 'build/release/veltribo');
const nativeData = join(root, 'build/release/data');
const scratch = mkdtempSync(join(tmpdir(), 'veltribo-web-'));
// The headless runner, reading no player's settings file (an empty config home).
const runNative = (args, options = {}) =>
  execFileSync(veltribo, args, { ...options, env: { ...process.env, XDG_CONFIG_HOME: join(scratch, 'config') } });

// ---- helpers --------------------------------------------------------------
// Equal texts, or where they first part (the screens and states are long).
function sameText(actual, expected, what) {
  if (actual === expected) return;
  let i = 0;
  while (i < actual.length && actual[i] === expected[i]) ++i;
  assert.fail(`${what} differ at character ${i} of ${expected.length}: ` +
    `page ...${actual.slice(Math.max(0, i - 40), i + 40)}... desktop ...${expected.slice(Math.max(0, i - 40), i + 40)}...`);
}
function writeScratch(name, text) {
  writeFileSync(join(scratch, name), text);
  return join(scratch, name);
}

// The site on a free port, the scratch folder's key scripts under /t/.
const serve = (options = {}) => serveSite({ ...options, mounts: { '/t': scratch } });

// One browser for the runs that only read a result.
let resultBrowser = null;
after(async () => { await resultBrowser?.close(); });
// The outcome of `address`?`query` (and `hash`), as a test reads it: a plain
// visit, then the result element once it is there.
async function pageResult(address, query, hash = '') {
  resultBrowser ??= await launch();
  const context = await resultBrowser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${address}?${query}${hash}`);
    return await readResult(page, 120000);
  } finally {
    await context.close();
  }
}
async function readResult(page, timeout = 10000) {
  await page.waitForSelector('#veltribo-result', { timeout });
  return JSON.parse(await page.$eval('#veltribo-result', (e) => e.textContent));
}

// The headless runner's outcome for the same flight.
function nativeResult({ keys, seed, frames, data = nativeData }) {
  const shot = join(scratch, 'native.png');
  const trace = join(scratch, 'native.jsonl');
  const args = ['--headless', '--data', data, '--frames', String(frames), '--screenshot', shot, '--trace', trace];
  if (keys) args.push('--keys', keys);
  if (seed !== undefined) args.push('--seed', String(seed));
  let status = 0, report;
  // A fault at start-up writes no trace, and leaves an old one as it was.
  rmSync(trace, { force: true });
  try {
    report = runNative(args, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    status = e.status;
    report = e.stdout;
  }
  const lines = existsSync(trace) ? readFileSync(trace, 'latin1').trimEnd().split('\n') : [''];
  return {
    status, report,
    screen: Buffer.from(pngIndices(readFileSync(shot)).indices).toString('hex'),
    state: lines[lines.length - 1],
  };
}

function dataWith(changes) {
  const dir = mkdtempSync(join(scratch, 'data-'));
  cpSync(nativeData, dir, { recursive: true });
  for (const [name, bytes] of Object.entries(changes)) {
    if (bytes === null) unlinkSync(join(dir, name));
    else writeFileSync(join(dir, name), bytes);
  }
  return dir;
}

// A long flight that turns, thrusts and fires all the way: contacts,
// bounces and the weapon's limit on the way.
function longFlight(passes) {
  const lines = ['seed 11', '1 up'];
  const keys = ['right', 'down', 'up', 'down', 'left', 'down', 'right', 'right', 'down', 'up'];
  for (let p = 5, i = 0; p <= passes; p += 7, ++i) lines.push(`${p} ${keys[i % keys.length]}`);
  return lines.join('\n') + '\n';
}

after(() => rmSync(scratch, { recursive: true, force: true }));

// ---- the screen, bit for bit ------------------------------------------------
describe('the page computes as the headless runner does', () => {
  let server;
  before(async () => { server = await serve(); });
  after(() => server.close());

  const play = join(root, 'docs/play.keys');
  const cases = [
    { name: 'the README flight', keys: play, frames: 170 },
    { name: 'a URL seed over the script\'s', keys: play, seed: 5, frames: 170 },
    { name: 'start-up only', seed: 3, frames: 0 },
    { name: 'a long flight with shots', script: longFlight(3000), frames: 3000 },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      let keys = c.keys;
      if (c.script) keys = writeScratch('long.keys', c.script);
      if (keys) cpSync(keys, join(scratch, 'flight.keys'));
      const query = [keys ? 'keys=/t/flight.keys' : '', c.seed !== undefined ? `seed=${c.seed}` : '',
        `frames=${c.frames}`, 'fps=0', 'mute=1'].filter(Boolean).join('&');
      const page = await pageResult(server.address, query);
      const native = nativeResult({ keys, seed: c.seed, frames: c.frames });
      assert.equal(page.status, 0);
      assert.equal(page.report, '');
      sameText(page.state, native.state, 'the states');
      sameText(page.screen, native.screen, 'the screens');
    });
  }
});

// ---- the chip -----------------------------------------------------------------
describe('the chip the worklet runs is the desktop\'s', () => {
  // Each emulator, by the number chip_open takes for it (facts.js's kChip), against the desktop's
  // --chip of that name.
  for (const [name, core] of [['exact', 0], ['fast', 1]]) test(`a flight's register writes, placed as the desktop places them, give its --wav sample for sample (${name})`, async () => {
    const log = join(scratch, `chip-${name}.log`);
    const wav = join(scratch, `chip-${name}.wav`);
    runNative(['--headless', '--data', nativeData, '--frames', '80', '--chip', name, '--opl-log', log, '--wav', wav,
      '--keys', writeScratch('chip.keys', 'seed 7\n1 down\n30 up\n40 down\n')]);
    const { instance } = await WebAssembly.instantiate(readFileSync(join(site, 'chip.wasm')),
      { wasi_snapshot_preview1: { proc_exit: () => {} } });
    const chip = instance.exports;
    chip._initialize();
    const buffer = chip.chip_open(core);
    chip.chip_set_volume(75);  // the desktop's default, which the page's run keeps
    const file = readFileSync(wav);
    const expected = new Int16Array(file.buffer.slice(file.byteOffset + 44, file.byteOffset + file.length));
    const rate = 49716, fps = 70;
    const got = new Int16Array(expected.length);
    let done = 0;
    const renderTo = (end) => {
      while (done < end) {
        const n = Math.min(end - done, 128);  // the worklet's quantum
        chip.chip_render(n);
        got.set(new Int16Array(chip.memory.buffer, buffer, n), done);
        done += n;
      }
    };
    const writes = readFileSync(log, 'latin1').trim().split('\n').map((l) => l.split(' ').map((f, i) => parseInt(f, i === 0 ? 10 : 16)));  // pass, register, value
    assert.ok(writes.length > 20, 'the flight makes its sound');
    for (const [pass, reg, value] of writes) {
      renderTo(Math.floor(pass * rate / fps));
      chip.chip_write(reg, value);
    }
    renderTo(expected.length);
    const first = got.findIndex((v, i) => v !== expected[i]);
    assert.equal(first, -1, `sample ${first} differs: ${got[first]} in the page, ${expected[first]} on the desktop`);
    assert.ok(expected.some((v) => Math.abs(v) > 1000), 'and it is heard');
  });
});

// ---- faults -----------------------------------------------------------------
describe('a fault gives the desktop\'s report', () => {
  const cases = [
    { name: 'a missing ship strip', file: 'dglf.ani', bytes: null, keys: '' },
    { name: 'a missing sound file, at the first shot', file: 'Various.sfx', bytes: null, keys: '1 down\n' },
    { name: 'a sound file that ends early', file: 'Various.sfx', bytes: '&h09\r\n', keys: '1 down\n' },
  ];
  for (const c of cases) {
    test(c.name, async (t) => {
      const data = dataWith({ [c.file]: c.bytes });
      const keys = writeScratch('fault.keys', c.keys);
      let server;
      if (c.bytes === null) {
        server = await serve({ hide: [`data/${c.file}`] });
      } else {
        // A copy of the site with the changed file.
        const copy = mkdtempSync(join(scratch, 'site-'));
        cpSync(site, copy, { recursive: true });
        writeFileSync(join(copy, 'data', c.file), c.bytes);
        server = await serve({ dir: copy });
      }
      t.after(() => server.close());
      const page = await pageResult(server.address, 'keys=/t/fault.keys&seed=7&frames=20&fps=0&mute=1');
      const native = nativeResult({ keys, seed: 7, frames: 20, data });
      assert.equal(native.status, 1);
      assert.equal(page.status, 1);
      assert.equal(page.report, native.report);
      sameText(page.state, native.state, 'the states');
      sameText(page.screen, native.screen, 'the screens');
    });
  }
});

// ---- bad input -------------------------------------------------------------
// Whatever comes in by an address, a link or a file: the status, the words
// shown (the desktop's, naming what the player gave), and no flight lost.
describe('the page\'s bad input', () => {
  const kMiB = 1 << 20;
  // A key script one byte past the limit (empty lines, which the reader
  // takes until the size stops it), and a link that inflates to 600 MiB.
  let huge, server, browser, bigLink;
  const deflated = async (bytes, times = 1) => {
    const { createDeflateRaw } = await import('node:zlib');
    const deflate = createDeflateRaw({ level: 9 });
    const out = [];
    deflate.on('data', (d) => out.push(d));
    const ended = new Promise((ok) => deflate.on('end', ok));
    for (let i = 0; i < times; ++i) if (!deflate.write(bytes)) await new Promise((ok) => deflate.once('drain', ok));
    deflate.end();
    await ended;
    return Buffer.concat(out).toString('base64url');
  };
  before(async () => {
    huge = writeScratch('huge.keys', Buffer.alloc(64 * kMiB + 1, '\n'));
    mkdirSync(join(scratch, 'slow'));
    writeScratch('bom.keys', Buffer.from('\xEF\xBB\xBFseed 7\n3 up\n9 right\n', 'latin1'));
    writeScratch('u16.keys', Buffer.from('\uFEFFseed 7\n3 up\n', 'utf16le'));
    writeScratch('binary.keys', Buffer.from('seed 7\n3 \xFF\x80\xC3\n', 'latin1'));
    writeScratch('flap.keys', 'seed 7\n5 flap\n');
    bigLink = `#flight=${await deflated(Buffer.alloc(kMiB, '\n'), 600)}`;
    server = await serve({ hang: ['t/hang.keys'], endless: ['t/endless.keys'], delay: { 't/slow/bom.keys': 2500 } });
    cpSync(join(scratch, 'bom.keys'), join(scratch, 'slow', 'bom.keys'));
    browser = await launch();
  });
  after(async () => { await browser?.close(); await server?.close(); });

  // The desktop's first line for the same key script, its name made FILE.
  const desktopSays = (file) => {
    const run = spawnSync(veltribo, ['--headless', '--data', nativeData, '--frames', '20', '--keys', join(scratch, file)],
      { encoding: 'latin1', env: { ...process.env, XDG_CONFIG_HOME: join(scratch, 'config') } });
    return { status: run.status, said: run.stderr.split('\n')[0].replace(join(scratch, file), 'FILE') };
  };
  // What a visit shows once it settles.
  async function settled(page) {
    await page.waitForFunction(() => document.getElementById('veltribo-result')
      || /did not start/.test(document.getElementById('text').textContent), { timeout: 60000 });
    return page.evaluate(() => {
      const result = document.getElementById('veltribo-result');
      const text = document.getElementById('text');
      return {
        result: result && JSON.parse(result.textContent),
        text: text.hidden ? null : text.textContent,
        again: !document.getElementById('ended').hidden,
        hash: location.hash,
      };
    });
  }
  const tooLong = (name) => `veltribo: ${name}: longer than 64 MiB, too long for a key script`;
  const link = (text) => deflated(Buffer.from(text)).then((packed) => `#flight=${packed}`);

  // Refused before any flight: keys= plays nothing by itself (as the desktop
  // would not start), a link offers the player's own flight.
  const refused = [
    { name: 'keys= one byte past the limit', query: 'keys=/t/huge.keys', says: tooLong('/t/huge.keys') },
    { name: 'keys= without an end', query: 'keys=/t/endless.keys', says: tooLong('/t/endless.keys') },
    { name: 'a link past the limit, 600 MiB inflated', hash: () => bigLink, says: tooLong('the flight in this link'), again: true },
    { name: 'a link cut short', hash: async () => (await link('seed 7\n3 up\n')).slice(0, -4), again: true,
      says: 'veltribo: the flight in this link is damaged (cut short?): it cannot be replayed' },
    { name: 'a link that is no deflated text', hash: () => '#flight=not-a-flight', again: true,
      says: 'veltribo: the flight in this link is damaged (cut short?): it cannot be replayed' },
    { name: 'a link to a malformed script', hash: () => link('seed 7\n5 flap\n'), again: true,
      says: 'veltribo: the flight in this link:2: unknown key \'flap\'' },
    { name: 'keys= malformed, named as given', query: 'keys=/t/flap.keys', desktop: 'flap.keys' },
    { name: 'keys= in UTF-16', query: 'keys=/t/u16.keys', desktop: 'u16.keys',
      says: 'veltribo: /t/u16.keys: the file is UTF-16 text; save it as UTF-8' },
    { name: 'keys= with bytes outside UTF-8, shown as they are', query: 'keys=/t/binary.keys', desktop: 'binary.keys',
      says: 'veltribo: /t/binary.keys:2: unknown key \'\\xFF\\x80\\xC3\'' },
    { name: 'keys= that never answers', query: 'keys=/t/hang.keys', waits: 'veltribo: waiting for the key script /t/hang.keys\n',
      says: 'veltribo: cannot read key script /t/hang.keys: no answer in 10 seconds' },
    { name: 'keys= not there', query: 'keys=/t/none.keys', says: 'veltribo: cannot read key script /t/none.keys: 404 Not Found' },
    { name: 'a data file the site fails to send', serve: { answer: { 'data/dglf.ani': 500 } }, status: 1,
      says: 'veltribo: cannot read data/dglf.ani: the site answered 500 Internal Server Error (reload the page to try again)' },
    { name: 'the game\'s module missing', serve: { hide: ['veltribo.js'] }, status: 1,
      says: 'veltribo: cannot read veltribo.js (reload the page to try again)' },
    ...['page.js', 'words.js'].map((file) => ({ name: `${file} missing`, serve: { hide: [file] }, status: null,
      says: 'veltribo: the page\'s scripts did not start: a file of the site would not load, or this browser cannot run them.'
        + '\n\nReload the page to try again.' })),
  ];
  for (const c of refused) {
    test(`refused: ${c.name}`, async (t) => {
      let address = server.address;
      if (c.serve) {
        const own = await serve(c.serve);
        t.after(() => own.close());
        address = own.address;
      }
      const page = await browser.newPage();
      t.after(() => page.close());
      const hash = c.hash ? await c.hash() : '';
      await page.goto(`${address}?${c.query ?? 'seed=7'}&frames=1000000&mute=1${hash}`);
      if (c.waits) {
        await page.waitForFunction((w) => document.getElementById('text').textContent === w, { timeout: 3000 }, c.waits);
        assert.equal(await page.$('#veltribo-result'), null, 'still waiting');
      }
      const shown = await settled(page);
      let says = c.says;
      if (c.desktop) {
        const desktop = desktopSays(c.desktop);
        assert.equal(desktop.status, 2);
        const ours = desktop.said.replace('FILE', `/t/${c.desktop}`);
        if (says) assert.equal(ours, says, 'the desktop says the same');
        says = ours;
      }
      const status = c.status === undefined ? 2 : c.status;
      assert.equal(shown.result?.status ?? null, status);
      if (status !== null) assert.equal(shown.result.report, says);
      assert.equal(shown.text, `${says}\n`);
      assert.equal(shown.hash, '', 'a refused link leaves the address');
      assert.equal(shown.again, Boolean(c.again));
      if (!c.again) return;
      // The player's own flight, then a file replayed: nothing is lost.
      await page.click('#again');
      await page.waitForFunction(() => window.veltribo.passes > 30 && document.getElementById('text').hidden);
      const flown = await page.evaluate(() => window.veltribo.passes);
      await (await page.$('#flight-file')).uploadFile(join(scratch, 'bom.keys'));
      await page.waitForFunction((n) => window.veltribo.passes < n, {}, flown);
      assert.equal(await page.$eval('#note', (e) => e.hidden), true);
    });
  }

  test('a data file the site lacks: the game\'s fault, its reason naming the site\'s folder', async (t) => {
    const own = await serve({ hide: ['data/dglf.ani'] });
    t.after(() => own.close());
    const page = await browser.newPage();
    t.after(() => page.close());
    await page.goto(`${own.address}?seed=7&frames=20&mute=1`);
    const shown = await settled(page);
    assert.equal(shown.result.status, 1);
    assert.equal(shown.text, `${shown.result.report}dglf.ani: No such file or directory (in the folder data)\n\n`
      + 'Hit any key to return to system\n');
    assert.equal(shown.again, false, 'until the report is answered');
    await page.click('#text');
    await page.waitForSelector('#ended:not([hidden])');
  });

  // Played as the desktop plays them.
  const played = [
    { name: 'a UTF-8 byte-order mark', query: 'keys=/t/bom.keys', file: 'bom.keys' },
    { name: 'keys= twice: the last counts, as every parameter', query: 'keys=/t/none.keys&keys=/t/bom.keys', file: 'bom.keys' },
  ];
  test('played: keys= slow to come, said so meanwhile', async (t) => {
    const page = await browser.newPage();
    t.after(() => page.close());
    await page.goto(`${server.address}?keys=/t/slow/bom.keys&frames=40&fps=0&mute=1`);
    await page.waitForFunction(() => document.getElementById('text').textContent
      === 'veltribo: waiting for the key script /t/slow/bom.keys\n', { timeout: 2400 });
    const shown = await settled(page);
    assert.equal(shown.result.status, 0);
    assert.equal(shown.text, null, 'the note gone with the flight');
    sameText(shown.result.state, nativeResult({ keys: join(scratch, 'bom.keys'), frames: 40 }).state, 'the states');
  });
  for (const c of played) {
    test(`played: ${c.name}`, async () => {
      const page = await pageResult(server.address, `${c.query}&frames=40&fps=0&mute=1`);
      const native = nativeResult({ keys: join(scratch, c.file), frames: 40 });
      assert.equal(page.status, 0);
      sameText(page.state, native.state, 'the states');
    });
  }

  // A file replayed during a flight: refused, it leaves the flight flying
  // with the reason over it.
  const files = [
    { file: 'huge.keys', says: tooLong('huge.keys') },
    { file: 'flap.keys', says: 'veltribo: flap.keys:2: unknown key \'flap\'' },
    { file: 'u16.keys', says: 'veltribo: u16.keys: the file is UTF-16 text; save it as UTF-8' },
    { file: 'binary.keys', says: 'veltribo: binary.keys:2: unknown key \'\\xFF\\x80\\xC3\'' },
  ];
  test('a replayed file refused keeps the flight under way', async () => {
    const page = await browser.newPage();
    await page.goto(`${server.address}?seed=7&frames=1000000&mute=1`);
    await page.waitForFunction(() => window.veltribo.passes > 5);
    await page.keyboard.press('ArrowUp');
    for (const { file, says } of files) {
      const before = await page.evaluate(() => window.veltribo.passes);
      await (await page.$('#flight-file')).uploadFile(join(scratch, file));
      await page.waitForSelector('#note:not([hidden])');
      assert.equal(await page.$eval('#note', (e) => e.textContent), says, file);
      await page.waitForFunction((n) => window.veltribo.passes > n + 10, {}, before);
      assert.ok(JSON.parse(await page.evaluate(() => window.veltribo.state())).throttle > 0, `${file}: the same flight`);
      assert.equal(await page.$eval('#ended', (e) => e.hidden), true, file);
      await page.click('#note');
      assert.equal(await page.$eval('#note', (e) => e.hidden), true);
    }
    await page.close();
  });
});

describe('the page\'s parameters follow the desktop\'s rules', () => {
  // Each refused at once with status 2 and the desktop's first line.
  const cases = [
    ['frames=abc', '--frames', 'abc'], ['frames=-5', '--frames', '-5'], ['frames=1.5', '--frames', '1.5'],
    ['frames=', '--frames', ''], ['seed=abc', '--seed', 'abc'], ['seed=Infinity', '--seed', 'Infinity'],
    ['seed=1e300', '--seed', '1e300'], ['fps=-1', '--fps', '-1'], ['fps=abc', '--fps', 'abc'],
    ['keys=', '--keys', ''], ['keys=/t/none.keys&keys=', '--keys', ''],
    ['look=round', '--look', 'round'], ['scanline-strength=101', '--scanline-strength', '101'],
  ];
  test('a bad seed=, frames=, fps= or keys= is refused as --seed, --frames, --fps or --keys is', async (t) => {
    const server = await serve();
    t.after(() => server.close());
    await Promise.all(cases.map(async ([query, option, value]) => {
      // frames= asks for the result; the last one given counts.
      const page = await pageResult(server.address, option === '--frames' ? `${query}&mute=1` : `frames=20&${query}&mute=1`);
      let desktop;
      try {
        runNative(['--headless', '--data', nativeData, '--frames', '20', `${option}=${value}`], { stdio: 'pipe' });
      } catch (e) {
        desktop = String(e.stderr).split('\n')[0];
      }
      assert.equal(page.status, 2, query);
      assert.equal(page.report, desktop, query);
    }));
  });
  test('a key script the page cannot have names its address and the reason', async (t) => {
    const server = await serve();
    t.after(() => server.close());
    const [away, dots] = await Promise.all([
      pageResult(server.address, 'keys=http://127.0.0.1:1/k.keys&frames=20&mute=1'),
      pageResult(server.address, 'keys=..&frames=20&mute=1'),
    ]);
    assert.equal(away.status, 2);
    assert.equal(away.report, 'veltribo: cannot read key script http://127.0.0.1:1/k.keys: no answer: the server '
      + 'cannot be reached, or it is another site that does not let this page read it');
    assert.equal(dots.status, 2);
    assert.doesNotMatch(dots.report, /FS error/);
  });
});

describe('the site\'s server', () => {
  const serveMjs = join(root, 'src/frontends/web/serve.mjs');
  test('a malformed request gets 400 and the server goes on', async (t) => {
    const server = await serve();
    t.after(() => server.close());
    for (const path of ['/%', '/%E0%A4%A'])
      assert.equal((await fetch(server.address.replace(/\/$/, '') + path)).status, 400, path);
    const { port } = new URL(server.address);
    const line = await new Promise((ok) => {
      const socket = connect(Number(port), '127.0.0.1', () => socket.write('GET http://[x/ HTTP/1.1\r\nHost: x\r\n\r\n'));
      socket.once('data', (data) => { ok(String(data).split('\r\n')[0]); socket.destroy(); });
    });
    assert.equal(line, 'HTTP/1.1 400 Bad Request');
    assert.equal((await fetch(server.address)).status, 200);
  });
  test('a bad port is one line, not a stack trace', async (t) => {
    const server = await serve();
    t.after(() => server.close());
    const { port } = new URL(server.address);
    for (const [given, status, message] of [
      ['abc', 2, "serve.mjs: the port must be a whole number from 0 to 65535, not 'abc'"],
      ['99999', 2, "serve.mjs: the port must be a whole number from 0 to 65535, not '99999'"],
      [port, 1, `serve.mjs: cannot listen on 127.0.0.1:${port}: the port is in use`],
    ]) {
      const run = spawnSync('node', [serveMjs, site, given], { encoding: 'utf8', timeout: 10000 });
      assert.equal(run.status, status, given);
      assert.equal(run.stderr, message + '\n', given);
    }
  });
  test('files carry validators and go gzipped as a static server sends them', async (t) => {
    const dir = mkdtempSync(join(scratch, 'served-'));
    const text = 'the same line again\n'.repeat(200);
    writeFileSync(join(dir, 'a.js'), text);
    writeFileSync(join(dir, 'i.png'), text);
    const server = await serveSite({ dir });
    t.after(() => server.close());
    const { port } = new URL(server.address);
    const get = (path, headers = {}) => new Promise((ok, fail) => {
      request({ host: '127.0.0.1', port, path, headers }, (r) => {
        const parts = [];
        r.on('data', (d) => parts.push(d));
        r.on('end', () => ok({ status: r.statusCode, headers: r.headers, body: Buffer.concat(parts) }));
      }).on('error', fail).end();
    });
    const plain = await get('/a.js');
    const { etag, 'last-modified': modified } = plain.headers;
    assert.equal(plain.status, 200);
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(String(plain.body), text);
    assert.ok(etag && modified);
    const zipped = await get('/a.js', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(zipped.headers['content-encoding'], 'gzip');
    assert.equal(String(gunzipSync(zipped.body)), text);
    assert.ok(zipped.body.length < text.length / 10);
    assert.notEqual(zipped.headers.etag, etag, 'each encoding its own tag');
    // Pictures are packed already; gzip;q=0 refuses it.
    for (const [path, accept] of [['/i.png', 'gzip'], ['/a.js', 'gzip;q=0'], ['/a.js', 'identity']])
      assert.equal((await get(path, { 'Accept-Encoding': accept })).headers['content-encoding'], undefined, `${path} ${accept}`);
    const later = new Date(Date.parse(modified) + 3600e3).toUTCString();
    const earlier = new Date(Date.parse(modified) - 3600e3).toUTCString();
    const cases = [
      [{ 'If-None-Match': etag }, 304], [{ 'If-None-Match': zipped.headers.etag, 'Accept-Encoding': 'gzip' }, 304],
      [{ 'If-None-Match': `"other", W/${etag}` }, 304], [{ 'If-None-Match': '"other"' }, 200],
      [{ 'If-Modified-Since': modified }, 304], [{ 'If-Modified-Since': later }, 304],
      [{ 'If-Modified-Since': earlier }, 200], [{ 'If-Modified-Since': 'no date' }, 200],
      // The tag decides where both are given, as the file may change within its second.
      [{ 'If-None-Match': '"other"', 'If-Modified-Since': later }, 200],
    ];
    for (const [headers, status] of cases) {
      const r = await get('/a.js', headers);
      assert.equal(r.status, status, JSON.stringify(headers));
      if (status === 304) assert.deepEqual([r.body.length, r.headers.etag !== undefined], [0, true]);
    }
    // A file changed is a new tag, whatever its time.
    writeFileSync(join(dir, 'a.js'), text.toUpperCase());
    const changed = await get('/a.js', { 'If-None-Match': etag });
    assert.equal(changed.status, 200);
    assert.equal(String(changed.body), text.toUpperCase());
  });
});

// ---- as a player meets it ---------------------------------------------------
describe('in a browser a player drives', () => {
  let server, browser;
  before(async () => {
    server = await serve();
    // veltribo.test: this machine under a name that is not a secure origin.
    browser = await launch(['--autoplay-policy=no-user-gesture-required', '--host-resolver-rules=MAP veltribo.test 127.0.0.1']);
  });
  after(async () => { await browser?.close(); server.close(); });

  async function visit(page, query, address = server.address) {
    await page.goto(`${address}?${query}`);
    await page.waitForFunction(() => window.veltribo?.firstPictureMs != null);
  }
  async function open(query) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await visit(page, query);
    return { page, errors };
  }
  const result = (page) => readResult(page);
  const passesNow = (page) => page.evaluate(() => window.veltribo.passes);
  const nextFrames = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const until = async (ok, what) => {
    for (let i = 0; !ok(); ++i) {
      assert.ok(i < 100, `no ${what}`);
      await new Promise((done) => setTimeout(done, 50));
    }
  };
  const passesBeyond = (page, n) => page.waitForFunction((m) => window.veltribo.passes > m, {}, n);

  test('arrows steer, Esc ends the flight, and it can be flown again', async () => {
    const { page, errors } = await open('seed=7&frames=1000000&mute=1');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await passesBeyond(page, (await passesNow(page)) + 10);
    await page.keyboard.press('Escape');
    const end = await result(page);
    const state = JSON.parse(end.state);
    assert.equal(end.status, 0);
    assert.equal(state.shipHeading, 3);
    assert.ok(state.throttle > 0, 'the engine is on');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
    await page.click('#again');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
    await passesBeyond(page, 5);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('keys the game has no use for use up its reads as in the window, and the recorded flight replays headless', async () => {
    const { page, errors } = await open('seed=7&frames=1000000&mute=1&record=1');
    // Three keys queued between two passes: each takes a pass's read of its own.
    await page.evaluate(() => {
      for (const [code, key] of [['F2', 'F2'], ['Home', 'Home'], ['ArrowUp', 'ArrowUp']])
        document.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true }));
    });
    await passesBeyond(page, (await passesNow(page)) + 5);
    // Real presses: the keypad without NumLock, Alt and Ctrl with a letter, a key's text.
    for (const key of ['F3', 'Numpad7', 'PageDown', ['Alt', 'KeyX'], ['Control', 'KeyA'], 'ArrowRight', 'Digit5']) {
      if (Array.isArray(key)) {
        await page.keyboard.down(key[0]);
        await page.keyboard.press(key[1]);
        await page.keyboard.up(key[0]);
      } else {
        await page.keyboard.press(key);
      }
    }
    await passesBeyond(page, (await passesNow(page)) + 5);
    await page.keyboard.press('Escape');
    const end = await result(page);
    assert.equal(end.status, 0);
    const read = end.record.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' '));
    assert.deepEqual(read.map(([, name]) => name),
      ['f2', 'home', 'up', 'f3', 'home', 'pgdn', 'alt-x', '0x01', 'right', '5', 'esc']);
    assert.deepEqual(read.slice(0, 3).map(([pass]) => Number(pass) - Number(read[0][0])), [0, 1, 2]);
    // Kept: the saved file is that record, and the link holds it too.
    const downloads = mkdtempSync(join(scratch, 'downloads-'));
    await (await browser.target().createCDPSession()).send('Browser.setDownloadBehavior',
      { behavior: 'allow', downloadPath: downloads });
    await page.click('#save-flight');
    const saved = join(downloads, 'veltribo-flight.keys');
    await until(() => existsSync(saved) && readFileSync(saved, 'utf8') === end.record, 'the saved flight');
    const link = await page.$eval('#flight-link:not([hidden])', (e) => e.href);
    // The saved flight, replayed by the headless runner, ends the same.
    const native = nativeResult({ keys: saved, frames: 1000000 });
    assert.equal(native.status, 0);
    sameText(end.state, native.state, 'the states');
    sameText(end.screen, native.screen, 'the screens');
    assert.deepEqual(errors, []);
    await page.close();
    // The link, and the saved file loaded, replay it so; a link cut short is refused.
    const [address, fragment] = link.split('#');
    const replays = { 'the link': await pageResult(address, 'frames=1000000&fps=0&mute=1', `#${fragment}`) };
    const loader = await browser.newPage();
    await visit(loader, 'frames=1000000&mute=1');
    await (await loader.$('#flight-file')).uploadFile(saved);
    // The theatre holds on the last pass until a key; Space plays the end.
    await loader.waitForFunction(() => window.veltribo.flight() === 'replayPaused', { timeout: 60000 });
    await loader.keyboard.press('Space');
    replays['the loaded file'] = await result(loader);
    await loader.click('#again');  // then the player's own flight, which the kept one's Esc does not end
    await passesBeyond(loader, Number(read[read.length - 1][0]) + 10);
    assert.equal(await loader.$('#ended:not([hidden])'), null);
    await loader.close();
    for (const [what, replay] of Object.entries(replays)) {
      assert.equal(replay.status, 0, what);
      sameText(replay.state, native.state, `${what}: the states`);
      sameText(replay.screen, native.screen, `${what}: the screens`);
    }
    const cut = await pageResult(address, 'frames=1000000&fps=0&mute=1', `#${fragment.slice(0, -6)}`);
    assert.equal(cut.status, 2);
    assert.match(cut.report, /damaged/);
  });

  test('whole pixels: integer-scale=1, or the bar\'s button, kept for the next visit', async () => {
    const page = await browser.newPage();
    const size = () => page.$eval('#screen', (e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]);
    for (const deviceScaleFactor of [1, 2]) {
      await page.setViewport({ width: 1280, height: 800, deviceScaleFactor });
      await visit(page, 'seed=7&mute=1&integer-scale=1');
      assert.deepEqual(await size(), [960, 720], `3x, or 6x at device scale ${deviceScaleFactor}`);
    }
    await page.setViewport({ width: 1280, height: 800 });
    for (const whole of [true, false]) {
      await visit(page, 'seed=7&mute=1');
      assert.equal((await size())[0] === 960, !whole);
      await page.click('#whole-pixels');
      assert.equal((await size())[0] === 960, whole);
      await visit(page, 'seed=7&mute=1');
      assert.equal((await size())[0] === 960, whole, 'kept');
    }
    await page.close();
  });

  test('Pause holds the passes until a key, which goes nowhere else', async () => {
    const { page } = await open('seed=7&frames=1000000&mute=1');
    await page.keyboard.press('Pause');
    const held = await passesNow(page);
    await new Promise((ok) => setTimeout(ok, 200));
    assert.equal(await passesNow(page), held);
    await page.keyboard.press('ArrowUp');  // ends the pause only: the engine stays off
    await passesBeyond(page, held + 10);
    await page.keyboard.press('Escape');
    assert.equal(JSON.parse((await result(page)).state).throttle, 0);
    await page.close();
  });

  test('on phones and tablets the buttons, the bar and the sound file\'s panel fit, clear of the picture', async () => {
    const page = await browser.newPage();
    const touchScreen = (width, height) => ({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    await page.emulate({ viewport: touchScreen(390, 844), userAgent: '' });
    await visit(page, 'seed=7&frames=1000000&mute=1');
    await page.waitForSelector('body.touch-screen');
    await page.tap('#show-sfx');
    for (const [width, height] of [[390, 844], [844, 390], [320, 568], [568, 320], [360, 740], [740, 360],
      [768, 1024], [1024, 768]]) {
      await page.setViewport(touchScreen(width, height));
      await nextFrames(page);
      const layout = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, r: r.right, b: r.bottom }; };
        return {
          screen: box(document.getElementById('screen')),
          buttons: [...document.querySelectorAll('.touch button')].map(box),
          fitting: [...document.querySelectorAll('#bar > *, #sfx, #sfx-text')].map((e) => ({ id: e.id, ...box(e) })),
          card: { ...box(document.getElementById('card')), font: getComputedStyle(document.getElementById('card')).fontSize },
        };
      });
      const what = `at ${width}x${height}`;
      const inside = (b, o) => b.x >= o.x - 0.5 && b.y >= o.y - 0.5 && b.r <= o.r + 0.5 && b.b <= o.b + 0.5;
      const view = { x: 0, y: 0, r: width, b: height };
      assert.equal(layout.buttons.length, 6);
      for (const b of layout.buttons) {
        assert.ok(inside(b, view), `a button off the screen ${what}: ${JSON.stringify(b)}`);
        const over = b.x < layout.screen.r && b.r > layout.screen.x && b.y < layout.screen.b && b.b > layout.screen.y;
        assert.ok(!over, `a button over the picture ${what}: ${JSON.stringify(b)} on ${JSON.stringify(layout.screen)}`);
      }
      for (const e of layout.fitting) assert.ok(inside(e, view), `#${e.id} cut off ${what}: ${JSON.stringify(e)}`);
      assert.ok(inside(layout.card, layout.screen), `the card on the picture ${what}`);
      assert.equal(layout.card.font, '14px');
    }
    // The buttons: the engine, Pause (holding the passes, then letting them go on), Esc.
    await page.tap('#touch-right [data-key="up"]');
    await passesBeyond(page, (await passesNow(page)) + 5);
    assert.equal(await page.$eval('#card', (e) => e.hidden), true, 'the first key takes the card away');
    await page.tap('[data-key="pause"]');
    const held = await passesNow(page);
    await new Promise((ok) => setTimeout(ok, 200));
    assert.equal(await passesNow(page), held);
    await page.tap('[data-key="pause"]');
    await passesBeyond(page, held + 5);
    await page.tap('[data-key="esc"]');
    const end = await result(page);
    assert.equal(end.status, 0);
    assert.ok(JSON.parse(end.state).throttle > 0);
    await page.close();
  });

  test('the window\'s words over the picture: the card of the controls, PAUSED, and the volume keys', async () => {
    const { page } = await open('seed=7&frames=1000000&mute=1');
    // Pixels of the window's text colour on the overlay, after the next frames are drawn.
    const words = async () => {
      await nextFrames(page);
      return page.evaluate(() => {
        const c = document.getElementById('overlay');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] === 0xff && d[i + 1] === 0xe0 && d[i + 2] === 0x70) ++n;
        return n;
      });
    };
    const card = await words();
    assert.ok(card > 1000, `the card at the start (${card} pixels)`);
    await page.keyboard.press('ArrowUp');
    assert.equal(await words(), 0, 'the first key takes it away');
    // F1 brings it back with its menu, as in the window: the game is held, and
    // the arrows are the menu's until Esc gives the flight back.
    await page.keyboard.press('F1');
    const menu = await words();
    assert.ok(menu > 0, 'F1 brings it back');
    const heading = JSON.parse(await page.evaluate(() => window.veltribo.state())).shipHeading;
    const held = await passesNow(page);
    await page.keyboard.press('ArrowLeft');
    await new Promise((ok) => setTimeout(ok, 150));
    assert.equal(await passesNow(page), held, 'the menu holds the game');
    assert.equal(await words(), menu, 'and a key after the first leaves it, as in the window');
    await page.keyboard.press('Escape');
    assert.equal(await words(), 0, 'Esc gives the flight back');
    await passesBeyond(page, held + 5);
    assert.equal(JSON.parse(await page.evaluate(() => window.veltribo.state())).shipHeading, heading, 'the arrow was the menu\'s');
    await page.keyboard.press('Pause');
    const pausedMark = await words();
    assert.ok(pausedMark > 0 && pausedMark < card / 5, 'PAUSED');
    const volume = () => page.evaluate(() => window.veltribo.volume());
    assert.equal(await volume(), 75);
    await page.keyboard.press('F9');  // onto the tenths
    assert.equal(await volume(), 70);
    assert.ok((await words()) > pausedMark, 'with a note of the volume');
    await page.keyboard.press('F8');
    assert.equal(await volume(), 0, 'muted');
    await page.keyboard.press('F10');  // unmutes, a step up
    assert.equal(await volume(), 80);
    assert.equal(JSON.parse(await page.evaluate(() => window.veltribo.state())).throttle > 0, true);
    await page.keyboard.press('Escape');  // ends the pause only
    await passesBeyond(page, (await passesNow(page)) + 5);
    assert.equal(await page.$('#ended:not([hidden])'), null);
    await page.close();
  });

  test('a gamepad drives the game as on the desktop: B the engine, the d-pad and stick steer, A fires, Back ends', async () => {
    // A browser of its own: what the page keeps of pads starts empty.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // A standard-mapping pad the page polls: the test moves its buttons and
    // stick, and says when the browser connects it.
    await page.evaluateOnNewDocument(() => {
      window.testPad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
      window.padReads = 0;
      Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => { ++window.padReads; return [window.testPad]; } });
      window.connectPad = () => dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: window.testPad }));
    });
    await visit(page, 'seed=7&frames=1000000&mute=1');
    await passesBeyond(page, 20);
    assert.equal(await page.evaluate(() => window.padReads), 0, 'no pad is read before one is connected');
    // Until a pad is seen the page listens for one now and then: a pad keeps
    // saying it is there (as a held button does) and is heard within seconds.
    await page.waitForFunction(() => { window.connectPad(); return window.padReads > 0; }, { polling: 100, timeout: 8000 });
    // Held for a few passes, well short of the repeat's delay: one key each.
    const tap = async (change, undo) => {
      await page.evaluate(change);
      await passesBeyond(page, (await passesNow(page)) + 3);
      await page.evaluate(undo);
      await passesBeyond(page, (await passesNow(page)) + 3);
    };
    const button = (n, on) => `window.testPad.buttons[${n}].pressed = ${on}`;
    const state = async () => JSON.parse(await page.evaluate(() => window.veltribo.state()));
    const start = await state();
    await tap(button(1, true), button(1, false));  // B
    const engine = await state();
    assert.ok(engine.throttle > 0, 'B starts the engine');
    assert.equal(engine.energy, start.energy, 'and fires nothing');
    await tap(button(15, true), button(15, false));  // d-pad right
    await tap('window.testPad.axes[0] = 0.8', 'window.testPad.axes[0] = 0.1');  // stick right, let go below a quarter
    assert.equal((await state()).shipHeading, start.shipHeading + 2, 'the d-pad and the stick turn once each');
    await tap(button(0, true), button(0, false));  // A
    assert.ok((await state()).energy < start.energy, 'A fires');
    await page.evaluate(button(8, true));  // Back
    assert.equal((await result(page)).status, 0);
    await page.evaluate(button(8, false));
    await page.waitForSelector('#ended:not([hidden])');
    await page.evaluate(button(9, true));  // Start: fly again
    await page.waitForSelector('#ended', { hidden: true });
    await passesBeyond(page, 5);
    // A browser that has had a pad here listens from the start: one word of
    // a pad, past the first moments, is heard; and a pad first heard when
    // "Fly again" is offered (its A held) flies again.
    const next = await context.newPage();
    await next.evaluateOnNewDocument(() => {
      window.testPad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: i === 0, value: 0 })) };
      Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [window.testPad] });
    });
    await visit(next, 'seed=7&frames=150&mute=1');
    await next.waitForSelector('#ended:not([hidden])');
    await next.evaluate(() => dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: window.testPad })));
    await next.waitForSelector('#ended', { hidden: true, timeout: 2000 });
    await context.close();
  });

  test('the passes never catch up: a stalled frame runs a few, a hidden tab none', async () => {
    const { page } = await open('seed=7&frames=1000000&mute=1');
    // A second with the page's thread busy: 70 passes owed, a handful run.
    const before = await page.evaluate(() => {
      const start = performance.now();
      while (performance.now() - start < 1000);
      return window.veltribo.passes;
    });
    await nextFrames(page);
    assert.ok((await passesNow(page)) - before <= 10, `${(await passesNow(page)) - before} passes after a stall`);
    // Hidden, the page still gets (here) its frames, and runs no pass.
    const setHidden = (on) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, on);
    await setHidden(true);
    const hidden = await passesNow(page);
    await new Promise((ok) => setTimeout(ok, 500));
    assert.ok((await passesNow(page)) - hidden <= 1, 'no passes while hidden');
    await setHidden(false);
    await nextFrames(page);
    assert.ok((await passesNow(page)) - hidden <= 6, 'none made up on return');
    await passesBeyond(page, (await passesNow(page)) + 10);  // and on it goes
    await page.close();
  });

  test('the screen is 4:3, sharp, as large as the window allows, and fills the whole screen in fullscreen', async () => {
    const { page } = await open('seed=7&mute=1');
    const box = () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const bar = document.getElementById('bar').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, below: bar.bottom,
        rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
    });
    for (const [width, height] of [[800, 600], [1200, 500], [400, 900]]) {
      await page.setViewport({ width, height });
      const b = await box();
      const what = `${width}x${height}: ${JSON.stringify(b)}`;
      assert.equal(b.rendering, 'pixelated', what);
      assert.ok(Math.abs(b.w * 3 - b.h * 4) <= 4, `4:3 at ${what}`);
      assert.ok(b.y >= b.below - 0.5 && b.y + b.h <= height + 0.5 && b.x >= 0 && b.x + b.w <= width + 0.5, `inside at ${what}`);
      assert.ok(Math.abs(b.w - width) <= 1 || Math.abs(b.h - (height - b.below)) <= 1, `as large as it can be at ${what}`);
    }
    await page.setViewport({ width: 800, height: 600 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    const full = await box();
    assert.deepEqual([full.x, full.y, full.w, full.h], [0, 0, 800, 600]);
    // Left again, so that the next visits of this browser do not take it again.
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.close();
  });

  test('each look draws on a canvas of its own over the game\'s, which stays its 320x200 screen', async () => {
    for (const look of ['sharp', 'smooth', 'scanlines', 'crt']) {
      const { page } = await open(`seed=7&mute=1&look=${look}`);
      const seen = await page.evaluate(() => {
        const screen = document.getElementById('screen'), over = document.getElementById('look');
        const a = screen.getBoundingClientRect(), b = over.getBoundingClientRect();
        let alphas = null;
        if (!over.hidden && window.veltribo.look === 'scanlines') {
          const data = over.getContext('2d').getImageData(0, 0, 1, over.height).data;
          alphas = data.filter((_, i) => i % 4 === 3);
        }
        return {
          drawn: window.veltribo.look, hidden: over.hidden, size: [screen.width, screen.height],
          renderer: window.veltribo.lookRenderer, tube: window.veltribo.tubeWorks(),
          same: Math.abs(a.x - b.x) + Math.abs(a.y - b.y) + Math.abs(a.width - b.width) + Math.abs(a.height - b.height),
          rows: over.height, deviceRows: Math.round(a.height * devicePixelRatio),
          rendering: getComputedStyle(screen).imageRendering,
          dark: alphas && Math.max(...alphas), light: alphas && Math.min(...alphas),
        };
      });
      const what = `${look}: ${JSON.stringify(seen)}`;
      assert.deepEqual(seen.size, [320, 200], what);
      assert.equal(seen.rendering, look === 'smooth' ? 'auto' : 'pixelated', what);
      if (look === 'sharp' || look === 'smooth') {
        assert.equal(seen.drawn, look, what);
        assert.equal(seen.hidden, true, what);
      } else {
        // crt is WebGL's on a GPU; without one (as here, SwiftShader), scanlines.
        const software = seen.renderer === null || /swiftshader|llvmpipe|softpipe|software/i.test(seen.renderer);
        assert.equal(seen.drawn, look === 'crt' && software ? 'scanlines' : look, what);
        assert.equal(seen.hidden, false, what);
        assert.ok(seen.same < 1, `over the screen exactly: ${what}`);
        assert.equal(seen.rows, seen.deviceRows, `a row a device pixel: ${what}`);
      }
      // The tube's shaders build wherever there is WebGL, drawn or not.
      if (look === 'crt' && seen.renderer !== null) assert.equal(seen.tube, true, what);
      if (seen.dark !== null) assert.ok(seen.dark > 60 && seen.light < 30, `dark gaps between bright lines: ${what}`);
      await page.close();
    }
  });

  test('an edit of the sound file is heard on the next shot', async () => {
    const shipped = readFileSync(join(nativeData, 'Various.sfx'), 'latin1');
    const edited = shipped.replace('&h36', '&h3A');  // the shot's note an octave lower
    assert.notEqual(edited, shipped);
    const { page } = await open('seed=7&frames=1000000&mute=1');
    await page.$eval('#sfx-text', (e, text) => {
      e.value = text;
      e.dispatchEvent(new Event('input'));
    }, edited.replace(/\r\n/g, '\n'));
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => window.veltribo.lastWrites?.writes.length > 0);
    const shot = await page.evaluate(() => window.veltribo.lastWrites.writes);
    // The desktop's writes for the same file.
    const log = join(scratch, 'edited.log');
    runNative(['--headless', '--data', dataWith({ 'Various.sfx': edited }), '--frames', '2',
      '--keys', writeScratch('shot.keys', '1 down\n'), '--opl-log', log]);
    const expected = readFileSync(log, 'latin1').trim().split('\n').flatMap((l) => l.split(' ').slice(1).map((h) => parseInt(h, 16)));
    assert.deepEqual(shot, expected);
    await page.close();
  });

  test('the sound file\'s text is UTF-8, of any length, and Esc leaves it for the game', async (t) => {
    const copy = mkdtempSync(join(scratch, 'site-'));
    cpSync(site, copy, { recursive: true });
    const text = readFileSync(join(nativeData, 'Various.sfx'), 'latin1') + ' é€ž𝄞' + ' '.repeat(2 << 20) + '\r\n';
    writeFileSync(join(copy, 'data/Various.sfx'), text);
    const local = await serve({ dir: copy });
    t.after(() => local.close());
    const page = await browser.newPage();
    await visit(page, 'seed=7&frames=1000000&mute=1', local.address);
    assert.equal(await page.$eval('#sfx-text', (e) => e.value), text.replace(/\r\n/g, '\n'));
    await page.click('#show-sfx');
    await page.$eval('#sfx-text', (e) => { e.focus(); e.setSelectionRange(0, 0); });
    await page.keyboard.type('€𝄞');
    assert.equal(await page.evaluate(() => window.veltribo.soundFile()), `€𝄞${text}`);
    await page.keyboard.press('Escape');  // out of the text, and the flight goes on
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'sfx-text');
    await page.keyboard.press('ArrowUp');
    await passesBeyond(page, (await passesNow(page)) + 5);
    assert.ok(JSON.parse(await page.evaluate(() => window.veltribo.state())).throttle > 0);
    assert.equal(await page.$('#ended:not([hidden])'), null);
    await page.close();
  });

  test('a malformed edit ends the game with its report, and the shipped file can be restored', async () => {
    const { page } = await open('seed=7&frames=1000000&mute=1');
    const shipped = await page.$eval('#sfx-text', (e) => e.value);
    await page.$eval('#sfx-text', (e) => { e.value = '&h09\n'; e.dispatchEvent(new Event('input')); });
    await page.keyboard.press('ArrowDown');
    const end = await result(page);
    const native = nativeResult({ keys: writeScratch('bad.keys', '1 down\n'), seed: 7, frames: 5,
      data: dataWith({ 'Various.sfx': '&h09\r\n' }) });
    assert.equal(end.status, 1);
    assert.equal(end.report, native.report);
    assert.equal(await page.$eval('#text', (e) => e.hidden), false);
    // Under the report, the line that says why, as the desktop's standard error has it.
    assert.equal(await page.$eval('#text', (e) => e.textContent),
      `${end.report}Various.sfx: no item for sound line 15\n\nHit any key to return to system\n`);
    await page.waitForSelector('#restore:not([hidden])');
    await page.click('#restore');
    assert.equal(await page.$eval('#sfx-text', (e) => e.value), shipped);
    await page.click('#again');
    await page.keyboard.press('ArrowDown');
    await passesBeyond(page, 20);
    assert.equal(await page.$('#ended:not([hidden])'), null);
    await page.close();
  });

  // Each AudioContext the page opens, and each thing the bar says of sound.
  const watchSound = (page) => page.evaluateOnNewDocument(() => {
    window.contexts = [];
    window.said = [];
    window.AudioContext = class extends window.AudioContext {
      constructor(...args) { super(...args); window.contexts.push(this); }
    };
    document.addEventListener('DOMContentLoaded', () => {
      const sound = document.getElementById('sound');
      new MutationObserver(() => window.said.push(sound.textContent)).observe(sound, { childList: true, characterData: true, subtree: true });
    });
  });
  const cases = [
    { name: 'no chip-worklet.js', hide: ['chip-worklet.js'], contexts: 0, says: 'the site has no chip-worklet.js' },
    { name: 'a worklet that will not load', copy: { 'chip-worklet.js': 'this is no script' }, contexts: 1, says: 'chip-worklet.js would not load' },
    { name: 'a worklet the site fails to send', answer: { 'chip-worklet.js': 503 }, contexts: 0,
      says: 'cannot read chip-worklet.js: the site answered 503 Service Unavailable (reload the page to try again)' },
    { name: 'a page that is not secure', host: 'veltribo.test', contexts: 0, says: 'only on a secure page (https, or localhost)' },
    { name: 'no chip.wasm', hide: ['chip.wasm'], contexts: 0, says: 'the site has no chip.wasm' },
  ];
  for (const c of cases) {
    test(`sound starts at most once, or says why once: ${c.name}`, async (t) => {
      let dir = site;
      if (c.copy) {
        dir = mkdtempSync(join(scratch, 'site-'));
        cpSync(site, dir, { recursive: true });
        for (const [name, text] of Object.entries(c.copy)) writeFileSync(join(dir, name), text);
      }
      const local = await serve({ dir, hide: c.hide ?? [], answer: c.answer ?? {} });
      t.after(() => local.close());
      const page = await browser.newPage();
      await watchSound(page);
      await visit(page, 'seed=7&frames=1000000', local.address.replace('127.0.0.1', c.host ?? '127.0.0.1'));
      for (let i = 0; i < 9; ++i) {
        await page.keyboard.press('ArrowLeft');
        await page.mouse.click(5, 200);
      }
      await new Promise((ok) => setTimeout(ok, 300));
      const sound = await page.evaluate(() => ({
        contexts: window.contexts.map((c) => c.state), said: window.said.filter(Boolean),
      }));
      assert.deepEqual(sound.contexts, Array(c.contexts).fill('closed'));
      assert.equal(sound.said.length, 1, `said once: ${JSON.stringify(sound.said)}`);
      assert.match(sound.said[0], new RegExp(`^no sound: .*${c.says.replace(/[().]/g, '\\$&')}`));
      await page.close();
    });
  }

  test('opened as a file, the page says it must be served, and how', async () => {
    const page = await browser.newPage();
    await page.goto(`file://${site}/index.html`);
    assert.match(await page.$eval('#text', (e) => (e.hidden ? '' : e.textContent)), /must be served.*\n.*\.\/scripts\/web --serve/s);
    await page.close();
  });

  test('a shot sounds through the chip in the audio worklet', async () => {
    const { page, errors } = await open('seed=7&frames=1000000');
    await page.keyboard.press('ArrowDown');  // the first key starts the sound; this shot may come before it
    await page.waitForFunction(() => document.getElementById('sound').textContent === '');
    await new Promise((ok) => setTimeout(ok, 300));  // weapon energy back
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => window.veltribo.soundLatenciesMs.length > 0, { timeout: 5000 });
    const [onset] = await page.evaluate(() => window.veltribo.soundLatenciesMs);
    assert.ok(onset.rendered > 0, 'the note starts after its key');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // ---- kept flights: each in a context of its own, with storage of its own
  async function inContext(query, options = {}) {
    const context = await browser.createBrowserContext(options);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await visit(page, query);
    return { context, page, errors };
  }
  const keptFlights = (page) => page.evaluate(async () => (await window.veltribo.keptFlights()).map(({ name, text }) => ({ name, text })));
  const untilKept = async (page, ok, what) => {
    for (let i = 0; ; ++i) {
      const kept = await keptFlights(page);
      if (ok(kept)) return kept;
      assert.ok(i < 200, `no ${what}: ${JSON.stringify(kept.map((f) => f.name))}`);
      await new Promise((done) => setTimeout(done, 50));
    }
  };
  const flightOf = (page) => page.evaluate(() => window.veltribo.flight());
  const keyLines = (text) => text.split('\n').filter((l) => /^\d+ /.test(l));
  // 350 passes a second: the shortest flight kept (5 s of passes) lasts a second.
  const fast = 'seed=7&mute=1&fps=350&frames=1000000';

  test('a flight is kept as it is flown, and whole once it ends, as its record', async () => {
    const { context, page, errors } = await inContext(`${fast}&record=1`);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowRight');
    const [early] = await untilKept(page, (k) => k.length === 1, 'flight kept while it flies');
    assert.equal(await flightOf(page), 'flying');
    assert.match(early.name, /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.keys$/);
    assert.match(early.text, /^# veltribo key recording\nseed 7\n\d+ up\n\d+ right\n/);
    await page.keyboard.press('ArrowLeft');
    const [later] = await untilKept(page, (k) => k[0].text.length > early.text.length, 'flight kept further');
    assert.ok(later.text.startsWith(early.text), 'written on, as flown');
    assert.equal(await flightOf(page), 'flying');
    await page.keyboard.press('Escape');
    const end = await result(page);
    const [whole] = await untilKept(page, (k) => k[0].text === end.record, 'flight kept whole, as its record');
    assert.equal(whole.name, early.name);
    assert.match(keyLines(whole.text).pop(), / esc$/);
    assert.deepEqual(errors, []);
    await context.close();
  });

  // Each flown past 5 seconds of passes, or past none of them: nothing kept.
  const notKept = [
    { name: 'a flight shorter than 5 seconds', query: 'seed=7&mute=1&frames=1000000', passes: 100 },
    { name: 'keep-flights=0', query: `${fast}&keep-flights=0`, passes: 1000 },
    { name: 'kept flights off in the options, saved', query: fast, passes: 1000, kept: { 'veltribo.keep-flights': '0' } },
  ];
  for (const c of notKept) test(`not kept: ${c.name}`, async () => {
    const { context, page, errors } = await inContext(c.query);
    if (c.kept) {
      await page.evaluate((kept) => { for (const [k, v] of Object.entries(kept)) localStorage.setItem(k, v); }, c.kept);
      await visit(page, c.query);
    }
    await page.keyboard.press('ArrowUp');
    await passesBeyond(page, c.passes);
    await page.keyboard.press('Escape');
    await result(page);
    assert.deepEqual(await keptFlights(page), []);
    await page.click('#show-kept');
    await page.waitForSelector('#kept-none:not([hidden])');
    assert.equal(await page.$$eval('#kept-list li', (l) => l.length), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the newest 100 are kept, and the bar lists them newest first', async () => {
    const { context, page } = await inContext(fast);
    // A hundred flights kept before, oldest first.
    await page.evaluate(() => new Promise((ok, fail) => {
      const open = indexedDB.open('veltribo', 1);
      open.onsuccess = () => {
        const t = open.result.transaction('flights', 'readwrite');
        for (let i = 0; i < 100; ++i) {
          const name = `2020-01-01_00-${String(Math.floor(i / 60)).padStart(2, '0')}-${String(i % 60).padStart(2, '0')}.keys`;
          t.objectStore('flights').put({ name, at: i + 1, text: `# veltribo key recording\nseed ${i}\n${70 * i} up\n` });
        }
        t.oncomplete = ok;
        t.onerror = () => fail(t.error);
      };
    }));
    await page.keyboard.press('ArrowUp');
    const kept = await untilKept(page, (k) => k.length === 100 && !k[0].name.startsWith('2020'), 'new flight kept');
    assert.match(kept[0].text, /^# veltribo key recording\nseed 7\n/);
    assert.equal(kept[1].name, '2020-01-01_00-01-39.keys');
    assert.ok(!kept.some((f) => f.name === '2020-01-01_00-00-00.keys'), 'the oldest is gone');
    assert.ok(kept.some((f) => f.name === '2020-01-01_00-00-01.keys'), 'the next is kept');
    await page.click('#show-kept');
    await page.waitForFunction(() => document.querySelectorAll('#kept-list li').length === 100);
    const lines = await page.$$eval('#kept-list .kept-play', (l) => l.map((e) => e.textContent));
    assert.match(lines[0], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d +0:0\d  seed 7$/);
    assert.equal(lines[1], '2020-01-01 00:01:39  1:39  seed 99');
    assert.equal(lines[99], '2020-01-01 00:00:01  0:01  seed 1');
    await context.close();
  });

  test('a kept flight chosen in the bar ends the flight under way, kept, and plays in the theatre; saved, linked, taken over', async () => {
    const downloads = mkdtempSync(join(scratch, 'downloads-'));
    const { context, page, errors } = await inContext(fast, { downloadBehavior: { policy: 'allow', downloadPath: downloads } });
    // The first flight: kept, ended.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowRight');
    await passesBeyond(page, 1500);
    await page.keyboard.press('Escape');
    await result(page);
    await untilKept(page, (k) => k.length === 1 && k[0].text.includes(' esc\n'), 'first flight kept whole');
    // The second, under way when the first is chosen.
    await page.click('#again');
    await page.keyboard.press('ArrowLeft');
    await untilKept(page, (k) => k.length === 2, 'second flight kept as it flies');
    await page.click('#show-kept');
    await page.waitForFunction(() => document.querySelectorAll('#kept-list li').length === 2);
    const [, chosen] = await keptFlights(page);
    // Saved as its own file, and linked.
    await page.click('#kept-list li:nth-child(2) .kept-save');
    const saved = join(downloads, chosen.name);
    await until(() => existsSync(saved) && readFileSync(saved, 'utf8') === chosen.text, 'the saved flight');
    const link = await page.waitForSelector('#kept-list li:nth-child(2) .kept-link:not([hidden])');
    assert.match(await link.evaluate((e) => e.href), /#flight=/);
    await page.click('#kept-list li:nth-child(2) .kept-play');
    await page.waitForFunction(() => window.veltribo.flight() === 'replaying');
    assert.equal(await page.$eval('#kept', (e) => e.hidden), true, 'the list goes');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true, 'no end screen between');
    // REPLAY at the top right, in the window's text colour.
    await nextFrames(page);
    const replayMark = await page.evaluate(() => {
      const c = document.getElementById('overlay');
      const d = c.getContext('2d').getImageData(c.width / 2, 0, c.width / 2, c.height / 4).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === 0xff && d[i + 1] === 0xe0 && d[i + 2] === 0x70) ++n;
      return n;
    });
    assert.ok(replayMark > 0, 'REPLAY shows');
    // The flight under way was ended, kept; the replay is not kept again.
    const kept = await untilKept(page, (k) => k[0].text.includes(' esc\n'), 'second flight kept whole');
    assert.equal(kept.length, 2);
    assert.equal(kept[1].text, chosen.text);
    await passesBeyond(page, 800);
    assert.equal((await keptFlights(page)).length, 2, 'the replay is not kept');
    // Taken over, it is the player's: kept, the replay's keys first.
    await page.keyboard.press('Enter');
    assert.equal(await flightOf(page), 'flying');
    const taken = await untilKept(page, (k) => k.length === 3, 'flight taken over kept');
    assert.equal(keyLines(taken[0].text)[0], keyLines(chosen.text)[0]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('F12 saves veltribo-0001.png, then -0002, on from visit to visit, each with the window\'s note', async () => {
    const downloads = mkdtempSync(join(scratch, 'shots-'));
    const { context, page, errors } = await inContext('seed=7&mute=1&frames=1000000', { downloadBehavior: { policy: 'allow', downloadPath: downloads } });
    // The window's text colour in the picture's bottom-left quarter: the note.
    const noted = async () => {
      await nextFrames(page);
      return page.evaluate(() => {
        const c = document.getElementById('overlay');
        const d = c.getContext('2d').getImageData(0, c.height * 3 / 4, c.width / 2, c.height / 4).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] === 0xff && d[i + 1] === 0xe0 && d[i + 2] === 0x70) ++n;
        return n;
      });
    };
    await page.keyboard.press('ArrowUp');
    assert.equal(await noted(), 0);
    const shot = async (number) => {
      await page.keyboard.press('F12');
      const name = `veltribo-${String(number).padStart(4, '0')}.png`;
      await until(() => existsSync(join(downloads, name)), name);
      assert.ok((await noted()) > 0, `the note of ${name}`);
    };
    await shot(1);
    await shot(2);
    await visit(page, 'seed=7&mute=1&frames=1000000');
    await shot(3);
    const png = readFileSync(join(downloads, 'veltribo-0001.png'));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200], 'the game\'s screen');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('Licences opens beside the flight, which flies on', async () => {
    const { context, page, errors } = await inContext('seed=7&mute=1&frames=1000000');
    await page.keyboard.press('ArrowUp');
    const opened = new Promise((ok) => context.once('targetcreated', ok));
    await page.click('#licences');
    const notices = await (await opened).page();
    await notices.waitForFunction(() => document.body?.textContent.includes('MIT'));
    assert.match(notices.url(), /notices\.txt$/);
    await page.bringToFront();
    await passesBeyond(page, (await passesNow(page)) + 10);
    assert.equal(await flightOf(page), 'flying');
    assert.ok(JSON.parse(await page.evaluate(() => window.veltribo.state())).throttle > 0, 'the same flight');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the whole screen is kept for the next visit, taken again at its first key', async () => {
    const { context, page } = await inContext('seed=7&mute=1');
    const full = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await visit(page, 'seed=7&mute=1');
    assert.equal(await full(), false, 'no browser gives it without a gesture');
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    // The browser tells the page a frame after its element is gone.
    await page.waitForFunction(() => localStorage.getItem('veltribo.fullscreen') === 'false');
    await visit(page, 'seed=7&mute=1');
    await page.keyboard.press('ArrowUp');
    await nextFrames(page);
    assert.equal(await full(), false, 'left, it stays left');
    await context.close();
  });

  test('on a touch screen the fault\'s screen is answered by the touch Esc, which offers Fly again', async (t) => {
    const faulty = await serve({ hide: ['data/Various.sfx'] });
    t.after(() => faulty.close());
    const page = await browser.newPage();
    await page.emulate({ viewport: { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 }, userAgent: '' });
    await visit(page, 'seed=7&frames=1000000&mute=1', faulty.address);
    await page.waitForSelector('body.touch-screen');
    await page.tap('#touch-right [data-key="down"]');  // the shot reads the sound file, which is not there
    await page.waitForSelector('#text:not([hidden])');
    assert.equal(await flightOf(page), 'over');
    // Its letters as the text size has them on a phone (capitals 0.73 of the font's size).
    const font = await page.$eval('#text', (e) => parseFloat(getComputedStyle(e).fontSize));
    assert.ok(font * 0.73 >= 12, `the report's letters ${font * 0.73} CSS pixels high`);
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true, 'the report first');
    await page.tap('#touch-left [data-key="esc"]');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.$eval('#ended-why', (e) => e.textContent), 'A fault ended the flight.');
    await page.tap('#again');
    await page.waitForFunction(() => window.veltribo.flight() === 'flying');
    // Answered by a tap on the report, the same offer.
    await page.tap('#touch-right [data-key="down"]');
    await page.waitForSelector('#text:not([hidden])');
    await page.tap('#text');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.$eval('#ended-why', (e) => e.textContent), 'A fault ended the flight.');
    await page.close();
  });

  // ---- the options screen, from the card
  test('the options from the card: each item takes effect at once, a click chooses, SAVE keeps them for the next visit', async () => {
    const { context, page, errors } = await inContext('seed=7&mute=1&frames=1000000');
    const setting = (name) => page.evaluate((n) => window.veltribo.setting(n), name);
    const volume = () => page.evaluate(() => window.veltribo.volume());
    await page.keyboard.press('ArrowUp');  // the card goes at the first key
    await page.keyboard.press('F1');
    await page.keyboard.press('Enter');  // OPTIONS, the card's one item on the page
    await page.waitForFunction(() => window.veltribo.optionsOpen());
    // A click on the MUTE line (the screen's two lines of title, then volume, mute...).
    await nextFrames(page);
    const [options] = await page.evaluate(() => window.veltribo.panels().filter((p) => p.menuFirst >= 0));
    const lineY = (line) => options.y + options.scale * (3 + 9 * (options.menuFirst + line) + 3);
    const click = async (line) => {
      const box = await page.$eval('#overlay', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, scale: e.width / r.width }; });
      await page.mouse.click(box.x + (options.x + options.w / 2) / box.scale, box.y + lineY(line) / box.scale);
    };
    await click(3);
    assert.equal(await volume(), 0, 'a click on MUTE mutes');
    await click(3);
    assert.equal(await volume(), 75);
    let at = 1;  // the line chosen: the click chose MUTE
    const to = async (item) => {
      for (; at < item; ++at) await page.keyboard.press('ArrowDown');
      for (; at > item; --at) await page.keyboard.press('ArrowUp');
    };
    const change = async (item) => { await to(item); await page.keyboard.press('ArrowRight'); };
    await change(0);
    assert.equal(await volume(), 80, 'the volume');
    await change(1);
    assert.equal(await volume(), 0, 'mute');
    await page.keyboard.press('ArrowRight');
    assert.equal(await volume(), 80, 'and back');
    await change(2);
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.fullscreenElement === null);
    // The page's items: no SCALE (the page sizes the picture), so WHOLE PIXELS is the
    // fourth; no F12 folder (a download), so SAVE the sixteenth.
    await change(3);
    assert.equal(await page.$eval('#whole-pixels', (e) => e.getAttribute('aria-pressed')), 'true', 'whole pixels');
    const before = await setting('look');
    await change(4);
    assert.notEqual(await setting('look'), before);
    assert.equal(await page.evaluate(() => window.veltribo.look), await setting('look'), 'the look drawn');
    await change(5);
    assert.notEqual(await setting('scanline-strength'), '50');
    await change(6);
    assert.equal(await setting('text-size'), '1');
    await nextFrames(page);
    assert.equal(await page.evaluate(() => document.body.style.getPropertyValue('--text-px')), '1px', 'the page\'s own text too');
    await change(7);
    assert.equal(await setting('key-repeat'), '5');
    await change(8);
    assert.equal(await setting('chip'), 'fast');
    assert.equal(await page.evaluate(() => window.veltribo.chipCore()), 1, 'the worklet\'s chip');
    await to(9);  // bind Up: Return, then the key
    await page.keyboard.press('Enter');
    await page.keyboard.press('KeyW');
    await change(14);
    assert.equal(await setting('keep-flights'), '0');
    await to(15);
    await page.keyboard.press('Enter');  // SAVE
    await page.keyboard.press('Escape');  // to the card
    await page.keyboard.press('Escape');  // to the flight
    assert.equal(await page.evaluate(() => window.veltribo.optionsOpen()), false);
    await passesBeyond(page, (await passesNow(page)) + 5);
    await page.keyboard.press('KeyW');  // now the engine
    await passesBeyond(page, (await passesNow(page)) + 5);
    assert.ok(JSON.parse(await page.evaluate(() => window.veltribo.state())).throttle > 0, 'W bound to Up');
    // The next visit has them; a parameter wins over what is kept.
    const saved = { look: await setting('look'), 'scanline-strength': await setting('scanline-strength'), 'text-size': '1', 'key-repeat': '5', chip: 'fast', 'keep-flights': '0', volume: '80', mute: 'false' };
    await visit(page, 'seed=7&mute=1&frames=1000000');
    for (const [name, value] of Object.entries(saved)) assert.equal(await setting(name), value, `${name} kept`);
    assert.equal(await page.$eval('#whole-pixels', (e) => e.getAttribute('aria-pressed')), 'true', 'whole pixels kept');
    assert.equal(await page.evaluate(() => window.veltribo.chipCore()), 1);
    await visit(page, 'seed=7&mute=1&frames=1000000&look=sharp&keep-flights=1');
    assert.equal(await setting('look'), 'sharp');
    assert.equal(await setting('keep-flights'), '1');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the volume, mute and the text size are kept without a save; the other settings only by one', async () => {
    const { context, page } = await inContext('seed=7&mute=1&frames=1000000');
    const setting = (name) => page.evaluate((n) => window.veltribo.setting(n), name);
    await page.keyboard.press('F9');
    await page.keyboard.press('F8');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('F1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.veltribo.optionsOpen());
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');  // the look: not kept without SAVE
    for (let i = 0; i < 2; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');  // the text size: kept
    await visit(page, 'seed=7&mute=1&frames=1000000');
    assert.equal(await setting('volume'), '70');
    assert.equal(await setting('mute'), 'true');
    assert.equal(await page.evaluate(() => window.veltribo.volume()), 0, 'muted');
    assert.equal(await setting('text-size'), '1');
    assert.equal(await setting('look'), 'sharp');
    await context.close();
  });

  test('a steady key repeat chosen in the options turns at its rate while the key is held, and stops when it is let go', async () => {
    const { context, page } = await inContext('seed=7&mute=1&frames=1000000');
    await page.evaluate(() => localStorage.setItem('veltribo.key-repeat', '10'));
    await visit(page, 'seed=7&mute=1&frames=1000000&record=1');
    await page.keyboard.down('ArrowRight');
    await new Promise((ok) => setTimeout(ok, 1000));
    await page.keyboard.up('ArrowRight');
    const letGo = await passesNow(page);
    await passesBeyond(page, letGo + 35);
    await page.keyboard.press('Escape');
    const turns = (await result(page)).record.split('\n').filter((l) => / right$/.test(l)).map((l) => Number(l.split(' ')[0]));
    // One at the press, then ten a second after a quarter of a second.
    assert.ok(turns.length >= 6 && turns.length <= 11, `${turns.length} turns in a second`);
    assert.ok(turns[turns.length - 1] <= letGo + 2, `a turn at pass ${turns[turns.length - 1]}, after the key was let go at ${letGo}`);
    await context.close();
  });

  // Letters measured on the overlay's canvas, in CSS pixels: PAUSED and a note.
  const textSizes = [
    { name: 'chosen by the rule (auto)', size: null, least: 12, most: 16 },
    { name: '1x', size: '1', least: 7, most: 7 },
    { name: '3x', size: '3', least: 21, most: 21 },
  ];
  for (const c of textSizes) test(`the text size on a 390x844 phone at device pixel ratio 3: ${c.name}`, async () => {
    const { context, page } = await inContext('seed=7&mute=1&frames=1000000');
    await page.emulate({ viewport: { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 }, userAgent: '' });
    if (c.size) await page.evaluate((size) => localStorage.setItem('veltribo.text-size', size), c.size);
    await visit(page, 'seed=7&mute=1&frames=1000000');
    await page.waitForSelector('body.touch-screen');
    await page.tap('[data-key="pause"]');
    await page.keyboard.press('F9');  // a note
    await nextFrames(page);
    const letters = await page.evaluate(() => {
      const c = document.getElementById('overlay');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      return window.veltribo.panels().map((p) => {
        let top = Infinity, bottom = -1;
        for (let y = p.y; y < p.y + p.h; ++y)
          for (let x = p.x; x < p.x + p.w; ++x) {
            const i = 4 * (y * c.width + x);
            if (d[i] === 0xff && d[i + 1] === 0xe0 && d[i + 2] === 0x70) { top = Math.min(top, y); bottom = y; }
          }
        return (bottom - top + 1) / devicePixelRatio;
      });
    });
    assert.equal(letters.length, 2, 'PAUSED and the note');
    for (const h of letters) assert.ok(h >= c.least && h <= c.most, `letters ${h} CSS pixels high, not ${c.least}..${c.most}`);
    const card = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById('card')).fontSize));
    assert.equal(card, 7 * (c.size ? Number(c.size) : 2), 'the touch card follows it');
    await context.close();
  });

  // The options screen on a phone, upright: each of its parts shown, item by
  // item, whole at letters of the rule's size, a tap landing on the line tapped.
  test('the options screen on a 390x844 phone at device pixel ratio 3: letters of at least 12 CSS pixels', async () => {
    const { context, page } = await inContext('seed=7&mute=1&frames=1000000');
    await page.emulate({ viewport: { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 }, userAgent: '' });
    await visit(page, 'seed=7&mute=1&frames=1000000');
    await page.waitForSelector('body.touch-screen');
    await page.keyboard.press('ArrowUp');  // the card goes at the first key
    await page.keyboard.press('F1');
    await nextFrames(page);
    // The card's menu first: without the keyboard's card, too wide for a phone.
    const [menu] = await page.evaluate(() => window.veltribo.panels().filter((q) => q.menuFirst >= 0));
    assert.ok(menu.scale / 3 >= 2, `the card's menu at ${menu.scale / 3} CSS pixels a font pixel`);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.veltribo.optionsOpen());
    const measure = () => page.evaluate(() => {
      const c = document.getElementById('overlay');
      const [p] = window.veltribo.panels().filter((q) => q.menuFirst >= 0);
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      // The letters' height on the panel's first line (its title), in CSS pixels.
      let top = Infinity, bottom = -1;
      for (let y = p.y; y < p.y + 12 * p.scale; ++y)
        for (let x = p.x; x < p.x + p.w; ++x) {
          const i = 4 * (y * c.width + x);
          if (d[i] === 0xff && d[i + 1] === 0xe0 && d[i + 2] === 0x70) { top = Math.min(top, y); bottom = y; }
        }
      return { panel: p, canvas: [c.width, c.height], letters: (bottom - top + 1) / devicePixelRatio };
    });
    for (let item = 0; item < 16; ++item) {
      await nextFrames(page);
      const seen = await measure();
      const p = seen.panel;
      assert.ok(p.scale > 0, `item ${item}: shown`);
      assert.ok(seen.letters >= 12, `item ${item}: letters ${seen.letters} CSS pixels high`);
      assert.ok(p.x >= 0 && p.y >= 0 && p.x + p.w <= seen.canvas[0] && p.y + p.h <= seen.canvas[1], `item ${item}: inside the picture`);
      await page.keyboard.press('ArrowDown');
    }
    // A click on the line of KEEP FLIGHTS, the last item but one, as the part
    // shown around the chosen one has it: chosen and turned.
    const before = await page.evaluate(() => window.veltribo.setting('keep-flights'));
    await page.keyboard.press('ArrowUp');  // back from VOLUME to SAVE
    await nextFrames(page);
    const { panel } = await measure();
    const lines = (panel.h / panel.scale - 6 + 2) / 9;  // the panel's own pixels: 3 around, 9 a line
    const box = await page.$eval('#overlay', (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, scale: e.width / r.width }; });
    const line = lines - 4;  // SAVE, then the foot's blank line and its word below it
    await page.mouse.click(box.x + (panel.x + panel.w / 2) / box.scale, box.y + (panel.y + panel.scale * (3 + 9 * line + 3)) / box.scale);
    assert.notEqual(await page.evaluate(() => window.veltribo.setting('keep-flights')), before, 'the tap turned KEEP FLIGHTS');
    await context.close();
  });

  test('on a phone the sound file\'s panel shows each line whole, clear of the touch buttons', async () => {
    const page = await browser.newPage();
    const phone = (width, height) => ({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await page.emulate({ viewport: phone(390, 844), userAgent: '' });
    await visit(page, 'seed=7&frames=1000000&mute=1');
    await page.waitForSelector('body.touch-screen');
    await page.tap('#show-sfx');
    for (const [width, height] of [[390, 844], [844, 390], [320, 568]]) {
      await page.setViewport(phone(width, height));
      await nextFrames(page);
      const seen = await page.evaluate(() => {
        const text = document.getElementById('sfx-text');
        const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, r: r.right, b: r.bottom }; };
        const style = getComputedStyle(text);
        return {
          panel: box(document.getElementById('sfx')),
          buttons: [...document.querySelectorAll('.touch button')].map(box),
          lines: text.value.split('\n').length,
          overflow: text.scrollWidth - text.clientWidth,
          // The text's height when no line is broken in two.
          height: text.scrollHeight, unbroken: text.value.split('\n').length * parseFloat(style.lineHeight) +
            parseFloat(style.paddingTop) + parseFloat(style.paddingBottom),
          font: parseFloat(style.fontSize),
        };
      });
      const what = `at ${width}x${height}`;
      assert.ok(seen.lines >= 12, what);
      assert.ok(seen.overflow <= 0, `a line wider than the panel ${what}: ${seen.overflow}px over`);
      assert.ok(seen.height <= seen.unbroken + 1, `a line broken in two ${what}: ${seen.height} > ${seen.unbroken}`);
      assert.ok(seen.font >= (width >= 390 ? 8.5 : 6), `letters of ${seen.font}px ${what}`);
      for (const b of seen.buttons) {
        const over = b.x < seen.panel.r && b.r > seen.panel.x && b.y < seen.panel.b && b.b > seen.panel.y;
        assert.ok(!over, `the panel over a button ${what}: ${JSON.stringify(b)} under ${JSON.stringify(seen.panel)}`);
      }
    }
    await page.close();
  });
});

// ---- installed, and offline -------------------------------------------------
describe('installed and offline', () => {
  // A server that lets the browser keep files must not let an old build's file into the new one's.
  for (const maxAge of [null, 3600]) test(`the site installs with its icons, plays without the network, and a new build replaces the kept one (${maxAge === null ? 'files checked every time' : 'files kept an hour'})`, async (t) => {
    const copy = mkdtempSync(join(scratch, 'site-'));
    cpSync(site, copy, { recursive: true });
    let local = await serve({ dir: copy, maxAge });
    const port = new URL(local.address).port;
    const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
    t.after(async () => { await browser.close(); await local.close(); });
    const page = await browser.newPage();
    const failed = [];
    page.on('response', (r) => { if (r.status() >= 400) failed.push(r.url()); });
    const played = async () => {
      await page.waitForFunction(() => window.veltribo?.firstPictureMs != null && window.veltribo.passes > 5);
    };
    await page.goto(`${local.address}?seed=7`);
    await played();
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = JSON.parse((await cdp.send('Page.getAppManifest')).data);
    assert.equal(manifest.display, 'fullscreen');
    for (const size of [192, 512]) {
      const png = readFileSync(join(copy, `icon-${size}.png`));
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size]);
      assert.ok(manifest.icons.some((i) => i.sizes === `${size}x${size}` && i.src === `icon-${size}.png`));
    }
    // The page names its icons, so no browser asks for /favicon.ico.
    const icons = await page.$$eval('link[rel~="icon"], link[rel="apple-touch-icon"]', (links) => Promise.all(
      links.map((l) => fetch(l.href, { cache: 'no-store' }).then((r) => `${r.status} ${r.headers.get('content-type')}`))));
    assert.deepEqual(icons, ['200 image/svg+xml', '200 image/png', '200 image/png']);
    const kept = () => page.evaluate(() => caches.keys());
    const build = (await kept())[0];
    assert.deepEqual(await kept(), [build]);

    await local.close();
    await page.reload();
    await played();

    // A new build on the same address, whose worklet would not even load.
    // The page open on the kept build stays on it, to its sound's first
    // note, a reload too: one visit plays one build. Once no page of it is
    // open, the next visit plays the new build, and the old files go.
    writeFileSync(join(copy, 'page.css'), readFileSync(join(copy, 'page.css'), 'utf8') + '/* the next build */\n');
    writeFileSync(join(copy, 'chip-worklet.js'), 'throw new Error("the next build");\n');
    const next = `veltribo-${stampWorker(copy)}`;
    local = await serve({ dir: copy, port, maxAge });
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);
    assert.deepEqual((await kept()).sort(), [build, next].sort());
    const css = () => page.evaluate(() => fetch('page.css').then((r) => r.text()));
    const soundSays = () => page.$eval('#sound', (e) => e.textContent);
    for (const visit of ['the open page', 'the page reloaded']) {
      assert.doesNotMatch(await css(), /the next build/, visit);
      await page.keyboard.press('ArrowLeft');
      await page.waitForFunction(() => !document.getElementById('sound').textContent.startsWith('Sound starts'));
      assert.equal(await soundSays(), '', `${visit}: the kept build's worklet plays`);
      await page.reload();
      await played();
    }
    await page.close();
    // The browser lets the closed page go in its own time: a visit before
    // that is still one of the kept build's, and waits on.
    let fresh = null;
    for (let tries = 0; ; ++tries) {
      assert.ok(tries < 20, 'the new build never took over');
      fresh = await browser.newPage();
      fresh.on('response', (r) => { if (r.status() >= 400) failed.push(r.url()); });
      await fresh.goto(`${local.address}?seed=7`);
      await fresh.waitForFunction(() => window.veltribo?.passes > 5);
      if (await fresh.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting === null)) break;
      assert.doesNotMatch(await fresh.evaluate(() => fetch('page.css').then((r) => r.text())), /the next build/);
      await fresh.close();
      await new Promise((ok) => setTimeout(ok, 500));
    }
    await fresh.waitForFunction(async (name) => (await caches.keys()).join() === name, {}, next);
    await local.close();
    await fresh.reload();
    await fresh.waitForFunction(() => window.veltribo?.passes > 5);
    assert.match(await fresh.evaluate(() => fetch('page.css').then((r) => r.text())), /the next build/);
    assert.deepEqual(failed, []);
  });
});

describe('the site carries its licences', () => {
  test('the page links the notices: ours, and the chip\'s LGPL-2.1 with where its source comes from', () => {
    const page = readFileSync(join(site, 'index.html'), 'utf8');
    assert.match(page, /<a id="licences" href="notices.txt"[^>]*>Licences<\/a>/);
    const notices = readFileSync(join(site, 'notices.txt'), 'utf8');
    assert.ok(notices.includes(readFileSync(join(root, 'LICENSE'), 'utf8')), 'our MIT text');
    const version = execFileSync('dpkg-query', ['-W', '-f=${source:Version}', 'libadplug-dev'], { encoding: 'utf8' });
    assert.ok(notices.includes(`apt-get source adplug=${version}\n`), 'where the chip\'s source comes from');
    assert.match(notices, /--- src\/woodyopl\.cpp\n\/\*\n \*  Copyright \(C\) 2002-2015  The DOSBox Team/);
    assert.match(notices, /--- src\/nukedopl\.c\n\/\/\n\/\/ Copyright \(C\) 2013-2016 Alexey Khokholov \(Nuke\.YKT\)/);
    assert.match(notices, /--- debian\/copyright of the adplug source package\n\nFormat: /);
    assert.match(notices, /GNU LESSER GENERAL PUBLIC LICENSE\s+Version 2\.1, February 1999/);
  });
});

describe('the README says what scripts/web prints', () => {
  // In KB of 1000 bytes, within 5 %: a small change to the page does not
  // stale the README at once, but drift does.
  test('the site\'s sizes, raw and gzipped', () => {
    const readme = readFileSync(join(root, 'README.md'), 'utf8').replace(/\s+/g, ' ');
    const quoted = readme.match(/at this writing (\d+) KB of code \((\d+) KB gzipped\) and (\d+) KB for the whole site \((\d+) KB gzipped\)/);
    assert.ok(quoted, 'the README\'s sentence of the site\'s sizes');
    const files = siteFiles(site);
    const code = sizes(site, files.filter((f) => /\.(js|wasm)$/.test(f))), whole = sizes(site, files);
    const built = [code.raw, code.gzipped, whole.raw, whole.gzipped].map((bytes) => Math.round(bytes / 1000));
    const sentence = `at this writing ${built[0]} KB of code (${built[1]} KB gzipped) and ${built[2]} KB for the whole site (${built[3]} KB gzipped)`;
    quoted.slice(1).map(Number).forEach((kb, i) =>
      assert.ok(Math.abs(kb - built[i]) <= 0.05 * built[i], `the README should say: ${sentence}`));
  });
});
