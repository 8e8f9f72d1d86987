#include "frontends/sdl/overlay.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace veltribo {

Overlay::Overlay(SDL_Renderer* renderer,
                 const std::vector<std::pair<std::string, std::string>>& bound)
    : renderer_(renderer) {
  cardLines_ = ControlsCard(bound);
  Make(card_, TextPanel(cardLines_));
  if (!bound.empty()) Make(shortCard_, TextPanel(ControlsCard()));
  Make(paused_, TextPanel(kPausedMark));
  Make(theatreCard_, TextPanel(TheatreCard()));
}

Overlay::~Overlay() {
  for (Piece* p : {&card_, &shortCard_, &theatreCard_, &paused_, &note_, &menu_})
    if (p->texture) SDL_DestroyTexture(p->texture);
}

void Overlay::Make(Piece& piece, const OverlayImage& image) {
  if (piece.texture) SDL_DestroyTexture(piece.texture);
  piece.image = image;
  piece.width = image.width;
  piece.height = image.height;
  if (!renderer_) return;
  piece.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    image.width, image.height);
  if (!piece.texture) return;  // a comfort: the game goes on without it
  std::vector<std::uint32_t> argb(image.pixels.size());
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = kOverlayArgb[image.pixels[i]];
  SDL_UpdateTexture(piece.texture, nullptr, argb.data(), image.width * 4);
  SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
  // Whole pixels at whole scales, even under --smooth.
  SDL_SetTextureScaleMode(piece.texture, SDL_ScaleModeNearest);
}

void Overlay::Show(const SessionOverlay& shown) {
  card_.shown = shown.card;
  textSize_ = shown.textSize;
  overShip_ = !shown.menu.empty();  // the menus hold the game
  if (shown.menu != menuLines_ || shown.list != list_) {
    menuLines_ = shown.menu;
    list_ = shown.list;
    const std::vector<std::string> lines = MenuPanelLines(shown, cardLines_, &menuFirst_);
    if (!menuLines_.empty()) Make(menu_, TextPanel(lines));
  }
  menu_.shown = !menuLines_.empty();
  theatre_ = !shown.replay.empty();
  // PAUSED, or in a replay REPLAY with its speed.
  const std::string mark = theatre_ ? shown.replay : kPausedMark.front();
  if (mark != mark_) {
    Make(paused_, TextPanel({mark}));
    mark_ = mark;
  }
  paused_.shown = shown.paused || theatre_;
  note_.shown = !shown.note.empty();
  if (note_.shown && shown.noteNumber != noteNumber_) {
    Make(note_, TextPanel({shown.note}));
    noteNumber_ = shown.noteNumber;
  }
}

const Overlay::Piece& Overlay::Card(const PixelRect& picture) const {
  if (menu_.shown) return menu_;
  if (theatre_) return theatreCard_;
  if (shortCard_.image.pixels.empty() ||
      PlaceOverlay(picture, card_.width, card_.height, Anchor::kTopLeft,
                   TextScale(picture, textSize_))
              .scale > 0)
    return card_;
  return shortCard_;
}

// The card's place first (the options screen's may cover the ship: the game
// is held), then the marks' clear of it.
template <typename F>
void Overlay::EachShown(const PixelRect& picture, F&& f) {
  const int most = TextScale(picture, textSize_);
  const std::pair<const Piece*, Anchor> pieces[] = {{&Card(picture), Anchor::kTopLeft},
                                                    {&paused_, Anchor::kTopRight},
                                                    {&note_, Anchor::kBottomLeft}};
  PixelRect card{};
  for (const auto& [piece, anchor] : pieces) {
    const bool shown = piece == &shortCard_ || piece == &theatreCard_ ? card_.shown : piece->shown;
    if (!shown || piece->image.pixels.empty()) continue;
    const bool first = anchor == Anchor::kTopLeft;
    const OverlayPlace place = PlaceOverlay(picture, piece->width, piece->height, anchor, most,
                                            first && piece == &menu_ && overShip_, card);
    if (place.scale == 0) continue;
    if (first) card = place.rect;
    f(*piece, place);
  }
}

void Overlay::Draw(const PixelRect& picture) {
  EachShown(picture, [&](const Piece& piece, const OverlayPlace& place) {
    if (!piece.texture) return;
    const SDL_Rect dest{place.rect.x, place.rect.y, place.rect.w, place.rect.h};
    SDL_RenderCopy(renderer_, piece.texture, nullptr, &dest);
  });
}

int Overlay::MenuLineAt(const PixelRect& picture, int x, int y) {
  int line = -1;
  EachShown(picture, [&](const Piece& piece, const OverlayPlace& place) {
    const PixelRect& r = place.rect;
    if (&piece != &menu_ || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
    const int at = PanelLineAt((y - r.y) / place.scale);
    if (at >= menuFirst_) line = at - menuFirst_;
  });
  return line;
}

std::vector<PixelRect> Overlay::Places(const PixelRect& picture) {
  std::vector<PixelRect> places;
  EachShown(picture,
            [&](const Piece&, const OverlayPlace& place) { places.push_back(place.rect); });
  return places;
}

void Overlay::DrawInto(std::uint8_t* surface, int pitch, std::uint32_t text,
                       const PixelRect& picture) {
  EachShown(picture, [&](const Piece& piece, const OverlayPlace& place) {
    for (int y = 0; y < place.rect.h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(
                      surface + static_cast<std::ptrdiff_t>(place.rect.y + y) * pitch) +
                  place.rect.x;
      for (int x = 0; x < place.rect.w; ++x) {
        const std::uint8_t what = piece.image.At(x / place.scale, y / place.scale);
        // The backdrop lets a quarter of each channel through, as its alpha does.
        if (what == OverlayImage::kBackdrop)
          row[x] = ((row[x] >> 2) & 0x3F3F3F3Fu);
        else if (what == OverlayImage::kText)
          row[x] = text;
      }
    }
  });
}

}  // namespace veltribo
