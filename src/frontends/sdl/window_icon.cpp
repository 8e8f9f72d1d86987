#include "frontends/sdl/window_icon.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "formats/data_files.h"
#include "frontends/shell/ship_icon.h"
#include "io/input_stream.h"
#include "io/path_text.h"

namespace veltribo {

void SetShipIcon(SDL_Window* window, const std::string& dataDir) {
  // 64 pixels: four screen pixels to each of the ship's, sharp in a task bar
  // that scales it down and no blur where it is shown as it is.
  constexpr int kSize = 64;
  const std::filesystem::path path = PathOf(dataDir.empty() ? "." : dataDir) / kShipFile;
  // Without its file the window keeps the system's icon; the game says why.
  auto in = InputStream::Open(TextOf(path), InputStream::Kinds::kFilesAndPipes);
  if (!in) return;
  auto bytes = in->ReadAll(1 << 20);
  if (!bytes) return;
  auto argb = ShipIcon(*bytes, kSize);
  if (!argb) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb->data(), kSize, kSize, 32,
                                                            kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace veltribo
