/*
 * Checks GetTickCount, QueryPerformanceCounter and Sleep against a manual clock that the fixture
 * installs before each test and takes out afterwards, so time moves only when a test advances it
 * or sleeps.
 */
#include <chrono>

#include <gtest/gtest.h>

#include <platform/win32/Clock.h>

namespace {

using namespace std::chrono_literals;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::win32::setClock(&clock); }
  void TearDown() override { platform::win32::setClock(nullptr); }
  platform::win32::ManualClock clock;
};

TEST_F(ClockTest, TickCountWrapsAroundAfter32Bits) {
  // 0xFFFFFFFF - 9 is 0xFFFFFFF6; 20 ms later the 32-bit count has passed zero and reads 10, yet
  // the unsigned difference is still 20.
  clock.set(std::chrono::milliseconds{0xFFFFFFFFll - 9});
  const DWORD before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  clock.advance(20ms);
  EXPECT_EQ(GetTickCount(), 10u);
  EXPECT_EQ(GetTickCount() - before, 20u);
}

TEST_F(ClockTest, SleepMovesTheManualClockAndTheCounterAgrees) {
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&start));
  const DWORD ticks = GetTickCount();
  Sleep(250);
  Sleep(0);
  QueryPerformanceCounter(&end);
  EXPECT_EQ(GetTickCount() - ticks, 250u);
  EXPECT_DOUBLE_EQ(static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart, 0.25);
  EXPECT_EQ(clock.sleepCount(), 2);
  EXPECT_EQ(clock.lastSleep(), 0ms);
}

}  // namespace
