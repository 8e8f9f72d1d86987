#pragma once

#include <string>
#include <string_view>

namespace veltribo {

// The text without the blanks (spaces, tabs, a carriage return) around it.
std::string_view TrimBlanks(std::string_view s);

// Text from a file or a command line as a message quotes it: control and other
// bytes as \xNN, so that a NUL or an escape sequence cannot reach the terminal,
// and a long text cut to a prefix.
std::string ShownText(std::string_view text);

// A file name as a message shows it: control bytes as \xNN, anything else as
// it is (a name in UTF-8 stays readable), cut only when absurdly long.
std::string ShownPath(std::string_view path);

// Whether the text is UTF-8 throughout (no overlong form, no surrogate).
bool IsUtf8(std::string_view text);

}  // namespace veltribo
