#include "formats/image_file.h"

#include <algorithm>

namespace veltribo {
namespace {

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::optional<ImageFileHeader> ParseImageFileHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kImageFileHeader) return std::nullopt;
  return ImageFileHeader{ReadWord(bytes, 1), ReadWord(bytes, 3), ReadWord(bytes, 5)};
}

std::vector<std::uint8_t> PackImageFileHeader(const ImageFileHeader& header) {
  std::vector<std::uint8_t> bytes(kImageFileHeader);
  bytes[0] = kImageFileTag;
  WriteWord(bytes, 1, header.segment);
  WriteWord(bytes, 3, header.offset);
  WriteWord(bytes, 5, header.length);
  return bytes;
}

Status CheckImageBlock(std::span<const std::uint8_t> body) {
  if (body.size() < kBlockHeader)
    return Error{"a body of " + std::to_string(body.size()) +
                 " bytes is too short for an image block"};
  const int widthBits = ReadWord(body, 0);
  if (widthBits % 8 != 0)
    return Error{"the width word " + std::to_string(widthBits) +
                 " is not a whole number of pixels (a multiple of 8)"};
  const int width = BlockWidth(body), height = BlockHeight(body);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > body.size() - kBlockHeader)
    return Error{"a " + Size(width, height) + " block needs " +
                 std::to_string(kBlockHeader + count) + " body bytes but the body has " +
                 std::to_string(body.size())};
  return {};
}

std::vector<std::uint8_t> PackImageBlock(int width, int height,
                                         std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> block(kBlockHeader + pixels.size());
  WriteBlockHeader(block, width, height);
  std::copy(pixels.begin(), pixels.end(), block.begin() + kBlockHeader);
  return block;
}

std::vector<std::uint8_t> PackImageFile(std::span<const std::uint8_t> body, std::uint16_t segment,
                                        std::uint16_t offset) {
  std::vector<std::uint8_t> bytes =
      PackImageFileHeader({segment, offset, static_cast<std::uint16_t>(body.size())});
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

Result<ImageFileView> ParseImageFile(std::span<const std::uint8_t> bytes) {
  const auto header = ParseImageFileHeader(bytes);
  if (!header)
    return Error{"only " + std::to_string(bytes.size()) +
                 " bytes, shorter than the 7-byte header of an image file"};
  const std::size_t length = header->length;
  if (bytes.size() - kImageFileHeader < length)
    return Error{"the header gives a body of " + std::to_string(length) + " bytes but only " +
                 std::to_string(bytes.size() - kImageFileHeader) + " follow"};
  const auto body = bytes.subspan(kImageFileHeader, length);
  VELTRIBO_TRY(CheckImageBlock(body));
  const int width = BlockWidth(body), height = BlockHeight(body);
  if (width == 0 || height == 0)
    return Error{"the image block is empty (" + Size(width, height) + ")"};
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return ImageFileView{width, height, body.subspan(kBlockHeader, count)};
}

Status CheckImageRole(const ImageRole& role, int width, int height) {
  if (width < 1 || height < 1) return Error{"an empty picture (" + Size(width, height) + ")"};
  if (role.Fits(width, height)) return {};
  if (role.strip)
    return Error{std::string(role.name) + " must be exactly " + Size(role.width, role.height) +
                 " (fourteen 16x16 frames side by side), not " + Size(width, height)};
  return Error{std::string(role.name) + " may be at most " + Size(role.width, role.height) +
               ", not " + Size(width, height)};
}

}  // namespace veltribo
