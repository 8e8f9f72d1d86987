#include "frontends/shell/held_repeat.h"

#include <gtest/gtest.h>

#include "formats/key_names.h"

namespace veltribo {
namespace {

using ms = std::chrono::milliseconds;
using Keys = std::vector<std::string>;

Keys DueAt(HeldKeyRepeat& r, int at) {
  Keys keys;
  r.Due(ms(at), keys);
  return keys;
}

TEST(HeldKeyRepeat, PressesAtOnceThenRepeatsAfterTheDelayUntilLetGo) {
  HeldKeyRepeat r;  // 500 ms, then every 33 ms
  const HeldKeyRepeat::Input pad{7, 1};
  EXPECT_EQ(r.Press(pad, keys::kLeft, ms(1000)), keys::kLeft);
  EXPECT_EQ(r.NextDue(), ms(1500));
  EXPECT_EQ(DueAt(r, 1499), Keys{});
  EXPECT_EQ(DueAt(r, 1500), Keys{keys::kLeft});
  EXPECT_EQ(DueAt(r, 1532), Keys{});
  EXPECT_EQ(DueAt(r, 1533), Keys{keys::kLeft});
  EXPECT_EQ(DueAt(r, 1566), Keys{keys::kLeft});
  // Pressing what is held already gives nothing and does not restart the delay.
  EXPECT_EQ(r.Press(pad, keys::kLeft, ms(1570)), std::nullopt);
  EXPECT_EQ(r.NextDue(), ms(1599));
  r.Release(pad);
  EXPECT_EQ(DueAt(r, 5000), Keys{});
  EXPECT_EQ(r.NextDue(), std::nullopt);
  // Pressed anew, it starts over.
  EXPECT_EQ(r.Press(pad, keys::kLeft, ms(6000)), keys::kLeft);
  EXPECT_EQ(DueAt(r, 6499), Keys{});
}

TEST(HeldKeyRepeat, ALateCallerGetsOneRepeatNotABurst) {
  HeldKeyRepeat r({ms(500), ms(33)});
  r.Press({1, 1}, keys::kRight, ms(0));
  EXPECT_EQ(DueAt(r, 2000), Keys{keys::kRight});
  EXPECT_EQ(r.NextDue(), ms(2033));
  EXPECT_EQ(DueAt(r, 2032), Keys{});
}

TEST(HeldKeyRepeat, InputsRepeatOnTheirOwnClocks) {
  HeldKeyRepeat r({ms(100), ms(50)});
  r.Press({1, 1}, keys::kLeft, ms(0));
  r.Press({1, 2}, keys::kDown, ms(30));
  r.Press({2, 1}, keys::kEsc, ms(0), /*repeats=*/false);
  EXPECT_EQ(r.NextDue(), ms(100));
  EXPECT_EQ(DueAt(r, 100), Keys{keys::kLeft});
  EXPECT_EQ(DueAt(r, 130), Keys{keys::kDown});
  EXPECT_EQ(DueAt(r, 180), (Keys{keys::kLeft, keys::kDown}));
  EXPECT_TRUE(r.Held({2, 1}));
}

TEST(HeldKeyRepeat, UnpluggingLetsGoOfThatDeviceOnly) {
  HeldKeyRepeat r({ms(100), ms(50)});
  r.Press({1, 1}, keys::kLeft, ms(0));
  r.Press({1, 2}, keys::kDown, ms(0));
  r.Press({2, 1}, keys::kUp, ms(0));
  r.ReleaseDevice(1);
  EXPECT_FALSE(r.Held({1, 1}));
  EXPECT_EQ(DueAt(r, 100), Keys{keys::kUp});
}

TEST(HeldKeyRepeat, HushedInputsStaySilentUntilPressedAgain) {
  HeldKeyRepeat r({ms(100), ms(50)});
  r.Press({1, 1}, keys::kLeft, ms(0));
  r.HushAll();
  EXPECT_EQ(r.NextDue(), std::nullopt);
  EXPECT_EQ(DueAt(r, 1000), Keys{});
  EXPECT_EQ(r.Press({1, 1}, keys::kLeft, ms(1000)), std::nullopt);  // still held
  r.Release({1, 1});
  EXPECT_EQ(r.Press({1, 1}, keys::kLeft, ms(1100)), keys::kLeft);
  EXPECT_EQ(DueAt(r, 1200), Keys{keys::kLeft});
}

TEST(StickHeld, DeadZoneWithSeparateEdgesForPressAndRelease) {
  const struct {
    int value, sign;
    bool was, expected;
  } cases[] = {
      {0, 1, false, false},      {16383, 1, false, false},  {16384, 1, false, true},
      {32767, 1, false, true},   {-32768, -1, false, true}, {-16384, -1, false, true},
      {-20000, 1, false, false},  // the other way
      {12000, 1, true, true},     // held until back within a quarter
      {8193, 1, true, true},     {8192, 1, true, false},    {-9000, -1, true, true},
      {-8000, -1, true, false},  {-32768, 1, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StickHeld(c.value, c.sign, c.was), c.expected)
        << c.value << " sign " << c.sign << (c.was ? " held" : "");
}

}  // namespace
}  // namespace veltribo
