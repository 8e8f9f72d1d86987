#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/config/options.h"
#include "frontends/sdl/overlay.h"
#include "platform/result.h"

namespace veltribo {

// Shows indexed pictures in the game's palette (the 320x200 screen, the
// error screen's text) at 4:3 in the window, in the look chosen (--look).
//
// Where a GPU draws, through SDL's renderer. Where rendering is done in
// software (SDL's own renderer, or a GL that is a software rasteriser), that
// path costs more than the game by far, so the picture is scaled by our own
// code straight into the window's surface and only the rows that changed
// are sent to the display. Where software is certain from the environment
// or the X server (no direct rendering), no renderer is made at all.
class Presenter {
 public:
  // The reason, pointing to --headless, when the window cannot be drawn in.
  static Result<std::unique_ptr<Presenter>> Open(SDL_Window* window, const Options& options);
  virtual ~Presenter() = default;

  // Shows width x height palette indices, with `overlay` (if any) over them;
  // what is already shown is not sent again.
  virtual void Show(const std::uint8_t* pixels, int width, int height,
                    Overlay* overlay = nullptr) = 0;
  // The renderer the overlay draws with; nullptr where it draws into the surface.
  virtual SDL_Renderer* renderer() const = 0;
  // The next Show draws the whole window (it was exposed or resized).
  virtual void Invalidate() = 0;
  // True when Show waits for the display's refresh.
  virtual bool waitsForRefresh() const = 0;
  // How long a Show may hold the thread up: the renderer's may wait for the
  // refresh or draw a whole frame in software GL (--smooth), the surface's
  // sends a few rows.
  virtual std::chrono::microseconds longestShow() const = 0;
};

// The display's refresh period, 60 Hz when it does not say.
std::chrono::microseconds RefreshPeriod(SDL_Window* window);

}  // namespace veltribo
