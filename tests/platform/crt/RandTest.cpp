/*
 * Checks the random numbers against the Windows runtime's known sequence, and the shuffle built
 * for the same use. The generator's state belongs to the thread and carries on between calls, so
 * tests that expect certain numbers seed it first.
 */
#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/crt/Rand.h>

namespace {

std::vector<int> draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(platform::crt::rand());
  }
  return values;
}

// The numbers fit a state stepped by state * 214013 + 2531011, with bits 16 to 30 as the draw:
// from seed 0, 2531011 >> 16 is 38.
TEST(Rand, FollowsTheRuntimeSequenceFromSeedOneAndAfterSrand) {
  platform::crt::srand(1);
  EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  platform::crt::srand(0);
  EXPECT_EQ(draw(3), (std::vector<int>{38, 7719, 21238}));
  platform::crt::srand(12345);
  EXPECT_EQ(draw(3), (std::vector<int>{7584, 19164, 25795}));
}

TEST(Rand, StaysInRangeAcrossTheWholeState) {
  platform::crt::srand(0xFFFFFFFFu);
  int lowest = platform::crt::kRandMax;
  int highest = 0;
  // 100000 draws over 32768 values reach both ends; the fixed seed makes this repeatable.
  for (int value : draw(100000)) {
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, platform::crt::kRandMax);
}

TEST(Rand, EachThreadStartsItsOwnSequenceAtSeedOne) {
  // Seeding this thread differently shows that the new thread does not inherit its state.
  platform::crt::srand(777);
  std::vector<int> other;
  std::thread([&] { other = draw(2); }).join();
  EXPECT_EQ(other, (std::vector<int>{41, 18467}));
}

std::vector<int> iota(int count) {
  std::vector<int> values(static_cast<std::size_t>(count));
  std::iota(values.begin(), values.end(), 0);
  return values;
}

TEST(RandomShuffle, IsADeterministicPermutation) {
  platform::crt::srand(1);
  std::vector<int> first = iota(50);
  platform::crt::randomShuffle(first.begin(), first.end());
  // The same seed must give the same order, so the state is reset before the second shuffle.
  platform::crt::srand(1);
  std::vector<int> second = iota(50);
  platform::crt::randomShuffle(second.begin(), second.end());

  EXPECT_EQ(first, second);
  EXPECT_NE(first, iota(50));
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, iota(50));

  std::vector<int> empty;
  platform::crt::randomShuffle(empty.begin(), empty.end());
  std::vector<int> one{7};
  platform::crt::randomShuffle(one.begin(), one.end());
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST(RandomShuffle, MixesListsLongerThanOneDraw) {
  // With single 15-bit draws, every element from position 32768 on would
  // swap into the first 32768 places, and no late element would stay late.
  platform::crt::srand(1);
  constexpr int kCount = 100000;
  std::vector<int> values = iota(kCount);
  platform::crt::randomShuffle(values.begin(), values.end());
  int lateStaysLate = 0;
  // Of the 67232 late places about 67 percent should hold a late value. Elements still in their
  // own place are not counted, or an untouched tail would pass.
  for (int i = 32768; i < kCount; ++i) {
    if (values[static_cast<std::size_t>(i)] >= 32768 && values[static_cast<std::size_t>(i)] != i) {
      ++lateStaysLate;
    }
  }
  EXPECT_GT(lateStaysLate, kCount / 4);  // about 45000 when well mixed
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, iota(kCount));
}

}  // namespace
