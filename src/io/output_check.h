#pragma once

#include <span>
#include <string>

#include "platform/result.h"

namespace veltribo {

// An output or an input of a run, with what named it ("--trace", "the data
// file earths.ani"), for the message.
struct NamedFile {
  std::string what;
  std::string path;  // empty: not given
};

// Checks every output before anything is written: each can be written (see
// ResolveOutput), no two are the same file, none is one of the inputs.
// Touches nothing; "cannot write PATH: reason" for the first that fails.
Status CheckOutputs(std::span<const NamedFile> outputs, std::span<const NamedFile> inputs);

}  // namespace veltribo
