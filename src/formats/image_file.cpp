#include "formats/image_file.h"

#include "platform/services.h"

namespace veltribo {
namespace {

constexpr std::size_t kHeaderBytes = 7;

void Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::optional<ImageBlock> ReadImageFile(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < kHeaderBytes) {
    Fail(error, "only " + std::to_string(bytes.size()) +
                    " bytes, shorter than the 7-byte header of an image file");
    return std::nullopt;
  }
  const std::size_t length = ReadWord(bytes, 5);
  if (bytes.size() - kHeaderBytes < length) {
    Fail(error, "the header gives a body of " + std::to_string(length) + " bytes but only " +
                    std::to_string(bytes.size() - kHeaderBytes) + " follow");
    return std::nullopt;
  }
  const std::span<const std::uint8_t> body = bytes.subspan(kHeaderBytes, length);
  if (length < kBlockHeader) {
    Fail(error, "a body of " + std::to_string(length) + " bytes is too short for an image block");
    return std::nullopt;
  }
  const int widthBits = ReadWord(body, 0);
  const int height = ReadWord(body, 2);
  if (widthBits % 8 != 0) {
    Fail(error, "the width word " + std::to_string(widthBits) +
                    " is not a whole number of pixels (a multiple of 8)");
    return std::nullopt;
  }
  const int width = widthBits / 8;
  if (width == 0 || height == 0) {
    Fail(error, "the image block is empty (" + Size(width, height) + ")");
    return std::nullopt;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (length - kBlockHeader < count) {
    Fail(error, "a " + Size(width, height) + " block needs " +
                    std::to_string(kBlockHeader + count) + " body bytes but the body has " +
                    std::to_string(length));
    return std::nullopt;
  }
  const auto pixels = body.subspan(kBlockHeader, count);
  return ImageBlock{width, height, std::vector<std::uint8_t>(pixels.begin(), pixels.end())};
}

}  // namespace veltribo
