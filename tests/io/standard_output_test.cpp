// "-" as an output, whatever standard output is: a file new or with bytes
// already in it, one opened for append, a pipe. The header is completed where
// the output began only where it can be, and standard output is the
// program's own to keep: still open, in the same place, after the output.
#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "io/output_file.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

// Standard output pointed at `fd` for the life of the object.
class StdoutTo {
 public:
  explicit StdoutTo(int fd) : saved_(::dup(STDOUT_FILENO)) { ::dup2(fd, STDOUT_FILENO); }
  ~StdoutTo() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  StdoutTo(const StdoutTo&) = delete;
  StdoutTo& operator=(const StdoutTo&) = delete;

 private:
  int saved_;
};

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes "HEADERdata" through "-", overwrites the start with "H2", then the
// program writes "+after" to standard output itself.
void WriteThroughStdout() {
  auto out = OutputFile::Open("-");
  ASSERT_TRUE(out) << out.error().message;
  out->Write("HEADER");
  out->Write("data");
  if (out->seekable()) out->WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>("H2"), 2));
  ASSERT_TRUE(out->Commit());
  EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1) << "standard output was closed";
  ASSERT_EQ(::write(STDOUT_FILENO, "+after", 6), 6);
}

TEST(StandardOutput, AFileIsCompletedWhereTheOutputBeganAndStdoutStaysOpen) {
  struct Row {
    const char* how;
    int flags;
    const char* before;
    const char* expected;
  };
  for (const Row& row :
       {Row{"new file", O_WRONLY | O_CREAT | O_TRUNC, "", "H2ADERdata+after"},
        Row{"file with bytes before", O_WRONLY | O_CREAT, "prefix-", "prefix-H2ADERdata+after"},
        Row{"file opened for append", O_WRONLY | O_CREAT | O_APPEND, "prefix-",
            "prefix-HEADERdata+after"}}) {
    testing::ScratchFolder scratch{"veltribo-stdout"};
    const auto path = scratch.path() / "out";
    const int fd = ::open(path.c_str(), row.flags, 0644);
    ASSERT_GE(fd, 0);
    const std::string before = row.before;
    ASSERT_EQ(::write(fd, before.data(), before.size()), static_cast<ssize_t>(before.size()));
    {
      StdoutTo redirected(fd);
      ::close(fd);
      WriteThroughStdout();
    }
    EXPECT_EQ(Read(path), row.expected) << row.how;
  }
}

TEST(StandardOutput, APipeIsWrittenStraightThroughAndStaysOpen) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    StdoutTo redirected(ends[1]);
    ::close(ends[1]);
    WriteThroughStdout();
  }
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(got, "HEADERdata+after");
}

}  // namespace
}  // namespace veltribo
#endif
