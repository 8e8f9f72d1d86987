#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host.h"

namespace veltribo {

// Reads the sound file one text item at a time, the way sequential text input
// splits it: an item ends at a comma or a carriage return (line feeds and NULs
// inside it are dropped), or is the text between two double quotes. Only a
// small window of the file is held at a time, so a long line or a large file
// costs no more memory than the items taken from it.
class SfxItemReader {
 public:
  // An item keeps at most this many characters; the rest of it is read and
  // dropped. Only the first 60 columns of a sound line are ever used.
  static constexpr std::size_t kMaxItemChars = 32767;

  explicit SfxItemReader(InputFile& file) : file_(file) {}

  // Reads the next item into `item`. Returns false, leaving `item` as it was,
  // when the file ends before the item begins.
  bool ReadItem(std::string& item);

 private:
  static constexpr int kEnd = -1;

  int Peek();
  int PeekSecond();  // the character after the one Peek gives, without taking either
  bool Fill(std::size_t need);  // keeps the unread bytes and reads until `need` are there
  void Skip() { ++pos_; }
  int Next() {
    const int c = Peek();
    if (c != kEnd) Skip();
    return c;
  }
  void ConsumeLineEnd();  // a carriage return and the line feed after it, if any

  InputFile& file_;
  std::array<std::uint8_t, 512> window_{};
  std::size_t pos_ = 0, size_ = 0;
  bool ended_ = false;  // the file's end or a Ctrl-Z has been reached
};

}  // namespace veltribo
