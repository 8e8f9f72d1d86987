// Brings a 16-bit mono WAV at the chip's rate to a device rate two ways, for
// comparing their spectra: by linear interpolation between neighbouring
// samples (how the game used to do it) and by SDL's own conversion (how it
// does it now). Writes both, and a plot of their spectra over a stretch of
// the sound as a PPM picture (the linear one red, SDL's white over it).
// Usage: veltribo-resample-shot IN.wav RATE LINEAR.wav SDL.wav PLOT.ppm
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t Le(const std::vector<char>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

bool WriteWav(const std::string& path, int rate, const std::vector<std::int16_t>& s) {
  std::ofstream out(path, std::ios::binary);
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4), put(36 + bytes, 4), out.write("WAVEfmt ", 8), put(16, 4), put(1, 2), put(1, 2);
  put(static_cast<std::uint32_t>(rate), 4), put(static_cast<std::uint32_t>(rate) * 2, 4), put(2, 2),
      put(16, 2);
  out.write("data", 4), put(bytes, 4);
  for (auto v : s) put(static_cast<std::uint16_t>(v), 2);
  return static_cast<bool>(out);
}

// Output k lies at k * from / to input samples, between two neighbours.
std::vector<std::int16_t> Linear(const std::vector<std::int16_t>& in, int from, int to) {
  std::vector<std::int16_t> out;
  for (std::int64_t k = 0;; ++k) {
    const std::int64_t p = k * from, j = p / to, frac = p % to;
    if (j + 1 >= static_cast<std::int64_t>(in.size())) break;
    const std::int64_t a = in[static_cast<std::size_t>(j)], b = in[static_cast<std::size_t>(j + 1)];
    out.push_back(static_cast<std::int16_t>(a + (b - a) * frac / to));
  }
  return out;
}

std::vector<std::int16_t> BySdl(const std::vector<std::int16_t>& in, int from, int to) {
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, from, AUDIO_S16SYS, 1, to);
  if (!stream) return {};
  SDL_AudioStreamPut(stream, in.data(), static_cast<int>(in.size() * 2));
  SDL_AudioStreamFlush(stream);
  std::vector<std::int16_t> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / 2);
  SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * 2));
  SDL_FreeAudioStream(stream);
  return out;
}

// Level in dBFS of a Hann-windowed stretch at `hz`, by a direct transform:
// fine enough in frequency to part a harmonic from an image 40 Hz away.
double Level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n, int rate, double hz) {
  double re = 0, im = 0, window = 0;
  const double step = 2 * M_PI * hz / rate;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    const double v = w * s[from + i] / 32768.0;
    re += v * std::cos(step * double(i));
    im -= v * std::sin(step * double(i));
    window += w;
  }
  return 20 * std::log10(std::max(1e-12, 2 * std::hypot(re, im) / window));
}

bool Plot(const std::string& path, int rate, const std::vector<std::int16_t>& a,
          const std::vector<std::int16_t>& b) {
  constexpr int kW = 1200, kH = 480;
  constexpr double kTop = 0, kBottom = -130;
  std::vector<std::uint8_t> rgb(kW * kH * 3, 0);
  auto dot = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    if (x < 0 || x >= kW || y < 0 || y >= kH) return;
    auto* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
    p[0] = r, p[1] = g, p[2] = bl;
  };
  for (int db = -120; db <= 0; db += 20)  // grid: every 20 dB, every 2 kHz
    for (int x = 0; x < kW; ++x) dot(x, int((kTop - db) / (kTop - kBottom) * (kH - 1)), 60, 60, 60);
  for (int khz = 0; khz <= rate / 2000; khz += 2)
    for (int y = 0; y < kH; ++y) dot(int(khz * 2000.0 / rate * 2 * (kW - 1) / 2.0), y, 60, 60, 60);
  // 14 ms into the file (after the first pass) for a quarter of a second.
  const auto from = static_cast<std::size_t>(rate * 14 / 1000), n = static_cast<std::size_t>(rate / 4);
  if (a.size() < from + n || b.size() < from + n) return false;
  for (const auto* s : {&a, &b}) {
    const bool red = s == &a;
    int lastY = -1;
    for (int x = 0; x < kW; ++x) {
      double db = -1000;  // the highest of the bins under this column
      for (int k = 0; k < 8; ++k) db = std::max(db, Level(*s, from, n, rate, (x + k / 8.0) * rate / 2.0 / kW));
      const int y = std::clamp(int((kTop - db) / (kTop - kBottom) * (kH - 1)), 0, kH - 1);
      for (int yy = std::min(y, lastY < 0 ? y : lastY); yy <= std::max(y, lastY < 0 ? y : lastY); ++yy)
        red ? dot(x, yy, 230, 40, 40) : dot(x, yy, 255, 255, 255);
      lastY = y;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kW << " " << kH << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: veltribo-resample-shot IN.wav RATE LINEAR.wav SDL.wav PLOT.ppm\n");
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || Le(b, 22, 2) != 1 || Le(b, 34, 2) != 16) {
    std::fprintf(stderr, "veltribo-resample-shot: %s: not a 16-bit mono WAV\n", argv[1]);
    return 1;
  }
  const int from = static_cast<int>(Le(b, 24, 4)), to = std::stoi(argv[2]);
  std::vector<std::int16_t> in;
  for (std::size_t at = 44; at + 1 < b.size(); at += 2) in.push_back(static_cast<std::int16_t>(Le(b, at, 2)));
  const auto linear = Linear(in, from, to), sdl = BySdl(in, from, to);
  const bool ok = WriteWav(argv[3], to, linear) && WriteWav(argv[4], to, sdl) && Plot(argv[5], to, linear, sdl);
  return ok ? 0 : 1;
}
