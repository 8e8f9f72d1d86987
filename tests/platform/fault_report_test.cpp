/*
 * Provokes faults in the drawing services and compares the whole text of each report with the one
 * expected. The cases stand in a table, and each runs on a fresh host already in graphics mode, so
 * no case sees what another left behind.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/image_block.h"
#include "platform/services.h"
#include "support/fake_host.h"

namespace veltribo {
namespace {

// Each fault the drawing services raise, as the player reads it: its message
// and the address of its own raising site, word for word.
TEST(FaultReport, EachDrawingFaultIsReportedAtItsOwnAddress) {
  // A block of 10 by 10 put at column 315 would end at column 324, past the last one, 319.
  std::vector<std::uint8_t> block(kBlockHeader + 10 * 10, 0);
  WriteBlockHeader(block, 10, 10);
  struct Row {
    const char* what;
    std::function<void(Services&)> fault;
    const char* report;
  };
  const Row rows[] = {
      {"a circle of negative radius", [](Services& sv) { sv.DrawCircle(10, 10, -1, 4); },
       "\nIllegal function call in module VELTRIBO at address 1F2A:02E4\n"},
      {"a circle of colour -2", [](Services& sv) { sv.DrawCircle(10, 10, 1, -2); },
       "\nIllegal function call in module VELTRIBO at address 1F2A:02E4\n"},
      {"a block put past the right edge", [&](Services& sv) { sv.PutBlock(315, 0, block); },
       "\nIllegal function call in module VELTRIBO at address 1F2A:0196\n"},
      {"a block get above the top",
       [](Services& sv) {
         // Columns 0 to 3 and rows -1 to 3 make 20 pixels, which 64 bytes hold along with the
         // header, so only the position can be refused.
         std::array<std::uint8_t, 64> area{};
         sv.GetBlock(0, -1, 3, 3, area);
       },
       "\nIllegal function call in module VELTRIBO at address 1F2A:0196\n"},
  };
  for (const Row& row : rows) {
    testing::FakeHost host;
    Services sv{host};
    sv.SetGraphicsMode();
    try {
      row.fault(sv);
      ADD_FAILURE() << row.what << " raised nothing";
    } catch (const FatalError& e) {
      EXPECT_EQ(FatalErrorReportText(e), row.report) << row.what;
    }
  }
}

}  // namespace
}  // namespace veltribo
