// Keys, pads and touches as the game's keys, the window's way.

// The module's answers about keys, by a name: a key's KeyboardEvent.code, or
// a key script's name of a key.
function ask(vt, fn, text, ...more) {
  const bytes = vt.lengthBytesUTF8(text) + 1;
  const at = vt._malloc(bytes);
  vt.stringToUTF8(text, at, bytes);
  const answer = vt[fn](at, ...more);
  vt._free(at);
  return answer;
}
const keyBytes = (vt, n) => (n ? Array.from(vt.HEAPU8.subarray(vt._vt_key_bytes(), vt._vt_key_bytes() + n)) : null);

// A key as the keyboard queue holds it, by its name in key scripts ('up', 'esc').
export const namedKey = (vt, name) => keyBytes(vt, ask(vt, '_vt_named_key', name));

// What a key does, as the module numbers its KeyAction, and where a flight
// stands, as it numbers its FlightState.
export const kAction = Object.freeze({
  ignore: 0, taken: 1, game: 2, card: 3, mute: 4, quieter: 5, louder: 6,
  fullscreen: 7, screenshot: 8, pause: 9, unpause: 10, dismiss: 11,
});
export const kFlight = Object.freeze({ flying: 0, paused: 1, over: 2, idle: 3 });

// A key press as the window takes it, by the window's own policy in the
// module, the flight standing at `state`: `action`, what it does, and for
// the game's keys `key`, what it gives the game (null for nothing): what the
// window gives for the same physical key, or else its text, as the window's
// text input brings it.
export function keyPress(vt, e, state) {
  const modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
    (e.getModifierState?.('AltGraph') ? 8 : 0) | (e.key.length === 1 ? 16 : 0);
  const action = ask(vt, '_vt_key_action', e.code, modifiers, e.repeat ? 1 : 0, state);
  if (action !== kAction.game) return { action, key: null };
  let key = keyBytes(vt, ask(vt, '_vt_game_key', e.code, modifiers));
  if (!key && !e.ctrlKey && !e.metaKey && !e.altKey && e.key.length === 1) {
    const c = e.key.charCodeAt(0);
    if (c >= 0x20 && c < 0x7f) key = [c];
  }
  return { action, key };
}

// Pads and touch buttons: the window's own in the module (`vt()`, null
// until it is loaded), its buttons and their repeat: one press at once,
// then, after a delay, about thirty a second. `give` hands a key, by its name
// in key scripts, to the game; while `isPaused()`, a press only ends the
// pause (`unpause`).
export function heldInputs({ vt, give, isPaused, unpause }) {
  const none = [];
  const lines = (at) => (vt().HEAPU8[at] ? vt().UTF8ToString(at).split('\n').filter(Boolean) : none);
  const pressed = (names) => {
    if (!names.length) return;
    if (!isPaused()) names.forEach(give);
    else unpause();
  };
  return {
    // The pads as `navigator.getGamepads()` has them now.
    poll(pads, now) {
      if (!vt()) return;
      for (const pad of pads) {
        if (!pad || !pad.connected) continue;
        const buttons = pad.buttons.reduce((bits, b, i) => (b?.pressed ? bits | (1 << i) : bits), 0);
        pressed(lines(vt()._vt_pad(pad.index, buttons, pad.axes[0] || 0, pad.axes[1] || 0, now)));
      }
    },
    // Touch button `code`, whose key is `key`, went down or up.
    press(code, key, now, repeat = true) {
      if (vt() && ask(vt(), '_vt_touch_press', key, code, now, repeat ? 1 : 0)) pressed([key]);
    },
    release(code) { vt()?._vt_touch_release(code); },
    releaseDevice(device) { vt()?._vt_held_release_device(device); },
    releaseAll() { vt()?._vt_held_release_all(); },
    // What is held when a pause starts stays silent until pressed anew.
    hushAll() { vt()?._vt_held_hush(); },
    due(now) {
      if (isPaused() || !vt()) return;
      lines(vt()._vt_held_due(now)).forEach(give);
    },
  };
}

// The pads connected, by index. Chromium samples the pads in its browser
// process at the display's rate for as long as a page listens for them, and
// for good from its first read of them: about 1 % of a core where we
// measured, more than the game's passes cost. So the page reads them only
// while one is connected, and until one is, listens for a pad in spells of a
// second every three (a press during one, or a button held, is seen); all
// the time in a browser that has had a pad on this site before.
const padsConnected = new Set();
const kPadsKey = 'veltribo.pads';
const kSpellMs = 1000, kSpellEveryMs = 3000;

export function pollPads(held, now) {
  if (padsConnected.size && navigator.getGamepads) held.poll(navigator.getGamepads(), now);
}

function watchPads(held) {
  if (!navigator.getGamepads) return;
  let seen = false;  // a pad has been connected: listen from now on
  let spells = 0;
  const connected = (e) => {
    padsConnected.add(e.gamepad.index);
    if (seen) return;
    seen = true;
    clearInterval(spells);
    window.addEventListener('gamepaddisconnected', (lost) => {
      padsConnected.delete(lost.gamepad.index);
      held.releaseDevice(lost.gamepad.index);
    });
    try { localStorage.setItem(kPadsKey, '1'); } catch { /* storage refused: not kept */ }
  };
  const spell = () => {
    window.addEventListener('gamepadconnected', connected);
    setTimeout(() => { if (!seen) window.removeEventListener('gamepadconnected', connected); }, kSpellMs);
  };
  let hadPads = false;
  try { hadPads = localStorage.getItem(kPadsKey) === '1'; } catch { /* storage refused */ }
  if (hadPads) return window.addEventListener('gamepadconnected', connected);
  spell();
  spells = setInterval(spell, kSpellEveryMs);
}

// While `waiting()`, a pad's A or Start pressed anew calls `go()` once:
// "Fly again" from the pad.
const kAgainButtons = [0, 9];
export function padPressWhile(waiting, go) {
  if (!navigator.getGamepads) return;
  // No pad is read before one is connected (watchPads): then none is down.
  const down = () => new Set(padsConnected.size ? [...navigator.getGamepads()]
    .filter((pad) => pad?.connected && kAgainButtons.some((b) => pad.buttons[b]?.pressed)).map((pad) => pad.index) : []);
  let before = down();  // a button already held when the offer came is not a press
  const poll = () => {
    if (!waiting()) return;
    const now = down();
    if ([...now].some((pad) => !before.has(pad))) return go();
    before = now;
    requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
}

// A pad unplugged lets go of all it held; on touch screens the on-screen
// buttons (`touch`, containers of buttons with data-key) are the game keys
// and Pause (`pause()`, which holds the game or lets it go on).
export function watchInputs(held, touch, pause) {
  watchPads(held);
  const showTouch = () => { document.body.classList.add('touch-screen'); };
  if (matchMedia('(pointer: coarse)').matches) showTouch();
  window.addEventListener('touchstart', showTouch, { once: true, passive: true });
  touch.flatMap((box) => [...box.querySelectorAll('button')]).forEach((button, code) => {
    const name = button.dataset.key;
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (name === 'pause') return pause();
      button.setPointerCapture(e.pointerId);
      held.press(code, name, performance.now(), name !== 'esc');
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      button.addEventListener(type, () => held.release(code));
  });
}
