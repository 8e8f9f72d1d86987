// The window's words over the picture, as the session says what shows: the
// card of the controls (at the start of a flight until the first key, and on
// F1), PAUSED and the notes. The window's panels, made by its code in the
// project's pixel font and placed as it places them, at whole scales clear of
// the ship, on a canvas of their own so the game's screen (and F12's
// picture) never has them.
import { kOverlay, kOverlayArgb, kTiming } from './facts.js';

// `game` the session's handle; `screen` the game's canvas; `overlay` the one
// over it; `htmlCard` the card as text, for touch screens.
export function windowWords(game, screen, overlay, htmlCard) {
  const vt = game.vt;
  const ctx = overlay.getContext('2d');
  // Clear, the window's backdrop, the text's colour, as the window has them.
  const rgba = kOverlayArgb.map((c) => [(c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, c >>> 24]);
  // A panel's pixels (OverlayImage's three values) as a canvas.
  function toCanvas(w, h, at) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const cx = c.getContext('2d');
    const img = cx.createImageData(w, h);
    const px = vt.HEAPU8.subarray(at, at + w * h);
    for (let i = 0; i < px.length; ++i) img.data.set(rgba[px[i]], 4 * i);
    cx.putImageData(img, 0, 0);
    return c;
  }
  // The card and PAUSED are made once, a note anew for each (by its number).
  const made = new Map();
  let note = null;
  function panel(kind, number, w, h, at) {
    if (kind === kOverlay.note) {
      if (note?.number !== number) note = { number, canvas: toCanvas(w, h, at) };
      return note.canvas;
    }
    if (!made.has(kind)) made.set(kind, toCanvas(w, h, at));
    return made.get(kind);
  }

  // The screen's size on the display in device pixels, taken when it
  // changes: asking for it every frame made the browser lay the page out
  // every frame.
  let width = 0, height = 0;
  function measure() {
    const box = screen.getBoundingClientRect();
    const scale = window.devicePixelRatio || 1;
    width = Math.round(box.width * scale);
    height = Math.round(box.height * scale);
  }
  measure();
  new ResizeObserver(measure).observe(screen);
  // What the overlay shows; it is drawn again only when that changes, and
  // left out of the page's picture while it shows nothing.
  let shown = '';
  const bodyClasses = document.body.classList;

  return {
    noteMs: kTiming.noteMs,
    draw(now) {
      // On a touch screen the card is the page's text (#card), which names
      // the buttons and stays readable at a phone's size.
      const touch = bodyClasses.contains('touch-screen');
      const w = width, h = height;
      const at = game.overlay(w, h, touch ? 1 : 0, now) >> 2;
      const count = vt.HEAP32[at + kOverlay.head - 1];
      const info = Array.from(vt.HEAP32.subarray(at, at + kOverlay.head + kOverlay.fields * count));
      const seen = `${info} ${touch} ${w} ${h}`;
      if (seen === shown) return;
      shown = seen;
      const [card, , noteNumber] = info;  // the head: card, PAUSED, the note's number, the count
      htmlCard.hidden = !(touch && card);
      overlay.style.display = count ? '' : 'none';
      if (overlay.width !== w || overlay.height !== h) { overlay.width = w; overlay.height = h; }
      ctx.clearRect(0, 0, w, h);
      ctx.imageSmoothingEnabled = false;
      for (let i = kOverlay.head; i < info.length; i += kOverlay.fields) {
        const [kind, x, y, pw, ph, fits, iw, ih, pixels] = info.slice(i, i + kOverlay.fields);
        if (fits) ctx.drawImage(panel(kind, noteNumber, iw, ih, pixels), x, y, pw, ph);
      }
    },
  };
}
