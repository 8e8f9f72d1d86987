// The browser's keys, pads and touches as the session's inputs: this is
// their pump, and the session says what each does.
import { kAgainButtons, kInput, kModifier } from './facts.js';

const modifiersOf = (e) => (e.shiftKey ? kModifier.shift : 0) | (e.ctrlKey ? kModifier.ctrl : 0) |
  (e.altKey ? kModifier.alt : 0) | (e.getModifierState?.('AltGraph') ? kModifier.altGraph : 0) |
  (e.key.length === 1 ? kModifier.types : 0);

// A key press (and the character it types, if any) handed to the session
// `game`: what to do, as kAnswer's bits.
export function keyInput(game, e) {
  let answer = game.input(kInput.key, e.code, modifiersOf(e), e.repeat ? 1 : 0);
  // The browser names the character of a key even with Ctrl, Alt or the logo
  // key held, when it types none.
  if (!e.ctrlKey && !e.metaKey && !e.altKey && e.key.length === 1) answer |= game.input(kInput.text, e.key);
  return answer;
}

// A key let go, handed to the session `game`: kAnswer's bits.
export const keyUpInput = (game, e) => game.input(kInput.keyUp, e.code, modifiersOf(e));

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

// The pads as `navigator.getGamepads()` has them now, handed to the session
// `game`: kAnswer's bits.
export function pollPads(game, now) {
  if (!padsConnected.size || !navigator.getGamepads) return 0;
  let answer = 0;
  for (const pad of navigator.getGamepads()) {
    if (!pad || !pad.connected) continue;
    const buttons = pad.buttons.reduce((bits, b, i) => (b?.pressed ? bits | (1 << i) : bits), 0);
    answer |= game.input(kInput.pad, '', pad.index, buttons, pad.axes[0] || 0, pad.axes[1] || 0, now);
  }
  return answer;
}

function watchPads(game) {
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
      game()?.input(kInput.padGone, '', lost.gamepad.index);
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

// Pads come and go; on touch screens the on-screen buttons (`touch`,
// containers of buttons with data-key) are the game's keys and Pause. Each
// goes to the session `game()` (null until it is loaded), and `answer` does
// what it says.
export function watchInputs(game, touch, answer) {
  watchPads(game);
  const showTouch = () => { document.body.classList.add('touch-screen'); };
  if (matchMedia('(pointer: coarse)').matches) showTouch();
  window.addEventListener('touchstart', showTouch, { once: true, passive: true });
  touch.flatMap((box) => [...box.querySelectorAll('button')]).forEach((button, code) => {
    const name = button.dataset.key;
    const press = (down) => { if (game()) answer(game().input(kInput.touch, name, code, down ? 1 : 0)); };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (name !== 'pause') button.setPointerCapture(e.pointerId);
      press(true);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      button.addEventListener(type, () => press(false));
  });
}
