#include "img/pixel_text.h"

#include <array>
#include <charconv>
#include <vector>

namespace veltribo::art {
namespace {

constexpr int kMaxSide = 4096;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

bool ToInt(std::string_view word, int& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

class Parser {
 public:
  explicit Parser(const std::string& name) : name_(name) { legend_.fill(-1); }

  Result<Picture> Run(std::string_view text) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
      const std::size_t end = std::min(text.find('\n', pos), text.size());
      ++line_;
      if (!Line(text.substr(pos, end - pos))) return Error{error_};
      pos = end + 1;
    }
    if (!magicSeen_) return Failed("not a PNG file and not a veltribo-pixels text file");
    if (inBlock_)
      return Failed("the block started on line " + std::to_string(blockLine_) +
                    " has no \"end\" line");
    if (picture_.width == 0) return Failed("no \"size\" line");
    for (int y = 0; y < picture_.height; ++y)
      for (int x = 0; x < picture_.width; ++x)
        if (!drawn_[Index(x, y)])
          return Failed("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") is not drawn by any block or copy");
    return std::move(picture_);
  }

 private:
  bool Line(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (inBlock_) return BlockLine(line);
    const std::string_view content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) return true;
    const auto words = Words(content);
    if (!magicSeen_) {
      if (words.size() != 2 || words[0] != "veltribo-pixels")
        return Fail("not a PNG file and not a veltribo-pixels text file");
      if (words[1] != "1") return Fail("unknown veltribo-pixels version " + std::string(words[1]));
      magicSeen_ = true;
      return true;
    }
    const std::string_view command = words[0];
    if (command == "size") return SizeLine(words);
    if (command == "colour" || command == "color") return ColourLine(words);
    if (command == "block") return BlockStart(words);
    if (command == "copy") return CopyLine(words);
    return Fail("unknown line \"" + std::string(command) +
                "\" (expected size, colour, block or copy)");
  }

  bool SizeLine(const std::vector<std::string_view>& words) {
    int w = 0, h = 0;
    if (words.size() != 3 || !ToInt(words[1], w) || !ToInt(words[2], h))
      return Fail("expected \"size WIDTH HEIGHT\"");
    if (picture_.width != 0) return Fail("a second \"size\" line");
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
      return Fail("a size of " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    picture_ = BlankPicture(w, h);
    drawn_.assign(picture_.pixels.size(), false);
    return true;
  }

  bool ColourLine(const std::vector<std::string_view>& words) {
    int index = 0;
    if (words.size() < 3 || words[1].size() != 1 || !ToInt(words[2], index))
      return Fail("expected \"colour CHARACTER INDEX [name]\"");
    const char c = words[1][0];
    if (c < '!' || c > '~') return Fail("a pixel character must be printable and not a blank");
    if (index < 0 || index > 255)
      return Fail("colour " + std::to_string(index) + " is outside the palette (0..255)");
    auto& slot = legend_[static_cast<unsigned char>(c)];
    if (slot >= 0) return Fail(std::string("the character '") + c + "' is given a colour twice");
    slot = index;
    return true;
  }

  bool BlockStart(const std::vector<std::string_view>& words) {
    if (words.size() != 3 || !ToInt(words[1], blockX_) || !ToInt(words[2], blockY_))
      return Fail("expected \"block X Y\"");
    if (picture_.width == 0) return Fail("a block before the \"size\" line");
    if (blockX_ < 0 || blockY_ < 0 || blockX_ >= picture_.width || blockY_ >= picture_.height)
      return Fail("a block corner outside the picture");
    inBlock_ = true;
    blockLine_ = line_;
    blockRow_ = 0;
    blockWidth_ = -1;
    return true;
  }

  bool BlockLine(std::string_view line) {
    if (line == "end") {
      if (blockRow_ == 0) return Fail("an empty block");
      inBlock_ = false;
      return true;
    }
    if (line.empty() || line[0] == '#') return true;
    if (blockWidth_ < 0) blockWidth_ = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != blockWidth_)
      return Fail("a row of " + std::to_string(line.size()) +
                  " pixels in a block whose rows have " + std::to_string(blockWidth_));
    const int y = blockY_ + blockRow_;
    if (y >= picture_.height || blockX_ + blockWidth_ > picture_.width)
      return Fail("the block reaches beyond the picture's " + std::to_string(picture_.width) + "x" +
                  std::to_string(picture_.height));
    for (int i = 0; i < blockWidth_; ++i) {
      const char c = line[static_cast<std::size_t>(i)];
      const int colour = legend_[static_cast<unsigned char>(c)];
      if (colour < 0)
        return Fail(std::string("the character '") + c + "' in column " + std::to_string(i + 1) +
                    " has no colour in the legend");
      Draw(blockX_ + i, y, static_cast<std::uint8_t>(colour));
    }
    ++blockRow_;
    return true;
  }

  bool CopyLine(const std::vector<std::string_view>& words) {
    int x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0;
    if (words.size() != 8 || !ToInt(words[1], x) || !ToInt(words[2], y) || !ToInt(words[3], w) ||
        !ToInt(words[4], h) || words[5] != "to" || !ToInt(words[6], dx) || !ToInt(words[7], dy))
      return Fail("expected \"copy X Y WIDTH HEIGHT to X Y\"");
    const auto inside = [&](int left, int top) {
      return left >= 0 && top >= 0 && w > 0 && h > 0 && left + w <= picture_.width &&
             top + h <= picture_.height;
    };
    if (!inside(x, y) || !inside(dx, dy)) return Fail("a copy reaching outside the picture");
    const Picture before = picture_;
    const std::vector<bool> drawnBefore = drawn_;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        if (!drawnBefore[Index(x + i, y + j)])
          return Fail("a copy of pixel (" + std::to_string(x + i) + ", " + std::to_string(y + j) +
                      "), which is not drawn yet");
        Draw(dx + i, dy + j, before.At(x + i, y + j));
      }
    return true;
  }

  void Draw(int x, int y, std::uint8_t colour) {
    picture_.Set(x, y, colour);
    drawn_[Index(x, y)] = true;
  }

  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
           static_cast<std::size_t>(x);
  }

  Error Failed(const std::string& message) {
    Fail(message);
    return Error{error_};
  }

  // Keeps the reason for Run; the line's handler then returns false.
  bool Fail(const std::string& message) {
    error_ = name_ + ":" + std::to_string(line_) + ": " + message;
    return false;
  }

  const std::string& name_;
  std::string error_;
  int line_ = 0;
  bool magicSeen_ = false;
  std::array<int, 256> legend_{};
  Picture picture_;
  std::vector<bool> drawn_;
  bool inBlock_ = false;
  int blockLine_ = 0, blockX_ = 0, blockY_ = 0, blockRow_ = 0, blockWidth_ = -1;
};

}  // namespace

Result<Picture> ParsePixelText(std::string_view text, const std::string& name) {
  return Parser(name).Run(text);
}

}  // namespace veltribo::art
