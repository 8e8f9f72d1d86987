#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/shell/overlay_card.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace veltribo {

// The window's own words over the game's picture: the card of the controls,
// the PAUSED mark and a short note of the volume. Drawn after the picture on
// each present, so the game's screen, its screenshots and its trace never
// hold them.
class Overlay {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kTextRgb = kOverlayTextRgb;

  // Without a renderer the overlay is drawn into a window surface instead.
  // `bound`: the keys the settings file binds, which the card lists where
  // the window has room for them.
  Overlay(SDL_Renderer* renderer, const std::vector<std::pair<std::string, std::string>>& bound);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // The card of the controls (shown from the start: CardOfControls says when).
  void ShowCard(bool shown) { card_.shown = shown; }
  void SetPaused(bool paused) { paused_.shown = paused; }
  // "VOLUME 70" or "MUTED" for a moment.
  void ShowVolume(int level, bool muted, Clock::time_point now);
  // A short note for a moment in the same place (F12's "SAVED ...").
  void ShowNote(const std::string& text, Clock::time_point now);

  // Over the picture at `picture`, in the renderer's pixels.
  void Draw(const PixelRect& picture, Clock::time_point now);
  // Where the pieces shown at `now` go over the picture at `picture`.
  std::vector<PixelRect> Places(const PixelRect& picture, Clock::time_point now);
  // Over the picture at `picture` in a 32-bit surface (rows `pitch` bytes
  // apart) whose text colour is `text`: the backdrop darkens what is there.
  void DrawInto(std::uint8_t* surface, int pitch, std::uint32_t text, const PixelRect& picture,
                Clock::time_point now);
  // When the overlay next changes by itself (the volume note going), if ever.
  std::optional<Clock::time_point> NextChange() const;

 private:
  struct Piece {
    OverlayImage image;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool shown = false;
  };
  void Make(Piece& piece, const OverlayImage& image);
  void DrawPiece(const Piece& piece, const PixelRect& picture, Anchor anchor);
  // The card with the bound keys where it fits, else the one without.
  const Piece& Card(const PixelRect& picture) const;
  void Age(Clock::time_point now);
  template <typename F>
  void EachShown(const PixelRect& picture, F&& f);

  SDL_Renderer* renderer_;
  Piece card_, shortCard_, paused_, volume_;
  std::optional<Clock::time_point> volumeUntil_;
};

}  // namespace veltribo
