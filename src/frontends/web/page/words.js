// The window's words over the picture, as the session says what shows: the
// card of the controls (at the start of a flight until the first key, and on
// F1, with its menu: the options), PAUSED, REPLAY, the notes and the options
// screen. The window's panels, made by its code in the project's pixel font
// and placed as it places them, at the text size in force (whole device
// pixels, smaller where a panel must be to fit, clear of the ship but for the
// options screen), on a canvas of their own so the game's screen (and F12's
// picture) never has them. A click on the menu or the options screen goes to
// the session, which finds the line.
import { kInput, kNumber, kOverlay, kOverlayArgb, kTiming } from './facts.js';

// `game` the session's handle; `screen` the game's canvas; `overlay` the one
// over it; `htmlCard` the card as text, for touch screens; `answer` does what
// the session answers a click.
export function windowWords(game, screen, overlay, htmlCard, answer) {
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

  // The screen's size on the display in device pixels, taken when it
  // changes: asking for it every frame made the browser lay the page out
  // every frame.
  let width = 0, height = 0, ratio = 1;
  function measure() {
    const box = screen.getBoundingClientRect();
    ratio = window.devicePixelRatio || 1;
    width = Math.round(box.width * ratio);
    height = Math.round(box.height * ratio);
  }
  measure();
  new ResizeObserver(measure).observe(screen);
  // What the overlay shows; it is drawn again only when that changes, and
  // left out of the page's picture while it shows nothing.
  let shown = '';
  let menuShown = false;
  let placed = [];  // the panels drawn, for tests: where, at what scale, their menu's first line
  // The page's own text (the touch card, the fault's screen) at the text size in force.
  let textPx = null;
  const bodyClasses = document.body.classList;

  // A click or tap on the picture: on the menu's panel, it chooses a line.
  screen.parentElement.addEventListener('click', (e) => {
    if (!menuShown) return;
    const box = overlay.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) * overlay.width / box.width);
    const y = Math.floor((e.clientY - box.top) * overlay.height / box.height);
    answer(game.input(kInput.click, '', x, y));
  });

  return {
    noteMs: kTiming.noteMs,
    panels: () => placed,
    draw(now) {
      // On a touch screen the card is the page's text (#card), which names
      // the buttons and stays readable at a phone's size.
      const touch = bodyClasses.contains('touch-screen');
      const w = width, h = height;
      const at = game.overlay(w, h, touch ? 1 : 0, now, ratio) >> 2;
      const px = game.number(kNumber.textScale, w, h);
      if (px !== textPx) {
        textPx = px;
        document.body.style.setProperty('--text-px', `${px}px`);
      }
      const count = vt.HEAP32[at + kOverlay.head - 1];
      const info = Array.from(vt.HEAP32.subarray(at, at + kOverlay.head + kOverlay.fields * count));
      const seen = `${info} ${touch} ${w} ${h}`;
      if (seen === shown) return;
      shown = seen;
      const [card] = info;  // the head: card, PAUSED, the note's number, the count
      menuShown = false;
      placed = [];
      overlay.style.display = count ? '' : 'none';
      if (overlay.width !== w || overlay.height !== h) { overlay.width = w; overlay.height = h; }
      ctx.clearRect(0, 0, w, h);
      ctx.imageSmoothingEnabled = false;
      for (let i = kOverlay.head; i < info.length; i += kOverlay.fields) {
        // Each panel made anew: the overlay is drawn only when what shows changed.
        const [kind, x, y, pw, ph, fits, iw, ih, pixels, , menuFirst] = info.slice(i, i + kOverlay.fields);
        if (menuFirst >= 0) menuShown = true;
        placed.push({ kind, x, y, w: pw, h: ph, scale: fits, menuFirst });
        if (fits) ctx.drawImage(toCanvas(iw, ih, pixels), x, y, pw, ph);
      }
      // The card's own menu is drawn over the picture, not in the page's card.
      htmlCard.hidden = !(touch && card) || menuShown;
    },
  };
}
