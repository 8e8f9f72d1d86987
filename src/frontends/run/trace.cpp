#include "frontends/run/trace.h"

#include <cmath>
#include <cstdio>

namespace veltribo {
namespace {

class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  ~JsonObject() { out_ += '}'; }

  void Number(const char* name, double v) {
    Key(name);
    Append(v);
  }
  void String(const char* name, const std::string& v) {
    Key(name);
    Append(v);
  }
  // An array of numbers or of strings.
  template <typename T, std::size_t N>
  void List(const char* name, const std::array<T, N>& values) {
    Key(name);
    out_ += '[';
    for (std::size_t i = 0; i < N; ++i) {
      if (i) out_ += ',';
      Append(values[i]);
    }
    out_ += ']';
  }

 private:
  void Key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  void Append(double v) {
    if (!std::isfinite(v)) {
      out_ += "null";  // JSON has no NaN or infinity
      return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    out_ += buf;
  }
  void Append(const std::string& v) {
    out_ += '"';
    for (unsigned char c : v) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F) {
        // Bytes are shown as the code units they are, which keeps the line valid UTF-8.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out_ += buf;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }

  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string TraceLine(std::uint64_t pass, const GameState& s) {
  std::string out;
  out.reserve(12000);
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
  }
  out += '\n';
  return out;
}

}  // namespace veltribo
