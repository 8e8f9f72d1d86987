// A run's outcome: Finish says nothing itself, and the frontend's ShowOutcome
// writes the notes, the report and the errors, each line under the
// program's name.
#include "frontends/run/outcome.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontends/config/exit_status.h"
#include "frontends/run/run.h"
#include "support/scratch_folder.h"

namespace veltribo {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

TEST(Outcome, FinishSaysNothingAndShowOutcomeSaysItAll) {
  const testing::ScratchFolder dir("veltribo-outcome");
  Options options;
  options.headless = true;
  options.dataDir = dir.path().string();  // no data files: a fault at start-up
  options.traceFile = (dir.path() / "t.jsonl").string();
  veltribo::Run run(options);
  ASSERT_TRUE(run.Prepare().ok());
  EXPECT_FALSE(run.Start());

  CaptureStdout();
  CaptureStderr();
  const Outcome outcome = run.Finish();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(outcome.status, kExitFatal);
  ASSERT_TRUE(outcome.fatal);
  EXPECT_EQ(outcome.fatal->code, ErrorCode::kFileNotFound);
  ASSERT_EQ(outcome.notes.size(), 1u);
  EXPECT_NE(outcome.notes[0].find("earths.ani"), std::string::npos) << outcome.notes[0];
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_FALSE(fs::exists(options.traceFile)) << "no pass flown: nothing of the trace is kept";

  CaptureStdout();
  CaptureStderr();
  ShowOutcome(outcome, false);
  EXPECT_EQ(GetCapturedStdout(), FatalErrorReportText(*outcome.fatal));
  EXPECT_EQ(GetCapturedStderr(), "veltribo: " + outcome.notes[0] + "\n");
}

TEST(Outcome, EveryLineOfAnErrorIsUnderTheProgramsName) {
  Outcome outcome;
  outcome.notes = {"a note"};
  // One line, two, three and more (each middle one its own length), an empty
  // line inside, none at all.
  outcome.errors = {Error{"cannot write a: full"}, Error{"two\nlines"}, Error{"x\nmiddle\nend"},
                    Error{"a\n\nbb\nccc\nd"}, Error{""}};
  CaptureStdout();
  CaptureStderr();
  ShowOutcome(outcome, false);
  EXPECT_EQ(GetCapturedStdout(), "") << "no fatal error, no report";
  EXPECT_EQ(GetCapturedStderr(),
            "veltribo: a note\nveltribo: cannot write a: full\nveltribo: two\nveltribo: lines\n"
            "veltribo: x\nveltribo: middle\nveltribo: end\n"
            "veltribo: a\nveltribo: \nveltribo: bb\nveltribo: ccc\nveltribo: d\n"
            "veltribo: \n");
}

TEST(Outcome, APrepareErrorIsSaidWithTheUsageStatus) {
  CaptureStderr();
  EXPECT_EQ(ShowPrepareError(Error{"cannot read key script k: No such file or directory"}),
            kExitUsage);
  EXPECT_EQ(GetCapturedStderr(), "veltribo: cannot read key script k: No such file or directory\n");
}

}  // namespace
}  // namespace veltribo
