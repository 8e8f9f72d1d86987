// The bar over the game and the window's comforts it offers: fullscreen (F11,
// Alt+Enter), a numbered screenshot of the game's canvas (F12), the card of
// the controls (F1), the sound file's panel and whole pixels.
import { kNumber } from './facts.js';

const $ = (id) => document.getElementById(id);
const kWholePixelsKey = 'veltribo.wholePixels';
const kScreenshotsKey = 'veltribo.screenshots';  // the last screenshot's number

// `canvas` the game's; `toggleCard()` shows or hides the card of the controls
// (once the game is loaded); `wholePixels` the page's integer-scale= (null:
// as the player last chose).
export function pageBar(canvas, toggleCard, wholePixels) {
  let game = null;  // the session's handle, once loaded
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen?.().catch(() => {});
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);

  // Named and numbered as the window's screenshots, on from the last visit's
  // (the downloads' folder, which the page cannot see, holds those), with
  // the window's note.
  function saveScreenshot() {
    let last = 0;
    try { last = Number(localStorage.getItem(kScreenshotsKey)) || 0; } catch { /* storage refused: from 1 */ }
    const number = last + 1;
    try { localStorage.setItem(kScreenshotsKey, String(number)); } catch { /* not kept */ }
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
  function setWhole(on) {
    whole = on;
    $('whole-pixels').setAttribute('aria-pressed', String(on));
    fit();
  }
  new ResizeObserver(fit).observe(stage);
  let kept = null;
  try { kept = localStorage.getItem(kWholePixelsKey); } catch { /* storage refused: not kept */ }
  setWhole(wholePixels ?? kept === '1');
  $('whole-pixels').addEventListener('click', () => {
    setWhole(!whole);
    try { localStorage.setItem(kWholePixelsKey, whole ? '1' : '0'); } catch { /* not kept */ }
    $('whole-pixels').blur();
  });

  return {
    // The session's handle, loaded.
    attach(handle) { game = handle; fit(); },
    toggleFullscreen,
    saveScreenshot,
    setSoundText(text) { $('sound').textContent = text; },
  };
}
