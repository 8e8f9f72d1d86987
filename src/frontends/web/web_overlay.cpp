// The window's own words over the picture, for the page: the card of the
// controls (and when it shows), PAUSED and the volume note, made by the window's code in the
// project's pixel font and placed as the window places them. The page draws
// them into a canvas over the game's, so the game's screen never holds them.
#include <emscripten/emscripten.h>

#include <string>

#include "frontends/shell/overlay_card.h"
#include "frontends/shell/presentation.h"

using namespace veltribo;

namespace {
OverlayImage panel;
int place[5];  // x, y, w, h, scale
CardOfControls card;
}  // namespace

extern "C" {

// 0: the controls card; 1: PAUSED; 2: the volume note for `level` or muted.
// Its pixels (OverlayImage's three values) and size are read with the others.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vt_panel(int which, int level, int muted) {
  if (which == 0) panel = TextPanel(ControlsCard());
  else if (which == 1) panel = TextPanel(kPausedMark);
  else panel = TextPanel({VolumeNoteText(level, muted != 0)});
  return panel.pixels.data();
}
// The card of the controls, by the window's rule: a new flight shows it, the
// game's first key takes it away (1 when that did), F1 turns it on and off.
EMSCRIPTEN_KEEPALIVE void vt_card_new_flight() { card = CardOfControls(); }
EMSCRIPTEN_KEEPALIVE int vt_card_game_got_key() { return card.GameGotKey(); }
EMSCRIPTEN_KEEPALIVE void vt_card_toggle() { card.Toggle(); }
EMSCRIPTEN_KEEPALIVE int vt_card_shown() { return card.shown(); }

// The window's title, which says when the game is paused.
EMSCRIPTEN_KEEPALIVE const char* vt_window_title(int paused) { return WindowTitle(paused != 0); }

// The panels' three values as colours, 0xAARRGGBB, and how long the volume
// note stays, as the window has them.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vt_overlay_argb() { return kOverlayArgb; }
EMSCRIPTEN_KEEPALIVE int vt_volume_note_ms() { return static_cast<int>(kVolumeNoteFor.count()); }
EMSCRIPTEN_KEEPALIVE int vt_panel_width() { return panel.width; }
EMSCRIPTEN_KEEPALIVE int vt_panel_height() { return panel.height; }

// Where a panel of width x height goes on a picture of pictureWidth x
// pictureHeight device pixels, at anchor 0 top left, 1 top right, 2 bottom
// left: x, y, w, h and the whole scale (0: it does not fit clear of the ship).
EMSCRIPTEN_KEEPALIVE const int* vt_place(int pictureWidth, int pictureHeight, int width, int height,
                                         int anchor) {
  const OverlayPlace p = PlaceOverlay({0, 0, pictureWidth, pictureHeight}, width, height,
                                      anchor == 0 ? Anchor::kTopLeft
                                      : anchor == 1 ? Anchor::kTopRight
                                                    : Anchor::kBottomLeft);
  place[0] = p.rect.x;
  place[1] = p.rect.y;
  place[2] = p.rect.w;
  place[3] = p.rect.h;
  place[4] = p.scale;
  return place;
}

}  // extern "C"
