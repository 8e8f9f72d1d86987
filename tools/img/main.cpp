// veltribo-img: packs the game's pictures into image files and back.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/data_files.h"
#include "formats/text.h"
#include "frontends/config/options.h"
#include "img/art.h"
#include "img/icon.h"
#include "img/looks.h"
#include "img/sheet.h"
#include "io/machine.h"
#include "io/output_check.h"
#include "io/path_text.h"
#include "io/png_io.h"
#include "io/standard_streams.h"

namespace {

using namespace veltribo::art;
using veltribo::Error;
using veltribo::Result;
using veltribo::Status;

constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsageHead = R"(usage:
  veltribo-img pack [--role ROLE] SOURCE OUTPUT
  veltribo-img unpack INPUT OUTPUT.png
  veltribo-img sheet DATA_DIR OUTPUT.png
  veltribo-img icon STRIP SIZE OUTPUT.png|OUTPUT.svg|OUTPUT.ico
  veltribo-img look LOOK SCREENSHOT.png WIDTHxHEIGHT OUTPUT.png
  veltribo-img --help

pack    Reads SOURCE, a PNG or a veltribo-pixels text file, checks it
        against its role and writes it as an image file (tag 0xFD, segment,
        offset, length, image block). A PNG may be indexed in any palette
        order or RGB/RGBA: every pixel must be an opaque colour of the
        default VGA palette.
        The role is OUTPUT's file name unless --role names it:
)";

// The roles' lines come from the table the checks use, so the sizes are
// written once.
std::string RoleLines() {
  std::string lines;
  for (const Role& role : Roles()) {
    std::string name(role.name);
    name.resize(12, ' ');
    lines += "          " + name + std::string(role.what) + ": " +
             (role.strip ? "exactly " : "at most ") + std::to_string(role.width) + "x" +
             std::to_string(role.height) + "\n";
  }
  return lines;
}

constexpr const char* kUsageTail =
    R"(        A strip's frame k faces heading k (1 north, clockwise by 45 degrees).
unpack  Writes the picture of any image file as an indexed PNG in the
        default palette.
sheet   Draws every frame of both strips and both world sprites of DATA_DIR
        at 4x, with their names, into one indexed PNG.
icon    Draws frame 1 (facing north) of STRIP, a ship strip as an image
        file or a source, SIZE pixels square (a multiple of 16) as an RGBA
        PNG with the space around the ship transparent: the desktop icon.
        An OUTPUT ending in .svg gets the same frame as a scalable SVG
        icon, SIZE pixels square unless scaled; one ending in .ico, a
        Windows icon holding the frame at 16, 32, 48, 64, 128 and 256
        pixels, those up to SIZE.
look    Draws SCREENSHOT, a 320x200 indexed PNG of the game's screen (as
        --screenshot writes it), as the window shows it in LOOK (sharp,
        smooth, scanlines or crt, at the default scanline strength) at
        WIDTHxHEIGHT, into an RGB PNG.

The text format:
  veltribo-pixels 1
  size 32 16                  picture width and height
  colour . 0   space          a pixel character and its palette index
  block 0 0                   rows of pixel characters from (0, 0), up to "end"
  end
  copy 0 0 16 16 to 16 0      repeat a rectangle already drawn
'#' starts a comment; every pixel must be drawn.

Bad input (wrong size for the role, a colour outside the palette, an
unreadable or corrupt file) is reported on stderr with status 1, and no
output file is written; a wrong command line gives status 2. Outputs are
checked first (an output that is a folder, sits in a missing folder or is one
of the inputs is refused with status 1) and written whole or not at all.
)";

// A message names files as given: their control characters are shown escaped.
int Fail(const std::string& message) {
  std::fprintf(stderr, "veltribo-img: %s\n", veltribo::ShownPath(message).c_str());
  return kBadInput;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "veltribo-img: %s\nveltribo-img: try 'veltribo-img --help'.\n",
               veltribo::ShownPath(message).c_str());
  return kBadUsage;
}

// The output checked before anything is read or written: its folder there and
// writable, not a folder, not one of the inputs.
int Refused(const std::string& output, std::vector<std::string> inputs) {
  std::vector<veltribo::NamedFile> named;
  for (auto& input : inputs) named.push_back({"read by this command", std::move(input)});
  const veltribo::NamedFile outputs[] = {{"the output", output}};
  const veltribo::Status checked = veltribo::CheckOutputs(outputs, named);
  return checked ? 0 : Fail(checked.message());
}

Result<Picture> LoadImageFile(const std::string& path) {
  VELTRIBO_TRY_KEEP(bytes, ReadWholeFile(path));
  auto picture = UnpackMemoryImage(bytes);
  if (!picture) return Error{path + ": not a valid image file: " + picture.message()};
  return picture;
}

int Pack(const std::vector<std::string>& args) {
  std::string roleName;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--role") {
      if (i + 1 >= args.size()) return Usage("--role needs a name");
      roleName = args[++i];
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.size() != 2) return Usage("pack takes a SOURCE and an OUTPUT");
  const std::string& source = paths[0];
  const std::string& output = paths[1];
  if (roleName.empty()) roleName = veltribo::TextOf(veltribo::PathOf(output).filename());
  const Role* role = FindRole(roleName);
  if (role == nullptr) {
    std::string names;  // "earths.ani, dglf.ani, dglibi.put or dgbisc.put"
    const std::string_view last = std::end(veltribo::kImageFiles)[-1];
    for (const std::string_view name : veltribo::kImageFiles)
      names += (names.empty() ? "" : name == last ? " or " : ", ") + std::string(name);
    return Usage("no role for \"" + roleName + "\": name the output " + names +
                 ", or give --role (free for any picture)");
  }
  if (int refused = Refused(output, {source})) return refused;
  const auto picture = LoadSource(source);
  if (!picture) return Fail(picture.message());
  if (const veltribo::Status fits = CheckImageRole(*role, picture->width, picture->height); !fits)
    return Fail(source + ": " + fits.message());
  if (auto written = WriteWholeFile(output, PackMemoryImage(*picture)); !written)
    return Fail(written.message());
  return 0;
}

int Unpack(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("unpack takes an INPUT and an OUTPUT.png");
  if (int refused = Refused(args[1], {args[0]})) return refused;
  const auto picture = LoadImageFile(args[0]);
  if (!picture) return Fail(picture.message());
  if (Status written = WritePicturePng(args[1], *picture); !written) return Fail(written.message());
  return 0;
}

int Sheet(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("sheet takes a DATA_DIR and an OUTPUT.png");
  const std::filesystem::path dir = veltribo::PathOf(args[0]);
  std::vector<std::string> inputs;
  for (const char* name : veltribo::kImageFiles) inputs.push_back(veltribo::TextOf(dir / name));
  if (int refused = Refused(args[1], inputs)) return refused;
  GameArt art;
  const struct {
    const char* name;
    Picture* picture;
  } files[] = {{veltribo::kShipFile, &art.ship},
               {veltribo::kFoeFile, &art.foe},
               {veltribo::kSprite1File, &art.sprite1},
               {veltribo::kSprite2File, &art.sprite2}};
  for (const auto& file : files) {
    const std::string path = veltribo::TextOf(dir / file.name);
    auto picture = LoadImageFile(path);
    if (!picture) return Fail(picture.message());
    if (const veltribo::Status fits =
            CheckImageRole(*FindRole(file.name), picture->width, picture->height);
        !fits)
      return Fail(path + ": " + fits.message());
    *file.picture = std::move(*picture);
  }
  if (Status written = WritePicturePng(args[1], MakeContactSheet(art)); !written)
    return Fail(written.message());
  return 0;
}

int Icon(const std::vector<std::string>& args) {
  if (args.size() != 3)
    return Usage("icon takes a STRIP, a SIZE and an OUTPUT.png, OUTPUT.svg or OUTPUT.ico");
  // A whole number as strtol reads one (leading blanks, a sign); anything
  // else, or a number past any size, is named as it was given.
  int size = 0;
  std::string_view text = args[1];
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  if (text.size() > 1 && text[0] == '+' && std::isdigit(static_cast<unsigned char>(text[1])))
    text.remove_prefix(1);
  if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
      ec != std::errc() || end != text.data() + text.size())
    return Fail("the icon size is a whole number, not '" + veltribo::ShownText(args[1]) + "'");
  if (int refused = Refused(args[2], {args[0]})) return refused;
  auto bytes = ReadWholeFile(args[0], kMaxSourceBytes);
  if (!bytes) return Fail(bytes.message());
  // An image file starts with its tag; anything else is a source.
  auto strip = !bytes->empty() && (*bytes)[0] == veltribo::kImageFileTag ? LoadImageFile(args[0])
                                                                         : LoadSource(args[0]);
  if (!strip) return Fail(strip.message());
  const std::string& output = args[2];
  auto endsWith = [&](const char* ext) {
    return output.size() > 4 && output.compare(output.size() - 4, 4, ext) == 0;
  };
  const bool svg = endsWith(".svg");
  if (endsWith(".ico")) {
    auto ico = IconIco(*strip, size);
    if (!ico) return Fail(args[0] + ": " + ico.message());
    if (auto written = WriteWholeFile(output, *ico); !written) return Fail(written.message());
    return 0;
  }
  auto icon = IconFromStrip(*strip, 1, size);
  if (!icon) return Fail(args[0] + ": " + icon.message());
  if (svg) {
    // The frame's own 16 pixels; SIZE is only the size the file gives itself.
    const std::string text = IconSvg(*IconFromStrip(*strip, 1, 16), size);
    const std::vector<std::uint8_t> svgBytes(text.begin(), text.end());
    if (auto written = WriteWholeFile(output, svgBytes); !written) return Fail(written.message());
    return 0;
  }
  if (Status written = WriteIconPng(output, *icon); !written) return Fail(written.message());
  return 0;
}

int Look(const std::vector<std::string>& args) {
  if (args.size() != 4)
    return Usage("look takes a LOOK, a SCREENSHOT.png, a WIDTHxHEIGHT and an OUTPUT.png");
  int w = 0, h = 0;
  const std::string& size = args[2];
  const auto x = size.find('x');
  if (x == std::string::npos ||
      std::from_chars(size.data(), size.data() + x, w).ptr != size.data() + x ||
      std::from_chars(size.data() + x + 1, size.data() + size.size(), h).ptr !=
          size.data() + size.size() ||
      w < 1 || h < 1 || w > 4096 || h > 4096)
    return Usage("the size is WIDTHxHEIGHT, each 1 to 4096, not '" + veltribo::ShownText(size) +
                 "'");
  if (int refused = Refused(args[3], {args[1]})) return refused;
  auto shot = veltribo::ReadIndexedPng(args[1]);
  if (!shot) return Fail(shot.message());
  if (shot->width != 320 || shot->height != 200)
    return Fail(args[1] + ": not a 320x200 screenshot");
  veltribo::Palette palette{};
  for (std::size_t i = 0; i < palette.size() && i < shot->palette.size(); ++i)
    palette[i] = shot->palette[i];
  auto drawn = DrawLook(args[0], shot->pixels, palette, w, h, veltribo::kDefaultScanlineStrength);
  if (!drawn) return Usage(drawn.message());
  if (veltribo::Status written = veltribo::WriteRgbaPng(args[3], w, h, *drawn); !written)
    return Fail(written.message());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!veltribo::HoldStandardStreams()) return 1;
  std::vector<std::string> args = veltribo::ProgramArguments(argc, argv);
  for (const auto& arg : args)
    if (arg == "--help" || arg == "-h") {
      // Unbuffered (stdbuf -o0), the write fails and sets errno, not the flush.
      errno = 0;
      std::fputs((kUsageHead + RoleLines() + kUsageTail).c_str(), stdout);
      if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
      std::fprintf(stderr, "veltribo-img: cannot write the help: %s\n",
                   std::strerror(errno != 0 ? errno : EIO));
      return kBadInput;
    }
  if (args.empty()) return Usage("no command given");
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "pack") return Pack(args);
  if (command == "unpack") return Unpack(args);
  if (command == "sheet") return Sheet(args);
  if (command == "icon") return Icon(args);
  if (command == "look") return Look(args);
  return Usage("unknown command \"" + command + "\"");
}
