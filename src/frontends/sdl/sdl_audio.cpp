#include "frontends/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

#include "frontends/config/diagnose.h"
#include "frontends/sdl/quiet_stderr.h"

namespace veltribo {

std::unique_ptr<SdlAudio> SdlAudio::OpenOrSay(fm::ChipCore core, std::chrono::microseconds slack) {
  Config config;
  config.core = core;
  auto audio = Open(std::move(config));
  if (!audio) {
    Diagnose(audio.message());
    return nullptr;
  }
  (*audio)->SetSlack(slack);
  return std::move(*audio);
}

Result<std::unique_ptr<SdlAudio>> SdlAudio::Open() { return Open(Config{}); }

Result<std::unique_ptr<SdlAudio>> SdlAudio::Open(Config config) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Error{std::string("no audio (") + SDL_GetError() + "); the game runs silent"};
  auto audio = std::make_unique<SdlAudio>(Passkey{}, std::move(config));
  VELTRIBO_TRY(audio->Start());
  return audio;
}

SdlAudio::SdlAudio(Passkey, Config config)
    : LiveChip(static_cast<std::uint64_t>(config.bufferFrames), config.core),
      config_(std::move(config)),
      frames_(config_.bufferFrames) {}

Status SdlAudio::Start() {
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
  if (device_ == 0)
    return Error{std::string("no audio device (") + SDL_GetError() + "); the game runs silent"};
  frames_ = have.samples;
  SetVolume(config_.volume);
  SetBufferFrames(static_cast<std::uint64_t>(frames_));
  SDL_PauseAudioDevice(device_, 0);
  return {};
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
