// Flights, one after another: a run started in the module, its passes paced
// (pacing.js), its screen drawn with the window's words over it, its end
// shown (the fault's text screen, "Fly again") and published for tests.
import { padPressWhile, pollPads } from './input.js';
import { flightLink, saveFlight } from './kept.js';
import { pacer } from './pacing.js';

const $ = (id) => document.getElementById(id);

// The game's text screen in place of its picture.
export function showText(text) {
  $('text').textContent = text;
  $('text').hidden = false;
  $('screen').hidden = true;
}

// `vt` the game's module; `sound`, `words`, `held`, `sfx` and `result` the
// page's other parts; `probe` what tests read (window.veltribo); `script`
// keys='s key script ({text, name}; null: none), played by every flight;
// `kept` a kept flight's (the link's), played by the first flight only, with
// its own seed; `errors` the run's lines on standard error.
export function flights({ vt, options, sound, words, held, sfx, result, probe, script, kept, errors }) {
  const canvas = $('screen');
  const ctx2d = canvas.getContext('2d', { alpha: false });
  // The module keeps the screen as canvas pixels and says which rows
  // changed: the picture is put straight from its memory, only where it
  // changed. Memory that grew is a new buffer, which needs a new view.
  let image = null;
  const canvasImage = () => {
    if (image?.data.buffer !== vt.HEAPU8.buffer)
      image = new ImageData(new Uint8ClampedArray(vt.HEAPU8.buffer, vt._vt_canvas_pixels(), 320 * 200 * 4), 320, 200);
    return image;
  };
  let running = false;  // passes are being run
  let paused = false;
  let firstPictureShown = false;
  let record = null;  // the keys the last flight's game read, as a key script

  function draw() {
    if (!vt._vt_screen()) return;
    const rows = vt._vt_canvas_update();
    if (rows) ctx2d.putImageData(canvasImage(), 0, 0, 0, vt._vt_canvas_first_row(), 320, rows);
    if (vt._vt_key_read()) words.take();
    words.draw(performance.now());
    if (!firstPictureShown && vt._vt_graphics()) {
      firstPictureShown = true;
      probe.firstPictureMs = performance.now();
    }
  }

  function collect(pass) {
    const w = sound.collect(pass);
    if (w) probe.lastWrites = { pass, writes: Array.from(w) };
  }
  function step() {
    const more = vt._vt_step();
    const pass = vt._vt_pass();
    collect(pass);
    probe.passes = pass;
    if (!more) finish();
    return more;
  }
  const passes = pacer({
    vt, step, running: () => running, paused: () => paused,
    frame: (now) => { held.due(now); pollPads(held, now); },
    drawn: () => { sound.post(); draw(); },
  });

  function setPaused(on) {
    paused = on;
    words.paused = on;
    document.title = vt.UTF8ToString(vt._vt_window_title(on ? 1 : 0));
    if (on) held.hushAll();
  }

  function begin() {
    $('ended').hidden = true;
    $('text').hidden = true;
    canvas.hidden = false;
    setPaused(false);
    words.reset();  // each flight starts with the card of the controls
    $('save-flight').hidden = true;
    $('flight-link').hidden = true;
    record = null;
    try { vt.FS.unlink('/record.keys'); } catch { /* none yet */ }
    // A kept flight replays once; "Fly again" is then the player's own.
    const playing = kept ?? script;
    const ownSeed = kept !== null;
    kept = null;
    // The script under its own name, which a report of a fault in it gives.
    const keysPath = playing === null ? '' : `/keys/${playing.name}`;
    if (playing !== null) vt.FS.writeFile(keysPath, playing.text);
    errors.length = 0;
    const pathBytes = vt.lengthBytesUTF8(keysPath) + 1;
    const pathAt = vt._malloc(pathBytes);
    vt.stringToUTF8(keysPath, pathAt, pathBytes);
    // Every flight records its keys, to be kept if the player wants.
    const seed = ownSeed ? NaN : options.seed ?? NaN;
    const refused = vt._vt_start(seed, pathAt, options.frames ?? -1, 1) !== 0;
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
    held.releaseAll();
    sound.post();
    draw();
    const status = vt._vt_status();
    const report = vt.UTF8ToString(vt._vt_report());
    // The keys the game read, as the desktop's --record writes them.
    try { record = vt.FS.readFile('/record.keys', { encoding: 'utf8' }); } catch { record = null; }
    result.publishRun(vt, status, report, options.record ? record ?? undefined : undefined);
    if (status === 1) {
      // The game's report on its text screen, as the window shows it, with
      // the lines that say why under it.
      showText(`${report}${vt.UTF8ToString(vt._vt_reasons())}\n${vt.UTF8ToString(vt._vt_hit_any_key())}\n`);
      sfx.offerRestore();
      $('text').addEventListener('click', offerAgain, { once: true });
      if (sfx.edited) offerAgain();
    } else {
      offerAgain();
    }
  }

  function offerAgain() {
    if (!$('ended').hidden) return;
    $('ended-why').textContent = vt._vt_status() === 1 ? 'A fault ended the flight.' : 'The flight is over.';
    $('ended').hidden = false;
    $('again').focus();
    padPressWhile(() => !$('ended').hidden, () => $('again').click());
    if (record === null) return;
    $('save-flight').hidden = false;
    const flown = record;
    flightLink(flown).then((link) => {
      if (link === null || record !== flown) return;
      $('flight-link').href = link;
      $('flight-link').hidden = false;
    });
  }
  $('again').addEventListener('click', () => { $('again').blur(); begin(); });
  $('save-flight').addEventListener('click', () => { if (record !== null) saveFlight(record); });

  // A kept flight, from its file: it replaces the flight under way.
  function replay(text, name) {
    kept = { text, name };
    if (!running) return begin();
    running = false;
    // The running passes see it stop on their next frame; then the replay.
    requestAnimationFrame(() => requestAnimationFrame(begin));
  }

  return {
    get running() { return running; },
    get paused() { return paused; },
    // The fault's text screen is up and "Fly again" not yet offered.
    get awaitingKey() { return !$('text').hidden && $('ended').hidden; },
    begin, setPaused, offerAgain, replay,
    // A key for the game, while a flight runs.
    give(key) {
      if (!running) return;
      sound?.keyGiven();
      vt._vt_key(key[0], key.length > 1 ? key[1] : -1);
      words.take();
    },
  };
}
