// veltribo-docs: writes the documents' lists of options from the option table.
//   veltribo-docs man TEMPLATE OUTPUT   the manual page, its options written in
//   veltribo-docs readme README.md      the README's table of options, rewritten
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "docs/option_docs.h"
#include "io/atomic_file.h"

namespace {

using veltribo::Result;

int Fail(const std::string& message) {
  std::fprintf(stderr, "veltribo-docs: %s\n", message.c_str());
  return 1;
}

Result<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return veltribo::Error{path + ": cannot be read"};
  return text.str();
}

int Write(const std::string& path, const Result<std::string>& text) {
  if (!text) return Fail(text.message());
  const std::string& bytes = *text;
  const auto written = veltribo::WriteWholeFile(
      path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return written ? 0 : Fail(written.message());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "man" && argc == 4) {
    const auto page = Read(argv[2]);
    if (!page) return Fail(page.message());
    return Write(argv[3], veltribo::docs::ManPage(*page));
  }
  if (command == "readme" && argc == 3) {
    const auto readme = Read(argv[2]);
    if (!readme) return Fail(readme.message());
    return Write(argv[2], veltribo::docs::WithReadmeOptionTable(*readme));
  }
  std::fprintf(stderr, "usage: veltribo-docs man TEMPLATE OUTPUT | readme README.md\n");
  return 2;
}
