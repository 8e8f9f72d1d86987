// The page around the game: it loads the game and its data (loading.js),
// runs its flights (flight.js), hands keys, pads and touches to the play
// session in the module (input.js, handle.js) and does what it answers, feeds the chip's worklet (sound.js), shows the window's words
// (words.js), the bar's comforts (bar.js), the sound file (sfx.js), the
// kept flights (keeping.js), the settings kept and applied (settings.js) and
// the outcome for tests (result.js).
import { pageBar } from './bar.js';
import { readAtMost } from './bounded.js';
import { kAnswer, kExit, kFiles, kFlight, kInput, kNumber, kParameters, kText, kTiming } from './facts.js';
import { flights, showText } from './flight.js';
import { handle } from './handle.js';
import { keyInput, keyUpInput, watchInputs } from './input.js';
import { flightStore, keptFlightsPanel } from './keeping.js';
import { flightFromLink, hasFlight, kLinkName } from './kept.js';
import { loadGame } from './loading.js';
import { keepForOffline } from './offline.js';
import { testResult } from './result.js';
import { soundFile } from './sfx.js';
import { pageSound } from './sound.js';
import { pageLook, tubeWorks } from './look.js';
import { pageSettings, restoreSettings, settingOf } from './settings.js';
import { windowWords } from './words.js';

const params = new URLSearchParams(location.search);
// Every parameter given twice counts as the last one given, as the desktop's
// options do.
const last = (name) => params.getAll(name).pop() ?? null;
const options = {
  seed: null,    // seed=, frames= and fps= once the module has taken them (takeParameters)
  keys: last('keys'),
  frames: null,
  fps: null,     // null: the game's own rate
  mute: last('mute') === '1',
  record: last('record') === '1',
  // Whole pixels, as the desktop's --integer-scale (null: as the player last chose).
  wholePixels: params.has('integer-scale') ? last('integer-scale') === '1' : null,
};
const $ = (id) => document.getElementById(id);

const result = testResult(params.has('frames'));

// seed=, frames=, fps= (and keys='s rule for a value: not empty) by the
// desktop's own option parser in the module: the same rules and the same
// words. Throws the desktop's message for a refused one.
function takeParameters(game) {
  for (const name of kParameters) {
    if (!params.has(name)) continue;
    if (!game.parameter(name, last(name)))
      throw new Error(game.text(kText.refusal).replace(/^veltribo: /, ''));
  }
  const seed = game.number(kNumber.seed), frames = game.number(kNumber.frames);
  options.seed = Number.isNaN(seed) ? null : seed;
  options.frames = frames < 0 ? null : frames;
  options.fps = game.number(kNumber.fps);
}

let game = null;    // the play session in the game's module (handle.js)
let sound = null;   // sound.js, once loaded
let words = null;   // words.js, once loaded
let flight = null;  // flight.js, once loaded
const errors = [];  // the run's lines on standard error
// What tests and measurements read: when the first picture was drawn, each
// key-to-sound latency (to the worklet's sample, and to the speaker), the
// passes done, the newest pass's FM writes, the newest trace line, the
// volume the chip plays at, the sound file as the game reads it, where the
// flight stands (kFlight's name).
window.veltribo = {
  firstPictureMs: null, soundLatenciesMs: [], passes: 0, lastWrites: null,
  state: () => (game ? game.text(kText.state) : ''),
  flight: () => (game ? Object.keys(kFlight).find((k) => kFlight[k] === game.number(kNumber.flightState)) : null),
  volume: () => (game ? game.number(kNumber.volume) : null),
  soundFile: () => sfx.read(),
};

// ---- keys ---------------------------------------------------------------
const bar = pageBar($('screen'), () => { if (flight) answer(game.input(kInput.key, 'F1')); }, options.wholePixels,
  (on) => game?.setting('fullscreen', on));
let settings = null;  // settings.js, once loaded

// What the session answers an input or a tick: the page's part of it here,
// the flight's in flight.js.
function answer(bits) {
  if (bits & kAnswer.fullscreen) bar.toggleFullscreen();
  if (bits & kAnswer.screenshot) {
    bar.saveScreenshot();
    bits |= kAnswer.redraw;  // its note
  }
  if (bits & kAnswer.volume) sound?.volumeChanged();
  settings?.answer(bits, kAnswer);
  flight?.answer(bits);
}
watchInputs(() => (flight ? game : null), [$('touch-left'), $('touch-right')], answer);

document.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLTextAreaElement) return;  // typing in the sound file
  sound?.start();
  if (!flight) return;
  const bits = keyInput(game, e);
  if (bits & kAnswer.taken) e.preventDefault();
  answer(bits);
});
// A key let go ends its steady repeat, when the options chose one.
document.addEventListener('keyup', (e) => {
  if (e.target instanceof HTMLTextAreaElement || !flight) return;
  answer(keyUpInput(game, e));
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
  if (chip.unable) return `no sound: ${chip.unable}`;
  return null;
}
async function load() {
  const loaded = await loadGame(options, errors, (text) => showText(`veltribo: ${text}\n`));
  game = handle(loaded.vt);
  // What the player kept, then the parameters over it.
  restoreSettings(game);
  takeParameters(game);
  bar.attach(game, (on) => game.setting('integer-scale', on));
  if (document.fullscreenElement === null) game.setting('fullscreen', false);
  game.cardMenu(true);
  words = windowWords(game, $('screen'), $('overlay'), $('card'), answer);
  // The look in force, drawn anew on a fresh canvas when the options change it
  // (a canvas keeps the kind of drawing it first had).
  let look = null, lookShown = null;
  const showLook = () => {
    const chosen = `${game.number(kNumber.look)} ${game.number(kNumber.scanlineStrength)}`;
    if (chosen === lookShown) return;
    lookShown = chosen;
    if (look) {
      look.stop();
      const fresh = $('look').cloneNode(false);
      $('look').replaceWith(fresh);
    }
    look = pageLook(game, $('screen'), $('look'));
    window.veltribo.look = look.name;
    window.veltribo.lookRenderer = look.renderer;
    look.draw(true);
  };
  showLook();
  window.veltribo.tubeWorks = tubeWorks;
  sound = pageSound({
    game, chip: loaded.chip, fps: options.fps > 0 ? options.fps : kTiming.passesPerSecond,
    say: bar.setSoundText, latencies: window.veltribo.soundLatenciesMs, unable: whyNoSound(loaded.chip),
  });
  sfx.attach(loaded.vt, loaded.soundFile);
  settings = pageSettings(game, () => {
    if ((game.number(kNumber.fullscreen) === 1) !== (document.fullscreenElement !== null)) bar.toggleFullscreen();
    bar.setWhole(game.number(kNumber.integerScale) === 1);
    showLook();
    sound.setCore(game.number(kNumber.chip));
  });
  sound.setCore(game.number(kNumber.chip));
  window.veltribo.chipCore = () => sound.core();
  window.veltribo.setting = (name) => settingOf(game, name);
  window.veltribo.optionsOpen = () => game.number(kNumber.optionsOpen) === 1;
  window.veltribo.panels = () => words.panels();
  const keeping = flightStore(game);
  window.veltribo.keptFlights = () => keeping.list();
  // keys= named by its address, as given.
  const given = loaded.keyScript;
  const givenRefusal = given === null ? null
    : given.refusal ? `veltribo: ${given.refusal}` : game.keys(kFiles.givenKeys, given.bytes, options.keys);
  // A flight in the link (#flight=) comes before keys=. A link refused is
  // taken out of the address, so that a reload plays on.
  let linkRefusal = null;
  if (hasFlight(location.hash)) {
    try {
      linkRefusal = game.keys(kFiles.keptKeys, await flightFromLink(location.hash), kLinkName);
    } catch (error) {
      linkRefusal = `veltribo: ${error.message}`;
    }
    if (linkRefusal !== null) history.replaceState(null, '', location.pathname + location.search);
  }
  flight = flights({
    game, options, sound, words, look: { draw: (changed) => look.draw(changed) }, sfx, result, answer, probe: window.veltribo,
    script: given !== null && givenRefusal === null ? { path: kFiles.givenKeys } : null,
    kept: hasFlight(location.hash) ? { path: kFiles.keptKeys } : null, errors, keeping,
  });
  keptFlightsPanel({
    store: keeping, panel: $('kept'), list: $('kept-list'), empty: $('kept-none'), button: $('show-kept'),
    play: (chosen) => flight.replay(new TextEncoder().encode(chosen.text), chosen.name),
  });
  // A tab closed takes with it only what the module has not flushed yet.
  window.addEventListener('pagehide', () => keeping.watch());
  // keys= refused plays nothing by itself, as the desktop would not; a
  // refused link offers the player's own flight.
  if (givenRefusal !== null) flight.refuse(givenRefusal, false);
  else if (linkRefusal !== null) flight.refuse(linkRefusal, true);
  else flight.begin();
}

keepForOffline();
// Another flight's link on this page: its flight, from the start.
window.addEventListener('hashchange', () => location.reload());
$('load-flight').addEventListener('click', () => { $('load-flight').blur(); $('flight-file').click(); });
$('flight-file').addEventListener('change', async () => {
  const file = $('flight-file').files[0];
  $('flight-file').value = '';
  if (!file || !flight) return;
  // Its bytes as the desktop reads them, no further than a key script may go.
  flight.replay(await readAtMost(file.stream()).catch(() => null), file.name);
});

load().catch((error) => {
  // A refused start is published at once, with the desktop's first line:
  // status 2 for a parameter, 1 for the site's own files.
  const status = game === null ? kExit.fatal : kExit.usage;
  showText('veltribo: ' + error.message + '\n');
  result.publish({ status, report: 'veltribo: ' + error.message, screen: '', state: '' });
});
