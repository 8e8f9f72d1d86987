#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace veltribo::docs {

// The README's and the manual page's lists of options, written from the
// option table (frontends/config/option_table.h): its names, arguments, ranges
// and defaults, with each document's own wording of every option. Each fails
// when the wording and the table do not name the same options.

// The line of the manual page's template that the list of options replaces.
inline constexpr std::string_view kManOptionsMark =
    R"(.\" The options: veltribo-docs writes them here.)";

// The README's table of options, its heading row first, a line a row.
Result<std::string> ReadmeOptionTable();

// `readme` with its table of options (the lines from "| option | meaning |"
// to the first that is not a row) written anew.
Result<std::string> WithReadmeOptionTable(std::string_view readme);

// The manual page from its template: kManOptionsMark's line becomes the list
// of options, and "{--volume high}" (low, high, default) anywhere becomes
// that option's figure.
Result<std::string> ManPage(std::string_view page);

}  // namespace veltribo::docs
