#include "pipeline/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace mrv {
namespace {

TEST(RunInOrderTest, TakesEveryPieceInOrderWhateverFinishesFirst) {
  for (unsigned threads : {1u, 2u, 5u}) {
    std::vector<int> taken;
    RunInOrder<int>(
        50, threads, 3,
        [](size_t i) {
          // Early pieces take longest, so later ones are ready first.
          std::this_thread::sleep_for(std::chrono::microseconds(i % 4 == 0 ? 300 : 0));
          return static_cast<int>(i * i);
        },
        [&](size_t i, int& r) {
          EXPECT_EQ(r, static_cast<int>(i * i));
          taken.push_back(static_cast<int>(i));
          return true;
        });
    ASSERT_EQ(taken.size(), 50u) << threads;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(taken[i], i);
  }
}

TEST(RunInOrderTest, StopsStartingPiecesWhenTakeSaysSo) {
  for (unsigned threads : {1u, 4u}) {
    std::atomic<size_t> made{0};
    size_t takes = 0;
    RunInOrder<size_t>(
        1000, threads, 4,
        [&](size_t i) {
          ++made;
          return i;
        },
        [&](size_t i, size_t&) {
          ++takes;
          return i < 2;
        });
    EXPECT_EQ(takes, 3u) << threads;
    // No more than the pieces allowed ahead of the last one taken.
    EXPECT_LE(made.load(), 3u + 4u + threads) << threads;
  }
}

}  // namespace
}  // namespace mrv
