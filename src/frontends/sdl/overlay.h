#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/shell/overlay_card.h"
#include "frontends/shell/play_session.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace veltribo {

// The window's own words over the game's picture, as the session says what
// shows (PlaySession::overlay): the card of the controls, the PAUSED mark and
// a short note. Drawn after the picture on each present, so the game's
// screen, its screenshots and its trace never hold them.
class Overlay {
 public:
  static constexpr std::uint32_t kTextRgb = kOverlayTextRgb;

  // Without a renderer the overlay is drawn into a window surface instead.
  // `bound`: the keys the settings file binds, which the card lists where
  // the window has room for them.
  Overlay(SDL_Renderer* renderer, const std::vector<std::pair<std::string, std::string>>& bound);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // What shows from now on.
  void Show(const SessionOverlay& shown);

  // Over the picture at `picture`, in the renderer's pixels.
  void Draw(const PixelRect& picture);
  // Where the pieces shown go over the picture at `picture`.
  std::vector<PixelRect> Places(const PixelRect& picture);
  // The line of the menu shown at (x, y) over the picture at `picture` (-1: none).
  int MenuLineAt(const PixelRect& picture, int x, int y);
  // Over the picture at `picture` in a 32-bit surface (rows `pitch` bytes
  // apart) whose text colour is `text`: the backdrop darkens what is there.
  void DrawInto(std::uint8_t* surface, int pitch, std::uint32_t text, const PixelRect& picture);

 private:
  struct Piece {
    OverlayImage image;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool shown = false;
  };
  void Make(Piece& piece, const OverlayImage& image);
  // The card with the bound keys where it fits, else the one without.
  const Piece& Card(const PixelRect& picture) const;
  template <typename F>
  void EachShown(const PixelRect& picture, F&& f);

  SDL_Renderer* renderer_;
  Piece card_, shortCard_, theatreCard_, paused_, note_;
  Piece menu_;  // the card's menu or the list of kept flights, in the card's place
  std::vector<std::string> menuLines_;
  bool list_ = false;      // the menu is a panel of its own
  int menuFirst_ = 0;      // the menu's first line in its panel
  bool overShip_ = false;  // a menu: the game is held
  std::optional<int> textSize_;
  std::vector<std::string> cardLines_;  // the card's, above its menu
  int noteNumber_ = 0;
  std::string mark_ = "PAUSED";  // what paused_ says
  bool theatre_ = false;         // the card is the theatre's
};

}  // namespace veltribo
