// The settings the player changes in the options screen (and with F8-F11),
// applied in the page at once and kept in its storage for the next visit, as
// the window keeps them: the volume, mute, full screen and the text size as
// soon as they change; the rest when the player asks to save them (the
// options' SAVE). The page's parameters (look=, keep-flights=...) win over
// what is kept, as the command line wins over the state file.
import { kChip, kLook, kNumber } from './facts.js';
import { forget, store, stored } from './stored.js';

// The four remembered without a save, then those a save keeps.
const kRemembered = ['volume', 'mute', 'fullscreen', 'text-size'];
const kSaved = ['look', 'scanline-strength', 'key-repeat', 'chip', 'keep-flights'];
const key = (name) => `veltribo.${name}`;
const kLookNames = Object.fromEntries(Object.entries(kLook).map(([name, n]) => [n, name]));

// A setting in force, as the settings file writes it.
export function settingOf(game, name) {
  const n = (what) => game.number(what);
  switch (name) {
    case 'volume': return String(n(kNumber.level));
    case 'mute': return n(kNumber.muted) ? 'true' : 'false';
    case 'fullscreen': return n(kNumber.fullscreen) ? 'true' : 'false';
    case 'text-size': return n(kNumber.textSize) ? String(n(kNumber.textSize)) : 'auto';
    case 'look': return kLookNames[n(kNumber.look)];
    case 'scanline-strength': return String(n(kNumber.scanlineStrength));
    case 'key-repeat': return String(n(kNumber.keyRepeat));
    case 'chip': return n(kNumber.chip) === kChip.fastCore ? 'fast' : 'exact';
    case 'keep-flights': return String(n(kNumber.keepFlights));
  }
  return null;
}

// The kept settings into the session `game`, in the order they hold (the
// volume before mute, which a volume would lift). One the session refuses
// (kept by another build) is dropped.
export function restoreSettings(game) {
  for (const name of [...kRemembered, ...kSaved]) {
    const value = stored(key(name));
    if (value !== null && game.setting(name, value) !== null) forget(key(name));
  }
}

// `game` the session; `apply` the page's parts that carry the settings out
// (full screen, whole pixels, the look, the chip).
export function pageSettings(game, apply) {
  // The whole screen is kept as the browser has it, when it changes (bar.js):
  // the session's word for it may lag behind a request still under way.
  const keep = (names) => {
    for (const name of names) if (name !== 'fullscreen') store(key(name), settingOf(game, name));
  };
  return {
    // What an answer of the session says of the settings.
    answer(bits, kAnswer) {
      if (bits & kAnswer.settings) apply();
      if (bits & kAnswer.remember) keep(kRemembered);
      if (bits & kAnswer.save) keep([...kRemembered, ...kSaved]);
    },
  };
}
