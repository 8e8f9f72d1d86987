// The bar over the game and the window's comforts it offers: fullscreen (F11,
// Alt+Enter), a numbered screenshot of the game's canvas (F12), the card of
// the controls (F1), the sound file's panel and whole pixels.
import { kNumber } from './facts.js';
import { store, stored } from './stored.js';

const $ = (id) => document.getElementById(id);
const kWholePixelsKey = 'veltribo.wholePixels';
const kScreenshotsKey = 'veltribo.screenshots';  // the last screenshot's number
const kFullscreenKey = 'veltribo.fullscreen';  // as the settings keep it (settings.js)

// `canvas` the game's; `toggleCard()` shows or hides the card of the controls
// (once the game is loaded); `wholePixels` the page's integer-scale= (null:
// as the player last chose); `fullscreenChanged(on)` hears of the whole
// screen taken or left, by any key or button.
export function pageBar(canvas, toggleCard, wholePixels, fullscreenChanged) {
  let game = null;  // the session's handle, once loaded
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen?.().catch(() => {});
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);
  // The whole screen is kept for the next visit as far as a browser allows:
  // only a gesture may ask for it, so the visit's first key or click does.
  document.addEventListener('fullscreenchange', () => {
    const on = document.fullscreenElement !== null;
    store(kFullscreenKey, on);
    fullscreenChanged(on);
  });
  if (stored(kFullscreenKey) === 'true') {
    const again = (e) => {
      for (const type of ['keydown', 'pointerdown']) document.removeEventListener(type, again, true);
      // Not when that gesture is itself F11 or the button, which would leave it again.
      if (e.code === 'F11' || (e.altKey && e.code === 'Enter') || e.target === $('fullscreen')) return;
      if (!document.fullscreenElement) document.documentElement.requestFullscreen?.().catch(() => {});
    };
    for (const type of ['keydown', 'pointerdown']) document.addEventListener(type, again, true);
  }

  // Named and numbered as the window's screenshots, on from the last visit's
  // (the downloads' folder, which the page cannot see, holds those), with
  // the window's note.
  function saveScreenshot() {
    const number = (Number(stored(kScreenshotsKey)) || 0) + 1;
    store(kScreenshotsKey, number);
    const link = document.createElement('a');
    link.download = game.screenshot(number, performance.now());
    link.href = canvas.toDataURL('image/png');
    link.click();
  }

  $('show-controls').addEventListener('click', () => {
    toggleCard();
    $('show-controls').blur();
  });
  $('show-sfx').addEventListener('click', () => {
    const show = $('sfx').hidden;
    $('sfx').hidden = !show;
    $('show-sfx').setAttribute('aria-expanded', String(show));
    $('show-sfx').blur();
  });

  // Whole pixels, as the desktop's --integer-scale: the picture at the
  // largest whole multiple of 320x240 device pixels the stage holds, so every
  // column is equally wide: the window's own rule, asked of the module once
  // it is loaded.
  const stage = $('stage');
  let whole = false;
  function fit() {
    if (!whole || !game) return stage.style.removeProperty('--whole-width');
    const scale = window.devicePixelRatio || 1;
    const width = game.number(kNumber.wholeWidth, Math.floor(stage.clientWidth * scale), Math.floor(stage.clientHeight * scale));
    stage.style.setProperty('--whole-width', `${width / scale}px`);
  }
  let wholeChanged = () => {};
  // Kept for the next visit, unless it is integer-scale='s, this visit's only.
  function setWhole(on, keep = true) {
    whole = on;
    $('whole-pixels').setAttribute('aria-pressed', String(on));
    fit();
    if (keep) store(kWholePixelsKey, on ? '1' : '0');
    wholeChanged(on);
  }
  new ResizeObserver(fit).observe(stage);
  setWhole(wholePixels ?? stored(kWholePixelsKey) === '1', false);
  $('whole-pixels').addEventListener('click', () => {
    setWhole(!whole);
    $('whole-pixels').blur();
  });

  return {
    // The session's handle, loaded; `changed(on)` hears of whole pixels switched.
    attach(handle, changed) {
      game = handle;
      wholeChanged = changed;
      fit();
      changed(whole);
    },
    setWhole,
    toggleFullscreen,
    saveScreenshot,
    setSoundText(text) { $('sound').textContent = text; },
  };
}
