// The page around the game: it loads the game and its data, paces the
// passes, draws the screen, hands keys, pads and touches to the game
// (input.js), feeds the chip's worklet (sound.js), shows the window's words
// (words.js), the sound file (sfx.js), the fault screen and the outcome for
// tests (result.js).
import { heldInputs, keyPress, kModifiers, namedKey, pollPads, watchInputs } from './input.js';
import { pacer } from './pacing.js';
import { testResult } from './result.js';
import { soundFile } from './sfx.js';
import { pageSound } from './sound.js';
import { windowWords } from './words.js';

const params = new URLSearchParams(location.search);
const number = (name) => (params.has(name) && params.get(name) !== '' ? Number(params.get(name)) : null);
const options = {
  seed: number('seed'),
  keys: params.get('keys'),
  frames: number('frames'),
  fps: number('fps'),  // null: the game's own rate, once the module tells it
  mute: params.get('mute') === '1',
  record: params.get('record') === '1',
};
const kDataFiles = ['earths.ani', 'dglf.ani', 'dglibi.put', 'dgbisc.put', 'Various.sfx'];
const $ = (id) => document.getElementById(id);

const result = testResult(options.frames !== null);

const canvas = $('screen');
const ctx2d = canvas.getContext('2d', { alpha: false });
const image = ctx2d.createImageData(320, 200);
const pixels32 = new Uint32Array(image.data.buffer);
const palette32 = new Uint32Array(256);

let vt = null;      // the game's module
let sound = null;   // sound.js, once loaded
let words = null;   // words.js, once loaded
let running = false;  // passes are being run
let paused = false;
let keyScript = null;   // the text of the keys= script
// Its file's name, from the end of its address.
const scriptName = (options.keys ?? '').split(/[?#]/)[0].split('/').filter(Boolean).pop() ?? 'keys';
const errors = [];  // the run's lines on standard error
let firstPictureShown = false;
// What tests and measurements read: when the first picture was drawn, each
// key-to-sound latency (to the worklet's sample, and to the speaker), the
// passes done, the newest pass's FM writes, the newest trace line, the
// volume the chip plays at.
window.veltribo = {
  firstPictureMs: null, soundLatenciesMs: [], passes: 0, lastWrites: null,
  state: () => (vt ? vt.UTF8ToString(vt._vt_state()) : ''),
  volume: () => (vt ? vt._vt_volume() : null),
};
const setSoundText = (text) => { $('sound').textContent = text; };

// ---- keys ---------------------------------------------------------------
function giveGame(key) {
  if (!running || !vt) return;
  sound?.keyGiven();
  vt._vt_key(key[0], key.length > 1 ? key[1] : -1);
  words.take();
}
function setPaused(on) {
  paused = on;
  if (words) words.paused = on;
  document.title = on ? 'veltribo - paused' : 'veltribo';
  if (on) held.hushAll();
}
const held = heldInputs({ give: (name) => vt && giveGame(namedKey(vt, name)), isPaused: () => paused, unpause: () => setPaused(false) });
watchInputs(held, $('touch'));

// Words change by themselves only while frames are drawn; between flights
// they are drawn at once, and the volume note taken away when its time is up.
function wordsChanged() {
  if (running) return;
  words.draw(performance.now());
  setTimeout(() => { if (!running) words.draw(performance.now()); }, words.noteMs + 20);
}
function toggleCard() {
  words.toggle();
  wordsChanged();
}
// F8, F9, F10: mute, quieter, louder, heard at once.
const kVolumeKeys = { F8: 8, F9: 9, F10: 10 };
function volumeKey(n) {
  vt._vt_volume_key(n);
  sound?.volumeChanged();
  words.noteVolume(vt._vt_volume_level(), vt._vt_muted(), performance.now());
  wordsChanged();
}

document.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLTextAreaElement) return;  // typing in the sound file
  sound?.start();
  if (!vt) return;
  const { own, key } = keyPress(vt, e);
  if (own === 'fullscreen') {
    e.preventDefault();
    if (!e.repeat) toggleFullscreen();
    return;
  }
  if (own === 'screenshot') {
    e.preventDefault();
    if (!e.repeat) saveScreenshot();
    return;
  }
  // Held, the volume keys repeat; F1 does not.
  if (own === 'help' || own === 'sound') {
    e.preventDefault();
    if (own === 'sound') volumeKey(kVolumeKeys[e.code]);
    else if (!e.repeat) toggleCard();
    return;
  }
  if (!running) {
    if (!$('text').hidden && $('ended').hidden && !e.repeat && !kModifiers.has(e.key)) {
      e.preventDefault();
      offerAgain();  // "Hit any key to return to system"
    }
    return;
  }
  if (paused) {
    // As the PC's Pause: the next key ends it and goes nowhere else.
    if (!e.repeat && !kModifiers.has(e.key) && own !== 'pause') setPaused(false);
    e.preventDefault();
    return;
  }
  if (own === 'pause') {
    e.preventDefault();
    if (!e.repeat) setPaused(true);
    return;
  }
  if (!key) return;
  e.preventDefault();
  giveGame(key);
});
document.addEventListener('pointerdown', () => sound?.start());

// ---- the window's comforts ---------------------------------------------
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}
$('fullscreen').addEventListener('click', toggleFullscreen);

let screenshotNumber = 0;
function saveScreenshot() {
  const link = document.createElement('a');
  link.download = `veltribo-${String(++screenshotNumber).padStart(4, '0')}.png`;
  link.href = canvas.toDataURL('image/png');
  link.click();
}

$('show-controls').addEventListener('click', () => {
  if (vt) toggleCard();
  $('show-controls').blur();
});
$('show-sfx').addEventListener('click', () => {
  const show = $('sfx').hidden;
  $('sfx').hidden = !show;
  $('show-sfx').setAttribute('aria-expanded', String(show));
  $('show-sfx').blur();
});

const sfx = soundFile($('sfx-text'), $('restore'));

// ---- drawing -------------------------------------------------------------
function draw() {
  if (!vt._vt_screen()) return;
  const screen = vt.HEAPU8.subarray(vt._vt_screen(), vt._vt_screen() + 64000);
  for (let i = 0; i < 64000; ++i) pixels32[i] = palette32[screen[i]];
  ctx2d.putImageData(image, 0, 0);
  if (!words.taken && vt._vt_key_read()) words.take();
  words.draw(performance.now());
  if (!firstPictureShown && vt._vt_graphics()) {
    firstPictureShown = true;
    window.veltribo.firstPictureMs = performance.now();
  }
}

// ---- passes ----------------------------------------------------------------
function collect(pass) {
  const w = sound.collect(pass);
  if (w) window.veltribo.lastWrites = { pass, writes: Array.from(w) };
}
function step() {
  const more = vt._vt_step();
  const pass = vt._vt_pass();
  collect(pass);
  window.veltribo.passes = pass;
  if (!more) finish();
  return more;
}
const passes = pacer({
  step, running: () => running, paused: () => paused,
  frame: (now) => { held.due(now); pollPads(held, now); },
  drawn: () => { sound.post(); draw(); },
});
document.addEventListener('visibilitychange', () => sound?.hold(document.hidden));

// ---- a run -----------------------------------------------------------------
function showText(text) {
  $('text').textContent = text;
  $('text').hidden = false;
  canvas.hidden = true;
}

function begin() {
  $('ended').hidden = true;
  $('text').hidden = true;
  canvas.hidden = false;
  setPaused(false);
  words.reset();  // each flight starts with the card of the controls
  // The script under its own name, which a report of a fault in it gives.
  const keysPath = keyScript === null ? '' : `/keys/${scriptName}`;
  if (keyScript !== null) vt.FS.writeFile(keysPath, keyScript);
  errors.length = 0;
  const pathBytes = vt.lengthBytesUTF8(keysPath) + 1;
  const pathAt = vt._malloc(pathBytes);
  vt.stringToUTF8(keysPath, pathAt, pathBytes);
  const refused = vt._vt_start(options.seed ?? NaN, pathAt, options.frames ?? -1, options.record ? 1 : 0) !== 0;
  vt._free(pathAt);
  if (refused) {
    // Refused before the game started (a malformed key script): the reason is on standard error.
    running = false;
    result.publishRun(vt, vt._vt_status(), errors.join('\n'));
    showText(errors.join('\n') + '\n');
    return;
  }
  collect(0);
  running = true;
  draw();
  if (vt._vt_ended()) return finish();
  passes.start(options.fps);
}

function finish() {
  running = false;
  held.held.clear();
  sound.post();
  draw();
  const status = vt._vt_status();
  const report = vt.UTF8ToString(vt._vt_report());
  // The keys the game read, as the desktop's --record writes them.
  const record = options.record ? vt.FS.readFile('/record.keys', { encoding: 'utf8' }) : undefined;
  result.publishRun(vt, status, report, record);
  if (status === 1) {
    // The game's report on its text screen, as the window shows it.
    showText(report + '\nHit any key to return to system\n');
    sfx.offerRestore();
    $('text').addEventListener('click', offerAgain, { once: true });
    if (sfx.edited) offerAgain();
  } else {
    offerAgain();
  }
}

function offerAgain() {
  $('ended-why').textContent = vt._vt_status() === 1 ? 'A fault ended the flight.' : 'The flight is over.';
  $('ended').hidden = false;
  $('again').focus();
}
$('again').addEventListener('click', () => { $('again').blur(); begin(); });

// ---- loading ---------------------------------------------------------------
async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) return null;
  return new Uint8Array(await response.arrayBuffer());
}

async function load() {
  const [module, files, keys, chip] = await Promise.all([
    createVeltribo({
      locateFile: (name) => name,
      print: (line) => console.log(line),
      printErr: (line) => { errors.push(line); console.warn(line); },
    }),
    Promise.all(kDataFiles.map((name) => fetchBytes('data/' + name))),
    options.keys ? fetch(options.keys).then((r) => (r.ok ? r.text() : Promise.reject(new Error(`cannot read key script ${options.keys}: ${r.status} ${r.statusText}`)))) : null,
    options.mute ? null : fetchBytes('chip.wasm'),
  ]);
  vt = module;
  options.fps ??= vt._vt_passes_per_second();
  keyScript = keys;
  words = windowWords(vt, canvas, $('overlay'));
  // Audio worklets exist only in secure contexts: https, or this machine.
  const worklets = !!window.AudioWorkletNode;
  sound = pageSound({
    vt, chipBytes: worklets ? chip : null, fps: options.fps > 0 ? options.fps : vt._vt_passes_per_second(),
    say: setSoundText, latencies: window.veltribo.soundLatenciesMs,
  });
  if (options.mute) setSoundText('no sound (mute=1)');
  else if (!worklets) setSoundText('no sound: the browser offers no audio worklet on this address (https or 127.0.0.1 has one)');
  const rgb = vt.HEAPU8.subarray(vt._vt_palette(), vt._vt_palette() + 768);
  for (let i = 0; i < 256; ++i)
    palette32[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
  vt.FS.mkdir('/data');
  vt.FS.mkdir('/keys');
  // A file the site does not have is missing for the game too.
  kDataFiles.forEach((name, i) => { if (files[i]) vt.FS.writeFile('/data/' + name, files[i]); });
  sfx.attach(vt, files[kDataFiles.indexOf('Various.sfx')]);
  begin();
}

load().catch((error) => {
  showText('veltribo: ' + error.message + '\n');
  result.publish({ status: 2, report: error.message, screen: '', state: '' });
});
