#include "frontends/sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace veltribo {
namespace {

// Sound libraries under SDL (ALSA above all) print their own complaints on
// standard error while they look for a device. A missing device is to cost
// the player one line, ours, so they are sent to /dev/null meanwhile. Only
// while the device is opened, before the game or any other thread runs.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* warning) { return Open(warning, Config{}); }

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* warning, Config config) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *warning = std::string("no audio (") + SDL_GetError() + "); the game runs silent";
    return nullptr;
  }
  auto audio = std::make_unique<SdlAudio>(Passkey{}, std::move(config));
  if (!audio->Start(warning)) return nullptr;
  return audio;
}

SdlAudio::SdlAudio(Passkey, Config config)
    : LiveChip(static_cast<std::uint64_t>(config.bufferFrames)),
      config_(std::move(config)),
      frames_(config_.bufferFrames) {}

bool SdlAudio::Start(std::string* warning) {
  SDL_AudioSpec want{};
  want.freq = sampleRate();
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames_);
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts rate, format and channels for us (the rate with a
  // band-limited resampler, far cleaner than interpolating between samples);
  // the buffer size is the device's own, so the stamps use the size it
  // really has.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    *warning = std::string("no audio device (") + SDL_GetError() + "); the game runs silent";
    return false;
  }
  frames_ = have.samples;
  SetVolume(config_.volume);
  SetBufferFrames(static_cast<std::uint64_t>(frames_));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback under way
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::LoseDevice(std::uint32_t device) {
  if (device != device_) return false;
  Disconnect();
  return true;
}

void SdlAudio::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t first = audio.position();
  std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream),
                              static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
  audio.Render(out, now);
  if (audio.config_.tap) audio.config_.tap(out, first, now);
}

}  // namespace veltribo
