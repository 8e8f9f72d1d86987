#include <string>

#include "formats/image_file.h"
#include "game/game.h"

namespace veltribo {
namespace {

// Reads until `size` bytes are in or the file ends; returns how many came.
std::size_t ReadFully(InputFile& file, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = file.Read(buffer + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

std::unique_ptr<InputFile> Game::OpenDataFile(std::string_view fileName, FaultLocation where) {
  OpenResult opened = services_.host().OpenFile(fileName);
  if (opened.status == OpenStatus::kPathNotFound || !opened.file) {
    services_.FatalErrorReport(opened.status == OpenStatus::kPathNotFound
                                   ? ErrorCode::kPathNotFound
                                   : ErrorCode::kFileNotFound,
                               where, OpenFailureDetail(fileName, opened));
  }
  return std::move(opened.file);
}

void Game::LoadImageFile(std::string_view fileName, std::span<std::uint8_t> area) {
  Services& sv = services_;
  const std::string name(fileName);
  const std::unique_ptr<InputFile> opened = OpenDataFile(fileName, fault_site::kImageOpen);
  InputFile& file = *opened;

  std::uint8_t header[kImageFileHeader];
  if (ReadFully(file, header, kImageFileHeader) < kImageFileHeader)
    sv.FatalErrorReport(ErrorCode::kBadFileMode, fault_site::kImageHeader,
                        name + ": shorter than its 7-byte header");
  const std::size_t length = ParseImageFileHeader(header)->length;

  // Nothing is ever written beyond an area: a body too large for it is refused.
  if (length > area.size())
    sv.FatalErrorReport(ErrorCode::kBadFileMode, fault_site::kImageTooLarge,
                        name + ": body of " + std::to_string(length) + " bytes exceeds its " +
                            std::to_string(area.size()) + "-byte area");
  // Read into a scratch copy first so that a short file leaves the area as it was.
  std::array<std::uint8_t, 65535> body;
  if (ReadFully(file, body.data(), length) < length)
    sv.FatalErrorReport(ErrorCode::kBadFileMode, fault_site::kImageBody,
                        name + ": ends before the length its header gives");
  // The body must be a whole image block. An empty body loads nothing and
  // leaves the area unchanged.
  if (length > 0 && !CheckImageBlock(std::span(body.data(), length)))
    sv.FatalErrorReport(ErrorCode::kBadFileMode, fault_site::kImageBody,
                        name + ": body is not a well-formed image block");
  std::copy(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length), area.begin());
}

void Game::LoadFrameStrip(std::string_view fileName, FrameBank& bank) {
  LoadImageFile(fileName, state.loadBuffer);
  try {
    services_.PutBlock(0, 0, state.loadBuffer);
  } catch (FatalError& e) {
    e.detail = std::string(fileName) + ": strip does not fit on the screen";
    throw;
  }
  CutFrames(bank);
}

void Game::CutFrames(FrameBank& bank) {
  for (int i = 0; i <= 13; ++i) {
    const auto slot = std::span<std::uint8_t>(bank).subspan(
        static_cast<std::size_t>(i + 1) * kFrameBytes, kFrameBytes);
    services_.GetBlock(static_cast<float>(16 * i), 0, static_cast<float>(16 * i + 15), 15, slot);
  }
}

}  // namespace veltribo
