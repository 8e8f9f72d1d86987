// The game's module through its one handle (web_session.cpp): the play
// session, which takes the page's inputs and ticks and answers what to do.
// The numbers it takes and gives are facts.js's, written from the C++.
import { kText } from './facts.js';

// `vt` the loaded module; its memory and files stay reachable as `vt`.
export function handle(vt) {
  // Strings go in copied into the module's memory for the one call.
  const withStrings = (strings, call) => {
    const at = strings.map((s) => {
      const bytes = vt.lengthBytesUTF8(s) + 1;
      const p = vt._malloc(bytes);
      vt.stringToUTF8(s, p, bytes);
      return p;
    });
    try {
      return call(...at);
    } finally {
      at.forEach((p) => vt._free(p));
    }
  };
  return {
    vt,
    // seed= and the others by the desktop's parser: 0 when refused (text(kText.refusal) says why).
    parameter: (name, value) => withStrings([name, value], (n, v) => vt._vt_parameter(n, v)),
    // A key script's `bytes`, unchanged, as the module's file `path`, taken
    // under the name the player gave it (`name`): null when it plays, else
    // the desktop's reason (and the file is gone). The flight under way flies on.
    keys(path, bytes, name) {
      vt.FS.writeFile(path, bytes);
      if (withStrings([path, name], (p, n) => vt._vt_keys(p, n))) return null;
      vt.FS.unlink(path);
      return vt.UTF8ToString(vt._vt_text(kText.refusal));
    },
    // One of the settings the page keeps ("volume", "70"), into the settings
    // in force: null when taken, else the reason.
    setting(name, value) {
      if (withStrings([name, String(value)], (n, v) => vt._vt_setting(n, v))) return null;
      return vt.UTF8ToString(vt._vt_text(kText.refusal));
    },
    // F1 in a flight offers the card's menu (the options) from now on.
    cardMenu: (on) => vt._vt_card_menu(on ? 1 : 0),
    // A flight: 0 when it started, else the status of its refusal.
    start: (seed, keys, frames, record, now) =>
      withStrings([keys], (k) => vt._vt_session_start(seed, k, frames, record, now)),
    // The flight under way ends as Esc would: its record and its kept file complete.
    stop: () => vt._vt_stop(),
    // An input (kInput) and what to do (kAnswer's bits).
    input: (kind, text = '', a = 0, b = 0, c = 0, d = 0, now = performance.now()) =>
      withStrings([text], (t) => vt._vt_input(kind, t, a, b, c, d, now)),
    tick: (now) => vt._vt_tick(now),
    text: (what) => vt.UTF8ToString(vt._vt_text(what)),
    // The screen saved as screenshot `number`: its name, and the note of it over the picture.
    screenshot: (number, now) => vt.UTF8ToString(vt._vt_screenshot(number, now)),
    number: (what, a = 0, b = 0) => vt._vt_number(what, a, b),
    pointer: (what) => vt._vt_pointer(what),
    draw: () => vt._vt_draw(),
    overlay: (width, height, touch, now, ratio) => vt._vt_overlay(width, height, touch, now, ratio),
  };
}
