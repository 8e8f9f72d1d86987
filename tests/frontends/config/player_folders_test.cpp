// Where the player's own folders are, from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "frontends/config/data_folder.h"

namespace veltribo {
namespace {

#ifndef _WIN32
// Sets (or with nullopt unsets) a variable for the test, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Each way the two variables can stand, for the data folder and the state
// folder alike: an absolute XDG folder wins, a relative or empty one is
// ignored for HOME's, and without a HOME there is none.
TEST(PlayerFolders, FollowTheXdgVariableThenHome) {
  const std::optional<std::string> unset;
  const struct {
    std::optional<std::string> xdg, home;
    std::string data, state;
  } cases[] = {
      {"/x", "/h", "/x/veltribo/data", "/x/veltribo"},
      {"/x", unset, "/x/veltribo/data", "/x/veltribo"},
      {unset, "/h", "/h/.local/share/veltribo/data", "/h/.local/state/veltribo"},
      {"x", "/h", "/h/.local/share/veltribo/data", "/h/.local/state/veltribo"},
      {"", "/h", "/h/.local/share/veltribo/data", "/h/.local/state/veltribo"},
      {unset, unset, "", ""},
      {unset, "", "", ""},
      {"x", unset, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("XDG " + c.xdg.value_or("unset") + ", HOME " + c.home.value_or("unset"));
    ScopedEnv home("HOME", c.home);
    {
      ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
      EXPECT_EQ(PlayerDataDir(), c.data);
    }
    ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
    EXPECT_EQ(PlayerStateDir(), c.state);
  }
}
#endif

}  // namespace
}  // namespace veltribo
