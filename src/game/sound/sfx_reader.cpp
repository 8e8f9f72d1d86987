#include "game/sound/sfx_reader.h"

#include <algorithm>

namespace veltribo {
namespace {

constexpr int kCtrlZ = 0x1A;

}  // namespace

int SfxItemReader::Peek() {
  if (ended_) return kEnd;
  if (pos_ == size_) {
    pos_ = 0;
    size_ = file_.Read(window_.data(), window_.size());
    if (size_ == 0) {
      ended_ = true;
      return kEnd;
    }
  }
  const int c = window_[pos_];
  // Ctrl-Z marks the end of a text file; nothing after it is read.
  if (c == kCtrlZ) {
    ended_ = true;
    return kEnd;
  }
  return c;
}

void SfxItemReader::ConsumeLineEnd() {
  Skip();
  if (Peek() == '\n') Skip();
}

bool SfxItemReader::ReadItem(std::string& item) {
  int c = Peek();
  while (c == ' ' || c == '\t') {
    Skip();
    c = Peek();
  }
  if (c == kEnd) return false;

  std::string text;
  auto put = [&text](char ch, std::size_t count) {
    text.append(std::min(count, kMaxItemChars - text.size()), ch);
  };

  if (c == '"') {
    // Everything up to the closing quote belongs to the item, line ends included.
    Skip();
    while ((c = Next()) != kEnd && c != '"') put(static_cast<char>(c), 1);
    while (Peek() == ' ') Skip();
    c = Peek();
    if (c == ',')
      Skip();
    else if (c == '\r')
      ConsumeLineEnd();
  } else {
    // Spaces are held back until something follows them, so trailing ones
    // never reach the item however many there are.
    std::size_t pendingSpaces = 0;
    bool afterLineFeed = false;
    while ((c = Peek()) != kEnd) {
      if (c == ',') {
        Skip();
        break;
      }
      if (c == '\r' && !afterLineFeed) {
        ConsumeLineEnd();
        break;
      }
      Skip();
      afterLineFeed = c == '\n';
      // A lone line feed does not end the item: it, a carriage return right
      // after it and NULs are dropped.
      if (c == '\n' || c == '\r' || c == '\0') continue;
      if (c == ' ') {
        ++pendingSpaces;
        continue;
      }
      put(' ', pendingSpaces);
      pendingSpaces = 0;
      put(static_cast<char>(c), 1);
    }
  }
  item = std::move(text);
  return true;
}

}  // namespace veltribo
