// The page around the game: it loads the game and its data (loading.js),
// runs its flights (flight.js), hands keys, pads and touches to the game
// (input.js), feeds the chip's worklet (sound.js), shows the window's words
// (words.js), the bar's comforts (bar.js), the sound file (sfx.js) and the
// outcome for tests (result.js).
import { pageBar } from './bar.js';
import { flights, showText } from './flight.js';
import { heldInputs, kAction, keyPress, kFlight, namedKey, watchInputs } from './input.js';
import { flightFromLink } from './kept.js';
import { loadGame } from './loading.js';
import { keepForOffline } from './offline.js';
import { testResult } from './result.js';
import { soundFile } from './sfx.js';
import { pageSound } from './sound.js';
import { windowWords } from './words.js';

const params = new URLSearchParams(location.search);
const options = {
  seed: null,    // seed=, frames= and fps= once the module has taken them (takeParameters)
  keys: params.get('keys'),
  frames: null,
  fps: null,     // null: the game's own rate
  mute: params.get('mute') === '1',
  record: params.get('record') === '1',
  // Whole pixels, as the desktop's --integer-scale (null: as the player last chose).
  wholePixels: params.has('integer-scale') ? params.get('integer-scale') === '1' : null,
};
const $ = (id) => document.getElementById(id);

const result = testResult(params.has('frames'));

// seed=, frames= and fps= by the desktop's own option parser in the module:
// the same rules and the same words. Where a parameter is given twice, the
// last one counts. Throws the desktop's message for a refused one.
function takeParameters(vt) {
  for (const [name, option] of [['seed', '--seed'], ['frames', '--frames'], ['fps', '--fps']]) {
    if (!params.has(name)) continue;
    const text = (s) => {
      const bytes = vt.lengthBytesUTF8(s) + 1;
      const at = vt._malloc(bytes);
      vt.stringToUTF8(s, at, bytes);
      return at;
    };
    const nameAt = text(option), valueAt = text(params.getAll(name).pop());
    const taken = vt._vt_parameter(nameAt, valueAt);
    vt._free(nameAt);
    vt._free(valueAt);
    if (!taken) throw new Error(vt.UTF8ToString(vt._vt_refusal()).replace(/^veltribo: /, ''));
  }
  const seed = vt._vt_parameter_seed(), frames = vt._vt_parameter_frames();
  options.seed = Number.isNaN(seed) ? null : seed;
  options.frames = frames < 0 ? null : frames;
  options.fps = vt._vt_parameter_fps();
}

let vt = null;      // the game's module
let sound = null;   // sound.js, once loaded
let words = null;   // words.js, once loaded
let flight = null;  // flight.js, once loaded
// The key script's file's name, from the end of its address.
// (never '.' or '..', which are no file's name).
const scriptName = [(options.keys ?? '').split(/[?#]/)[0].split('/').filter(Boolean).pop()]
  .map((name) => (!name || name === '.' || name === '..' ? 'keys' : name))[0];
const errors = [];  // the run's lines on standard error
// What tests and measurements read: when the first picture was drawn, each
// key-to-sound latency (to the worklet's sample, and to the speaker), the
// passes done, the newest pass's FM writes, the newest trace line, the
// volume the chip plays at, the sound file as the game reads it.
window.veltribo = {
  firstPictureMs: null, soundLatenciesMs: [], passes: 0, lastWrites: null,
  state: () => (vt ? vt.UTF8ToString(vt._vt_state()) : ''),
  volume: () => (vt ? vt._vt_volume() : null),
  soundFile: () => sfx.read(),
};

// ---- keys ---------------------------------------------------------------
const held = heldInputs({
  vt: () => vt,
  give: (name) => vt && flight?.give(namedKey(vt, name)),
  isPaused: () => flight?.paused ?? false,
  unpause: () => flight.setPaused(false),
});
watchInputs(held, [$('touch-left'), $('touch-right')], () => {
  if (flight?.running) flight.setPaused(!flight.paused);
});

// Words change by themselves only while frames are drawn; between flights
// they are drawn at once, and the volume note taken away when its time is up.
function wordsChanged() {
  if (flight.running) return;
  words.draw(performance.now());
  setTimeout(() => { if (!flight.running) words.draw(performance.now()); }, words.noteMs + 20);
}
function toggleCard() {
  words.toggle();
  wordsChanged();
}
// F8, F9, F10: mute, quieter, louder, heard at once.
function volumeKey(action) {
  vt._vt_volume_key(action);
  sound?.volumeChanged();
  words.noteVolume(vt._vt_volume_level(), vt._vt_muted(), performance.now());
  wordsChanged();
}

const bar = pageBar($('screen'), () => { if (flight) toggleCard(); }, options.wholePixels);

// What each of the window's actions does here (input.js's kAction).
const kActs = {
  [kAction.card]: toggleCard,
  [kAction.mute]: volumeKey,
  [kAction.quieter]: volumeKey,
  [kAction.louder]: volumeKey,
  [kAction.fullscreen]: () => bar.toggleFullscreen(),
  [kAction.screenshot]: () => bar.saveScreenshot(),
  [kAction.pause]: () => flight.setPaused(true),
  [kAction.unpause]: () => flight.setPaused(false),
  [kAction.dismiss]: () => flight.offerAgain(),  // "Hit any key to return to system"
};

document.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLTextAreaElement) return;  // typing in the sound file
  sound?.start();
  if (!flight) return;
  const state = flight.running ? (flight.paused ? kFlight.paused : kFlight.flying)
    : flight.awaitingKey ? kFlight.over : kFlight.idle;
  const { action, key } = keyPress(vt, e, state);
  if (action === kAction.ignore || (action === kAction.game && !key)) return;
  e.preventDefault();
  if (action === kAction.game) flight.give(key);
  else kActs[action]?.(action);
});
document.addEventListener('pointerdown', () => sound?.start());

const sfx = soundFile($('sfx-text'), $('restore'));
document.addEventListener('visibilitychange', () => sound?.hold(document.hidden));

// ---- loading ---------------------------------------------------------------
// Why the page cannot play sound at all (null: it may, from the first key).
function whyNoSound(chip) {
  if (options.mute) return 'no sound (mute=1)';
  // Browsers give audio worklets to secure pages only (an insecure one may
  // still have AudioWorkletNode, without a context's audioWorklet).
  if (!window.isSecureContext) return 'no sound: the browser plays a page\'s sound only on a secure page (https, or localhost)';
  if (!window.AudioWorkletNode) return 'no sound: this browser has no audio worklets';
  if (!chip) return 'no sound: the site has no chip.wasm';
  return null;
}
async function load() {
  const loaded = await loadGame(options, errors);
  vt = loaded.vt;
  bar.attach(vt);
  takeParameters(vt);
  words = windowWords(vt, $('screen'), $('overlay'), $('card'));
  sound = pageSound({
    vt, chipBytes: loaded.chip, fps: options.fps > 0 ? options.fps : vt._vt_passes_per_second(),
    say: bar.setSoundText, latencies: window.veltribo.soundLatenciesMs, unable: whyNoSound(loaded.chip),
  });
  sfx.attach(vt, loaded.soundFile);
  // A flight in the link (#flight=) comes before keys=.
  const linked = await flightFromLink(location.hash);
  flight = flights({
    vt, options, sound, words, held, sfx, result, probe: window.veltribo,
    script: loaded.keyScript !== null ? { text: loaded.keyScript, name: scriptName } : null,
    kept: linked !== null ? { text: linked, name: 'flight.keys' } : null, errors,
  });
  flight.begin();
}

keepForOffline();
// Another flight's link on this page: its flight, from the start.
window.addEventListener('hashchange', () => location.reload());
$('load-flight').addEventListener('click', () => { $('load-flight').blur(); $('flight-file').click(); });
$('flight-file').addEventListener('change', async () => {
  const file = $('flight-file').files[0];
  $('flight-file').value = '';
  if (file && flight) flight.replay(await file.text(), file.name);
});

load().catch((error) => {
  // A refused start is published at once, with the desktop's first line.
  showText('veltribo: ' + error.message + '\n');
  result.publish({ status: 2, report: 'veltribo: ' + error.message, screen: '', state: '' });
});
