#include "frontends/shell/screenshot_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "io/png_io.h"
#include "support/scratch_folder.h"
#include "support/watched_machine.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;

class ScreenshotSaverTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& text = "mine") {
    std::ofstream(dir_ / name) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::ScratchFolder scratch_{"veltribo-shots"};
  const fs::path& dir_ = scratch_.path();
};

TEST(NumberedScreenshotName, FourDigitsThenMore) {
  EXPECT_EQ(NumberedScreenshotName(1), "veltribo-0001.png");
  EXPECT_EQ(NumberedScreenshotName(42), "veltribo-0042.png");
  EXPECT_EQ(NumberedScreenshotName(12345), "veltribo-12345.png");
}

TEST_F(ScreenshotSaverTest, NumbersOnPastTakenNamesAndNeverReplacesAFile) {
  Touch("veltribo-0001.png");
  Touch("veltribo-0003.png");
  Screen screen;
  screen.pixels[5] = 40;
  ScreenshotSaver saver(dir_);
  auto saved = [&] {
    auto name = saver.Save(screen);
    return name ? *name : name.message();
  };
  EXPECT_EQ(saved(), "veltribo-0002.png");
  EXPECT_EQ(saved(), "veltribo-0004.png");
  // A file that turns up under the next number meanwhile is passed over too.
  Touch("veltribo-0005.png");
  EXPECT_EQ(saved(), "veltribo-0006.png");
  // So are a folder and a link that points nowhere (here, to another disk).
  fs::create_directory(dir_ / "veltribo-0007.png");
#ifdef _WIN32
  // Links take a privilege to make on Windows: a second folder stands in.
  fs::create_directory(dir_ / "veltribo-0008.png");
#else
  fs::create_symlink("/proc/veltribo-none", dir_ / "veltribo-0008.png");
#endif
  EXPECT_EQ(saved(), "veltribo-0009.png");
  fs::remove(dir_ / "veltribo-0007.png");
  fs::remove(dir_ / "veltribo-0008.png");
  fs::remove(dir_ / "veltribo-0009.png");
  EXPECT_EQ(Read("veltribo-0001.png"), "mine");
  EXPECT_EQ(Read("veltribo-0003.png"), "mine");
  EXPECT_EQ(Read("veltribo-0005.png"), "mine");
  // Only the numbered files: the temporary one is gone.
  EXPECT_EQ(Names(), (std::vector<std::string>{"veltribo-0001.png", "veltribo-0002.png",
                                               "veltribo-0003.png", "veltribo-0004.png",
                                               "veltribo-0005.png", "veltribo-0006.png"}));
  auto png = ReadIndexedPng((dir_ / "veltribo-0004.png").string());
  ASSERT_TRUE(png) << png.message();
  EXPECT_EQ(png->width, 320);
  EXPECT_EQ(png->height, 200);
  EXPECT_EQ(png->pixels[5], 40);
  EXPECT_EQ(png->palette.size(), 256u);
}

// What the window's note says, short enough for its smallest picture.
TEST_F(ScreenshotSaverTest, TheNoteSaysSavedAndWhereOrWhyNot) {
  ScreenshotSaver saver(dir_);
  EXPECT_EQ(saver.SaveAndTell(Screen{}), "SAVED veltribo-0001.png");
  ScreenshotSaver nowhere(dir_ / "missing");
  const std::string note = nowhere.SaveAndTell(Screen{});
  EXPECT_EQ(note.substr(0, 16), "NOT SAVED: the f");
  EXPECT_LE(note.size(), kNoteLength);
  EXPECT_EQ(ShortNote(std::string(60, 'x')), std::string(45, 'x') + "...");
}

TEST_F(ScreenshotSaverTest, AnUnwritableFolderIsReportedAndLeavesNothing) {
#ifdef _WIN32
  // A folder's permission bits do not stop its owner here.
  if (true) {
#else
  if (::geteuid() == 0) {
#endif
    // root writes anywhere: a folder that is not there fails the same way.
    ScreenshotSaver saver(dir_ / "missing");
    EXPECT_NE(saver.Save(Screen{}).message().find("does not exist"), std::string::npos);
    return;
  }
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ScreenshotSaver saver(dir_);
  EXPECT_NE(saver.Save(Screen{}).message().find("Permission denied"), std::string::npos);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ScreenshotSaverTest, ANameThatCannotBeAskedAboutIsTakenAndNothingIsWritten) {
  // Whether a number is free is asked of the machine; when it cannot tell,
  // the number may hold a file, and is never written over.
  testing::WatchedMachine machine;
  machine.Fail("stat-name", 1, EACCES);
  ScreenshotSaver saver(dir_);
  EXPECT_EQ(saver.Save(Screen{}).message(), "every screenshot number up to 99999 is taken");
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace veltribo
