// Flights, one after another: a flight started in the session, ticked at the
// display's frames (pacing.js), its screen drawn with the window's words over
// it, its end shown (the fault's text screen, "Fly again") and published for
// tests.
import { kAnswer, kExit, kFiles, kFlight, kInput, kNumber, kPointer, kScreen, kText } from './facts.js';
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

// A line over the flight, which goes on under it: a click, or the next
// flight, takes it away.
function showNote(text) {
  $('note').textContent = text;
  $('note').hidden = false;
}

// `game` the session's handle (handle.js); `sound`, `words`, `look`, `sfx` and
// `result` the page's other parts; `answer` does what an answer of the
// session says; `probe` what tests read (window.veltribo); `script` keys='s
// key script ({text, name}; null: none), played by every flight; `kept` a
// kept flight's (the link's), played by the first flight only, with its own
// seed; `errors` the run's lines on standard error; `keeping` copies the
// flight under way into the browser's storage (keeping.js).
export function flights({ game, options, sound, words, look, sfx, result, answer, probe, script, kept, errors, keeping }) {
  const vt = game.vt;
  const canvas = $('screen');
  const ctx2d = canvas.getContext('2d', { alpha: false });
  // The module keeps the screen as canvas pixels and says which rows
  // changed: the picture is put straight from its memory, only where it
  // changed. Memory that grew is a new buffer, which needs a new view.
  let image = null;
  const canvasImage = () => {
    if (image?.data.buffer !== vt.HEAPU8.buffer) {
      const bytes = kScreen.width * kScreen.height * 4;
      image = new ImageData(new Uint8ClampedArray(vt.HEAPU8.buffer, game.pointer(kPointer.canvas), bytes),
        kScreen.width, kScreen.height);
    }
    return image;
  };
  let running = false;  // a flight is being ticked
  let firstPictureShown = false;
  let record = null;  // the keys the last flight's game read, as a key script

  function draw() {
    if (!game.pointer(kPointer.screen)) return;
    const rows = game.draw();
    if (rows) ctx2d.putImageData(canvasImage(), 0, 0, 0, game.number(kNumber.canvasFirstRow), kScreen.width, rows);
    look.draw(rows > 0);
    words.draw(performance.now());
    if (!firstPictureShown && game.number(kNumber.graphics)) {
      firstPictureShown = true;
      probe.firstPictureMs = performance.now();
    }
  }

  // The register writes of the passes just run, pass by pass.
  function collect() {
    const n = game.number(kNumber.writes);
    if (!n) return;
    const at = game.pointer(kPointer.writes) >> 2;
    const step = kPointer.writeWords;  // pass, register, value
    const w = vt.HEAPU32.subarray(at, at + step * n);
    for (let i = 0; i < w.length;) {
      const pass = w[i];
      const bytes = [];
      for (; i < w.length && w[i] === pass; i += step) bytes.push(w[i + 1], w[i + 2]);
      sound.collect(pass, new Uint8Array(bytes));
      probe.lastWrites = { pass, writes: bytes };
    }
  }
  function tick(now) {
    const bits = game.tick(now);
    collect();
    probe.passes = game.number(kNumber.pass);
    answer(bits);
  }
  const passes = pacer({
    tick, running: () => running,
    frame: (now) => { answer(pollPads(game, now)); keeping.watch(); },
    drawn: () => { sound.post(); draw(); },
  });

  function begin() {
    $('note').hidden = true;
    $('ended').hidden = true;
    $('text').hidden = true;
    canvas.hidden = false;
    $('save-flight').hidden = true;
    $('flight-link').hidden = true;
    record = null;
    try { vt.FS.unlink(kFiles.record); } catch { /* none yet */ }
    // A kept flight replays once; "Fly again" is then the player's own.
    const playing = kept ?? script;
    const ownSeed = kept !== null;
    kept = null;
    const keysPath = playing?.path ?? '';
    errors.length = 0;
    // Every flight records its keys, to be kept if the player wants.
    const seed = ownSeed ? NaN : options.seed ?? NaN;
    if (game.start(seed, keysPath, options.frames ?? -1, 1, performance.now()) !== 0) {
      // Refused before the game started: the reason is on standard error.
      running = false;
      result.publishRun(game, game.number(kNumber.status), errors.join('\n'));
      showText(errors.join('\n') + '\n');
      return;
    }
    document.title = game.text(kText.title);
    collect();
    running = true;
    draw();
    // Ended at start-up; a replay plays in the theatre like a flight.
    const state = game.number(kNumber.flightState);
    if (state === kFlight.over || state === kFlight.idle) return finish();
    passes.start(options.fps);
  }

  function finish() {
    running = false;
    keeping.close();
    sound.post();
    draw();
    const status = game.number(kNumber.status);
    const report = game.text(kText.report);
    // The keys the game read, as the desktop's --record writes them.
    try { record = vt.FS.readFile(kFiles.record, { encoding: 'utf8' }); } catch { record = null; }
    result.publishRun(game, status, report, options.record ? record ?? undefined : undefined);
    if (game.number(kNumber.flightState) === kFlight.over) {
      // The game's report on its text screen, as the window shows it, with
      // the lines that say why under it.
      showText(game.text(kText.faultScreen));
      sfx.offerRestore();
      $('text').addEventListener('click', () => offerAgain(), { once: true });
      if (sfx.edited) offerAgain();
    } else {
      offerAgain();
    }
  }

  function offerAgain(why = null) {
    if (!$('ended').hidden) return;
    game.input(kInput.dismiss);
    $('ended-why').textContent = why ?? (game.number(kNumber.status) === kExit.fatal ? 'A fault ended the flight.' : 'The flight is over.');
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
  // A touch screen has no key to answer the fault's screen with: its Esc offers "Fly again".
  document.querySelector('#touch-left [data-key="esc"]').addEventListener('pointerdown', () => {
    if (!running && game.number(kNumber.flightState) === kFlight.over) offerAgain();
  });
  $('save-flight').addEventListener('click', () => { if (record !== null) saveFlight(record); });

  // A key script refused before any flight (`reason`, the desktop's line):
  // said on the text screen, with status 2; with `again`, "Fly again" then
  // flies the player's own.
  function refuse(reason, again) {
    running = false;
    showText(reason + '\n');
    result.publish({ status: kExit.usage, report: reason, screen: '', state: '' });
    record = null;
    if (again) offerAgain('The flight cannot be replayed.');
  }

  // A kept flight, from a file's `bytes` named `name` (null: the browser
  // could not read it): it replaces the flight under way, which ends as Esc
  // would end it (kept), and which a file the module refuses leaves flying,
  // the reason over it.
  function replay(bytes, name) {
    const refusal = bytes === null ? `veltribo: cannot read key script ${name}: the file is gone or cannot be read`
      : game.keys(kFiles.keptKeys, bytes, name);
    if (refusal !== null) return showNote(refusal);
    kept = { path: kFiles.keptKeys };
    if (!running) return begin();
    running = false;
    game.stop();
    keeping.close();
    // The running passes see it stop on their next frame; then the replay.
    requestAnimationFrame(() => requestAnimationFrame(begin));
  }

  $('note').addEventListener('click', () => { $('note').hidden = true; });

  return {
    begin, replay, refuse,
    // What an answer of the session says that is the flight's to do.
    answer(bits) {
      if (bits & kAnswer.title) document.title = game.text(kText.title);
      if (bits & kAnswer.keyGiven) sound?.keyGiven();
      if (bits & kAnswer.dismissed) offerAgain();
      if (bits & kAnswer.ended && running) finish();
      // Words change by themselves only while frames are drawn; between
      // flights they are drawn at once, and again when a note's time is up.
      if (bits & kAnswer.redraw && !running) {
        words.draw(performance.now());
        setTimeout(() => { if (!running) words.draw(performance.now()); }, words.noteMs + 20);
      }
    },
  };
}
