#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "img/art.h"

namespace veltribo::art {

// The veltribo-pixels text format, for drawing in a text editor:
//
//   veltribo-pixels 1
//   size 32 16                   width and height of the picture
//   colour . 0   space           a pixel character and its palette index
//   colour W 15  hull            (any printable character but '#')
//   block 0 0                    rows of pixel characters, top-left corner at (0, 0),
//   .W..                         up to the line "end"
//   end
//   copy 0 0 16 16 to 16 0       repeat a drawn rectangle elsewhere
//
// '#' starts a comment outside blocks, and a line starting with '#' is a
// comment inside one. Blocks and copies apply in order; every pixel must end
// up drawn. `name` is where the text came from, for the messages.
Result<Picture> ParsePixelText(std::string_view text, const std::string& name);

}  // namespace veltribo::art
