#include "game/sound/sfx_reader.h"

#include <algorithm>
#include <cstring>

namespace veltribo {
namespace {

constexpr int kCtrlZ = 0x1A;

// A character that neither ends, nor is dropped from, nor holds back an
// unquoted item.
bool IsPlain(std::uint8_t c) {
  return c != ',' && c != '\r' && c != '\n' && c != '\0' && c != ' ' && c != kCtrlZ;
}

}  // namespace

bool SfxItemReader::Fill(std::size_t need) {
  // The bytes not read yet move to the front; the file fills the rest.
  const std::size_t left = size_ - pos_;
  std::memmove(window_.data(), window_.data() + pos_, left);
  pos_ = 0;
  size_ = left;
  while (size_ < need) {
    const std::size_t n = file_.Read(window_.data() + size_, window_.size() - size_);
    if (n == 0) return false;
    size_ += n;
  }
  return true;
}

int SfxItemReader::Peek() {
  if (ended_) return kEnd;
  if (pos_ == size_ && !Fill(1)) {
    ended_ = true;
    return kEnd;
  }
  const int c = window_[pos_];
  // Ctrl-Z marks the end of a text file; nothing after it is read.
  if (c == kCtrlZ) {
    ended_ = true;
    return kEnd;
  }
  return c;
}

int SfxItemReader::PeekSecond() {
  if (Peek() == kEnd) return kEnd;
  if (size_ - pos_ < 2 && !Fill(2)) return kEnd;
  const int c = window_[pos_ + 1];
  return c == kCtrlZ ? kEnd : c;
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

  // Built in place: the item keeps the room it had from the last read.
  std::string& text = item;
  text.clear();
  auto put = [&text](char ch, std::size_t count) {
    text.append(std::min(count, kMaxItemChars - text.size()), ch);
  };

  if (c == '"') {
    // Everything up to the closing quote belongs to the item, line ends included.
    Skip();
    while ((c = Next()) != kEnd && c != '"') put(static_cast<char>(c), 1);
    while (Peek() == ' ') Skip();
    c = Peek();
    // A lone carriage return stays, and ends the next item at once.
    if (c == ',') {
      Skip();
    } else if (c == '\r' && PeekSecond() == '\n') {
      Skip();
      Skip();
    }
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
      // The ordinary characters after it in the window go in as one run.
      std::size_t end = pos_;
      while (end < size_ && IsPlain(window_[end])) ++end;
      text.append(reinterpret_cast<const char*>(window_.data() + pos_),
                  std::min(end - pos_, kMaxItemChars - text.size()));
      pos_ = end;
    }
  }
  return true;
}

}  // namespace veltribo
