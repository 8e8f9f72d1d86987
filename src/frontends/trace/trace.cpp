#include "frontends/trace/trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontends/trace/trace_number.h"

namespace veltribo {
namespace {

// Writes straight into the string, which is sized ahead of each field: the
// string keeps its room from line to line, so a line costs no allocation.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out), start_(out.size()) {
    Room(1);
    *p_++ = '{';
  }
  // Ends the object with "}\n" and gives the string its length.
  void Close() {
    Room(2);
    *p_++ = '}';
    *p_++ = '\n';
    out_.resize(static_cast<std::size_t>(p_ - out_.data()));
  }

  void Number(const char* name, double v) {
    Key(name, kG9Chars);
    Append(v);
  }
  void String(const char* name, const std::string& v) {
    Key(name, StringRoom(v));
    Append(v);
  }
  template <std::size_t N>
  void List(const char* name, const std::array<float, N>& values) {
    Key(name, 2 + N * (kG9Chars + 1));
    *p_++ = '[';
    for (std::size_t i = 0; i < N; ++i) {
      if (i) *p_++ = ',';
      Append(values[i]);
    }
    *p_++ = ']';
  }
  template <std::size_t N>
  void List(const char* name, const std::array<std::string, N>& values) {
    std::size_t room = 2;
    for (const std::string& v : values) room += StringRoom(v) + 1;
    Key(name, room);
    *p_++ = '[';
    for (std::size_t i = 0; i < N; ++i) {
      if (i) *p_++ = ',';
      Append(values[i]);
    }
    *p_++ = ']';
  }

 private:
  // Every byte may become a six-character escape.
  static std::size_t StringRoom(const std::string& v) { return 2 + 6 * v.size(); }

  // Makes room for `n` more characters.
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) >= n) return;
    const std::size_t used = p_ ? static_cast<std::size_t>(p_ - out_.data()) : start_;
    out_.resize(std::max({used + n, out_.capacity(), 2 * out_.size(), start_ + 8192}));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void Key(const char* name, std::size_t valueRoom) {
    const std::size_t length = std::strlen(name);
    Room(length + 4 + valueRoom);
    if (!first_) *p_++ = ',';
    first_ = false;
    *p_++ = '"';
    std::memcpy(p_, name, length);
    p_ += length;
    *p_++ = '"';
    *p_++ = ':';
  }
  void Append(double v) {
    if (!std::isfinite(v)) {
      std::memcpy(p_, "null", 4);  // JSON has no NaN or infinity
      p_ += 4;
      return;
    }
    p_ = FormatG9(v, p_);
  }
  void Append(const std::string& v) {
    *p_++ = '"';
    for (unsigned char c : v) {
      if (c == '"' || c == '\\') {
        *p_++ = '\\';
        *p_++ = static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F) {
        // Bytes are shown as the code units they are, which keeps the line valid UTF-8.
        static constexpr char kHex[] = "0123456789abcdef";
        std::memcpy(p_, "\\u00", 4);
        p_[4] = kHex[c >> 4];
        p_[5] = kHex[c & 15];
        p_ += 6;
      } else {
        *p_++ = static_cast<char>(c);
      }
    }
    *p_++ = '"';
  }

  std::string& out_;
  std::size_t start_;
  char* p_ = nullptr;
  char* end_ = nullptr;
  bool first_ = true;
};

}  // namespace

void AppendTraceLine(std::string& out, std::uint64_t pass, const GameState& s) {
  {
    JsonObject o(out);
    o.Number("pass", static_cast<double>(pass));
    o.List("oplChannelRegs", s.oplChannelRegs);
    o.List("sfxLines", s.sfxLines);
    o.Number("sfxSelect", s.sfxSelect);
    o.Number("sfxChannel", s.sfxChannel);
    o.String("lastKey", s.lastKey);
    o.Number("shipHeading", s.shipHeading);
    o.Number("thrustNorth", s.thrustNorth);
    o.Number("thrustEast", s.thrustEast);
    o.Number("thrustSouth", s.thrustSouth);
    o.Number("thrustWest", s.thrustWest);
    o.Number("throttle", s.throttle);
    o.Number("starCount", s.starCount);
    o.Number("fieldHalfSize", s.fieldHalfSize);
    o.List("starX", s.starX);
    o.List("starY", s.starY);
    o.Number("shipX", s.shipX);
    o.Number("shipY", s.shipY);
    o.Number("energy", s.energy);
    o.List("shotX", s.shotX);
    o.List("shotY", s.shotY);
    o.List("shotHeading", s.shotHeading);
    o.Number("shotCount", s.shotCount);
    o.Number("shotCursor", s.shotCursor);
    o.Number("puffSlots", s.puffSlots);
    o.Number("puffCount", s.puffCount);
    o.List("puffX", s.puffX);
    o.List("puffY", s.puffY);
    o.List("puffHeading", s.puffHeading);
    o.List("puffAge", s.puffAge);
    o.Number("foeX", s.foeX);
    o.Number("foeY", s.foeY);
    o.Number("foeHeading", s.foeHeading);
    o.Number("foeThrustNorth", s.foeThrustNorth);
    o.Number("foeThrustEast", s.foeThrustEast);
    o.Number("foeThrustSouth", s.foeThrustSouth);
    o.Number("foeThrustWest", s.foeThrustWest);
    o.Number("foeClock", s.foeClock);
    o.Number("foeMode", s.foeMode);
    o.Number("foeTurnClock", s.foeTurnClock);
    o.Close();
  }
}

std::string TraceLine(std::uint64_t pass, const GameState& s) {
  std::string out;
  AppendTraceLine(out, pass, s);
  return out;
}

}  // namespace veltribo
