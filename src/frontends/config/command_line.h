#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/config/options.h"

namespace veltribo {

// The options of a run: the settings file under the command line. Returns an
// exit status when the program is done already (--help, --version,
// --write-config, or a refusal printed on standard error); nullopt when the
// game is to run with *options.
std::optional<int> ReadCommandLine(const std::vector<std::string>& args, std::string_view version,
                                   Options* options);

}  // namespace veltribo
