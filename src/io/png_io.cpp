#include "io/png_io.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/text.h"
#include "io/atomic_file.h"
#include "io/machine.h"

namespace veltribo {
namespace {

// libpng reports errors by longjmp. Every function below that calls setjmp
// keeps only trivially destructible locals, so the jump skips no destructor;
// all C++ objects live in the caller.
struct PngJob {
  std::span<const std::uint8_t> file;            // reading: the whole file
  std::size_t at = 0;                            // how much of it has been read
  std::vector<std::uint8_t>* encoded = nullptr;  // writing
  char message[256] = {};
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFile(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->file.size() - job->at < length) png_error(png, "Read Error");
  std::memcpy(data, job->file.data() + job->at, length);
  job->at += length;
}

void AppendEncoded(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  try {
    job->encoded->insert(job->encoded->end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

// Indexed rows with their 256 colours, or RGBA rows when `colours` is null.
bool WriteCore(PngJob& job, int width, int height, const std::uint8_t* pixels,
               const png_color* colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(job.message, sizeof job.message, "cannot start the PNG writer");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job.message, sizeof job.message, "cannot start the PNG writer");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &job, AppendEncoded, nullptr);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colours != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colours != nullptr) png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (colours != nullptr ? 1 : 4);
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<std::size_t>(y) * rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// What the first pass over a PNG learns, before the pixels are read.
struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  int paletteSize = 0;
  png_color palette[256] = {};
};

const char* ColourTypeName(int type) {
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      return "greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "greyscale with alpha";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGBA";
    default:
      return "unknown";
  }
}

// Reads the header and palette, and then, through `rowsFor`, the pixel rows
// into storage the caller provides once the size is known.
using RowsFor = png_bytepp (*)(void* context, png_uint_32 width, png_uint_32 height);

bool ReadCore(PngJob& job, PngHeader& header, RowsFor rowsFor, void* context) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(job.message, sizeof job.message, "cannot start the PNG reader");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(job.message, sizeof job.message, "cannot start the PNG reader");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job, ReadFile);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
               &interlace, nullptr, nullptr);
  if (header.colourType != PNG_COLOR_TYPE_PALETTE || header.bitDepth > 8) {
    std::snprintf(job.message, sizeof job.message,
                  "not an indexed PNG (it is %s, %d bits per channel); save it with a palette",
                  ColourTypeName(header.colourType), header.bitDepth);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) == 0 || count <= 0) {
    std::snprintf(job.message, sizeof job.message, "indexed PNG without a palette");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  header.paletteSize = count > 256 ? 256 : count;
  std::memcpy(header.palette, colours,
              sizeof(png_color) * static_cast<std::size_t>(header.paletteSize));
  if (header.width > 16384 || header.height > 16384) {
    std::snprintf(job.message, sizeof job.message, "image of %ux%u pixels is too large",
                  static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // One byte per pixel whatever the bit depth; interlaced files are merged.
  if (header.bitDepth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_read_image(png, rowsFor(context, header.width, header.height));
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct RowStorage {
  std::vector<std::uint8_t>* pixels;
  std::vector<png_bytep> rows;
};

png_bytepp ProvideRows(void* context, png_uint_32 width, png_uint_32 height) {
  auto& storage = *static_cast<RowStorage*>(context);
  storage.pixels->assign(static_cast<std::size_t>(width) * height, 0);
  storage.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    storage.rows[y] = storage.pixels->data() + static_cast<std::size_t>(y) * width;
  return storage.rows.data();
}

}  // namespace

namespace {

// Encodes `pixels`, one or four bytes a pixel (see WriteCore).
Result<std::vector<std::uint8_t>> Encode(int width, int height,
                                         std::span<const std::uint8_t> pixels,
                                         std::size_t bytesPerPixel, const png_color* colours) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    return Error{"cannot write an image of " + std::to_string(width) + "x" +
                 std::to_string(height) + " pixels"};
  if (pixels.size() !=
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel)
    return Error{std::to_string(pixels.size() / bytesPerPixel) + " pixels given for a " +
                 std::to_string(width) + "x" + std::to_string(height) + " image"};
  std::vector<std::uint8_t> encoded;
  PngJob job;
  job.encoded = &encoded;
  if (!WriteCore(job, width, height, pixels.data(), colours)) return Error{job.message};
  return encoded;
}

Status WriteEncoded(const std::string& path, Result<std::vector<std::uint8_t>> encoded) {
  if (!encoded) return Error{"cannot write " + ShownPath(path) + ": " + encoded.message()};
  return WriteWholeFile(path, *encoded);
}

}  // namespace

Result<std::vector<std::uint8_t>> EncodeIndexedPng(int width, int height,
                                                   std::span<const std::uint8_t> pixels,
                                                   const Palette& palette) {
  std::array<png_color, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
  return Encode(width, height, pixels, 1, colours.data());
}

Status WriteIndexedPng(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels, const Palette& palette) {
  return WriteEncoded(path, EncodeIndexedPng(width, height, pixels, palette));
}

Result<std::vector<std::uint8_t>> EncodeRgbaPng(int width, int height,
                                                std::span<const std::uint8_t> rgba) {
  return Encode(width, height, rgba, 4, nullptr);
}

Status WriteRgbaPng(const std::string& path, int width, int height,
                    std::span<const std::uint8_t> rgba) {
  return WriteEncoded(path, EncodeRgbaPng(width, height, rgba));
}

namespace {

constexpr std::size_t kSignatureSize = 8;

// A file's bytes through the machine, when its first ones are a PNG's
// signature (which spares reading all of a file that is no PNG). A read that
// fails ends the file, as its end would: the decoder says what is missing.
// `opening` says what failed to open ("PATH: cannot open").
Result<std::vector<std::uint8_t>> ReadPngFile(const std::string& path, const std::string& opening,
                                              bool* isPng) {
  Machine& machine = TheMachine();
  auto fd = machine.Open(path, OpenFor::kRead);
  if (!fd) return fd.error().Of(opening);
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (std::size_t want = kSignatureSize;;) {
    auto got = machine.Read(*fd, buffer.data(), std::min(want, buffer.size()));
    if (!got || *got == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*got));
    if (bytes.size() < kSignatureSize) {
      want = kSignatureSize - bytes.size();
      continue;
    }
    if (bytes.size() == kSignatureSize && png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0) break;
    want = buffer.size();
  }
  static_cast<void>(machine.Close(*fd));
  *isPng = bytes.size() >= kSignatureSize && png_sig_cmp(bytes.data(), 0, kSignatureSize) == 0;
  return bytes;
}

}  // namespace

Result<IndexedImage> ReadIndexedPng(const std::string& path) {
  bool isPng = false;
  VELTRIBO_TRY_KEEP(bytes, ReadPngFile(path, ShownPath(path) + ": cannot open", &isPng));
  if (!isPng) return Error{ShownPath(path) + ": not a PNG file"};
  PngJob job;
  job.file = bytes;

  IndexedImage image;
  RowStorage storage{&image.pixels, {}};
  PngHeader header;
  const bool ok = ReadCore(job, header, ProvideRows, &storage);
  if (!ok) return Error{ShownPath(path) + ": " + job.message};
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  image.palette.reserve(static_cast<std::size_t>(header.paletteSize));
  for (int i = 0; i < header.paletteSize; ++i)
    image.palette.push_back(
        Rgb{header.palette[i].red, header.palette[i].green, header.palette[i].blue});
  return image;
}

Result<ColourImage> ReadColourPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // As libpng says of a file it cannot open: the system's reason alone.
  bool isPng = false;
  VELTRIBO_TRY_KEEP(bytes, ReadPngFile(path, ShownPath(path), &isPng));
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    Error failed{ShownPath(path) + ": " + image.message};
    png_image_free(&image);
    return failed;
  }
  if (image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return Error{ShownPath(path) + ": image of " + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " pixels is too large"};
  }
  image.format = PNG_FORMAT_RGBA;
  ColourImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    Error failed{ShownPath(path) + ": " + image.message};
    png_image_free(&image);
    return failed;
  }
  return out;
}

}  // namespace veltribo
