// The reference for the window's CPU use: a bare SDL2 window that does
// nothing but present a 320x200 texture at a fixed rate, drawn the way the
// game's window draws (same renderer, same palette expansion, same 4:3 fit).
// With FPS given as "keys" it presents only when a key is pressed, at once,
// in a new colour: the reference for the time from a key to the picture
// (bench/window_keys.sh).
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const bool onKeys = argc > 2 && std::string_view(argv[2]) == "keys";
  const int fps = argc > 2 && !onKeys ? std::atoi(argv[2]) : 70;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                        720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  std::array<std::uint8_t, 64000> screen{};
  std::array<std::uint32_t, 64000> argb{};
  std::array<std::uint32_t, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x010101u);

  using Clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  auto deadline = Clock::now();
  for (std::uint32_t frame = 0; Clock::now() < end; ++frame) {
    SDL_Event e;
    if (onKeys) {
      // A key repaints the whole picture; nothing else draws.
      bool key = false;
      while (!key && SDL_WaitEventTimeout(&e, 100)) {
        if (e.type == SDL_QUIT) return 0;
        key = e.type == SDL_KEYDOWN && !e.key.repeat;
      }
      if (!key && frame > 0) continue;
      screen.fill(static_cast<std::uint8_t>(frame * 37 + 1));
    } else {
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return 0;
      screen[frame % screen.size()] = static_cast<std::uint8_t>(frame);
    }
    for (std::size_t i = 0; i < screen.size(); ++i) argb[i] = palette[screen[i]];
    SDL_UpdateTexture(texture, nullptr, argb.data(), 320 * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect dest{0, 0, w, w * 3 / 4};
    if (w * 3 > h * 4)
      dest = {(w - h * 4 / 3) / 2, 0, h * 4 / 3, h};
    else
      dest.y = (h - dest.h) / 2;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
    if (onKeys) continue;
    deadline += period;
    std::this_thread::sleep_until(deadline);
  }
  SDL_Quit();
  return 0;
}
