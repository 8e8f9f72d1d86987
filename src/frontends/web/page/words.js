// The window's words over the picture: the card of the controls (at the
// start of a flight until the first key, and on F1), PAUSED and the volume
// note. The window's panels, made by its code in the project's pixel font and
// placed as it places them, at whole scales clear of the ship, on a canvas
// of their own so the game's screen (and F12's picture) never has them.
// `vt` the game's module; `screen` the game's canvas; `overlay` the one over
// it; `htmlCard` the card as text, for touch screens.
export function windowWords(vt, screen, overlay, htmlCard) {
  const ctx = overlay.getContext('2d');
  // One of the window's panels (0 the card, 1 PAUSED, 2 the volume note) as a canvas.
  function panel(which, level = 0, muted = 0) {
    const at = vt._vt_panel(which, level, muted);
    const w = vt._vt_panel_width(), h = vt._vt_panel_height();
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const cx = c.getContext('2d');
    const img = cx.createImageData(w, h);
    const px = vt.HEAPU8.subarray(at, at + w * h);
    // Clear, the window's backdrop, the text's colour, as the window has them.
    const rgba = Array.from(vt.HEAPU32.subarray(vt._vt_overlay_argb() >> 2, (vt._vt_overlay_argb() >> 2) + 3),
      (c) => [(c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, c >>> 24]);
    for (let i = 0; i < px.length; ++i) img.data.set(rgba[px[i]], 4 * i);
    cx.putImageData(img, 0, 0);
    return c;
  }
  const card = panel(0), pausedMark = panel(1);
  let volumeNote = null, volumeUntil = 0, notes = 0;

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
  const shown = { card: null, touch: null, paused: null, note: null, width: 0, height: 0 };
  const bodyClasses = document.body.classList;

  const words = {
    // The card of the controls, by the window's rule in the module.
    get card() { return vt._vt_card_shown() !== 0; },
    paused: false,
    // A new flight: the card again.
    reset() { vt._vt_card_new_flight(); },
    // The game was given a key (by the player, or read from a key script).
    take() { vt._vt_card_game_got_key(); },
    toggle() { vt._vt_card_toggle(); },
    // After F8, F9 or F10: the level for a moment.
    noteVolume(level, muted, now) {
      volumeNote = panel(2, level, muted);
      volumeUntil = now + vt._vt_volume_note_ms();
      ++notes;
    },
    noteMs: vt._vt_volume_note_ms(),
    draw(now) {
      // On a touch screen the card is the page's text (#card), which names
      // the buttons and stays readable at a phone's size.
      const touch = bodyClasses.contains('touch-screen');
      const cardOn = this.card;
      const note = now < volumeUntil;
      const noted = note ? notes : 0;
      if (shown.card === cardOn && shown.touch === touch && shown.paused === this.paused &&
          shown.note === noted && shown.width === width && shown.height === height) return;
      Object.assign(shown, { card: cardOn, touch, paused: this.paused, note: noted, width, height });
      const w = width, h = height;
      htmlCard.hidden = !(touch && cardOn);
      overlay.style.display = (cardOn && !touch) || this.paused || note ? '' : 'none';
      if (overlay.width !== w || overlay.height !== h) { overlay.width = w; overlay.height = h; }
      ctx.clearRect(0, 0, w, h);
      ctx.imageSmoothingEnabled = false;
      const pieces = [[cardOn && !touch, card, 0], [this.paused, pausedMark, 1], [note, volumeNote, 2]];
      for (const [on, piece, anchor] of pieces) {
        if (!on || !piece) continue;
        const at = vt._vt_place(w, h, piece.width, piece.height, anchor) >> 2;
        const [x, y, pw, ph, fits] = vt.HEAP32.subarray(at, at + 5);
        if (fits) ctx.drawImage(piece, x, y, pw, ph);
      }
    },
  };
  return words;
}
