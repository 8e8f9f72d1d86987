// The reference for the window's CPU use: a bare SDL2 window that does
// nothing but present a 320x200 texture at a fixed rate, drawn the way the
// game's window draws (same renderer, same palette expansion, same 4:3 fit).
// With FPS given as "keys" it presents only when a key is pressed, at once,
// in a new colour: the reference for the time from a key to the picture
// (bench/window_keys.sh).
// With "crt" after its size it draws the window's tube (frontends/sdl/
// presenter.cpp: the picture and the mask on a curved grid, a glow added)
// through SDL's software renderer, unpaced at a rate of 0, and prints the
// frames it drew a second: whether the tube keeps the game's rate on one core.
// Usage: bench_bare_window [SECONDS] [RATE] [WIDTH] [HEIGHT] [crt]
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "frontends/shell/look.h"
#include "frontends/shell/presentation.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  const bool onKeys = argc > 2 && std::string_view(argv[2]) == "keys";
  const int fps = argc > 2 && !onKeys ? std::atoi(argv[2]) : 70;
  const int width = argc > 3 ? std::atoi(argv[3]) : 960;
  const int height = argc > 4 ? std::atoi(argv[4]) : 720;
  const bool crt = argc > 5 && std::string_view(argv[5]) == "crt";
  if (crt) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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

  // The tube's mask and grid, as the window makes them once a size.
  SDL_Texture* glow = nullptr;
  SDL_Texture* mask = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  if (crt) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const veltribo::PixelRect r = veltribo::PresentationRect(w, h, false);
    const auto pixels = veltribo::CrtMask(r.w, r.h, 200, 320, 50);
    mask =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r.w, r.h);
    SDL_UpdateTexture(mask, nullptr, pixels.data(), r.w * 4);
    SDL_SetTextureBlendMode(mask, SDL_BLENDMODE_MOD);
    glow = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320,
                             200);
    SDL_SetTextureScaleMode(glow, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(glow, SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(glow, 70);
    std::vector<veltribo::GridPoint> points;
    veltribo::CrtGrid(r, 24, points, indices);
    for (const veltribo::GridPoint& p : points) {
      SDL_Vertex vertex{};
      vertex.position = {p.x, p.y};
      vertex.color = {255, 255, 255, 255};
      vertex.tex_coord = {p.u, p.v};
      vertices.push_back(vertex);
    }
  }
  auto geometry = [&](SDL_Texture* t) {
    SDL_RenderGeometry(renderer, t, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
  };

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::uint32_t frames = 0;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 0));
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  auto deadline = Clock::now();
  for (std::uint32_t frame = 0; Clock::now() < end; ++frame, ++frames) {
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
    if (crt) {
      SDL_UpdateTexture(glow, nullptr, argb.data(), 320 * 4);
      geometry(texture);
      geometry(mask);
      geometry(glow);
    } else {
      SDL_RenderCopy(renderer, texture, nullptr, &dest);
    }
    SDL_RenderPresent(renderer);
    if (onKeys || fps <= 0) continue;
    deadline += period;
    std::this_thread::sleep_until(deadline);
  }
  if (crt)
    std::printf("%.1f frames a second\n",
                frames / std::chrono::duration<double>(Clock::now() - start).count());
  SDL_Quit();
  return 0;
}
