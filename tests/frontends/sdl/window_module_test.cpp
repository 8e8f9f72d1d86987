// The window module as the program loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace veltribo {
namespace {

// The symbols the module defines, demangled.
std::string DefinedIn(const std::string& file) {
  std::string out;
  FILE* nm = popen(("nm -C --defined-only '" + file + "' 2>&1").c_str(), "r");
  if (!nm) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, nm)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(nm), 0) << out;
  return out;
}

// The module binds to the program's one run when it is loaded: one set of
// the run's globals (the stop signals, the temporary files), not a copy of
// its own with handlers installed over the program's. (An unoptimised build
// keeps its own copies of the headers' inline accessors, which hold nothing.)
TEST(WindowModule, HoldsNoCopyOfTheRun) {
  const std::string symbols = DefinedIn(VELTRIBO_BINARY_DIR "/veltribo-window.so");
  ASSERT_NE(symbols.find("veltribo_window_main"), std::string::npos) << "not the module";
  for (const char* part :
       {"veltribo::Run::Run(", "veltribo::Run::Step(", "veltribo::Run::Prepare(",
        "veltribo::InstallStopSignals(", "veltribo::StopSignal(", "veltribo::Game::RunPass(",
        "veltribo::fm::OplChip::OplChip(", "veltribo::DefaultPalette("})
    EXPECT_EQ(symbols.find(part), std::string::npos) << part << " is in the module";
}

}  // namespace
}  // namespace veltribo
