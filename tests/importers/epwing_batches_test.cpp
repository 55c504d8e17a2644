// The hand-overs between the threads of a book's read.
#include "importers/epwing_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace mrv {
namespace {

struct Numbered {
  int number = 0;
  int made = 0;
};

// Batches made at uneven speeds are still taken in the order given, each
// once, one at a time, and all before Finish returns.
TEST(OrderedBatchWorkers, TakesInTheOrderGivenOneAtATime) {
  for (unsigned threads : {1u, 3u, 8u}) {
    std::vector<Numbered> batches(200);
    std::vector<int> taken;
    std::atomic<int> taking{0};
    bool overlapped = false;
    {
      OrderedBatchWorkers<Numbered> workers(
          threads,
          [](Numbered& b) {
            // Every seventh batch is slow, so that later ones overtake it.
            if (b.number % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
            ++b.made;
          },
          [&](Numbered& b) {
            if (taking.fetch_add(1) != 0) overlapped = true;
            taken.push_back(b.number);
            EXPECT_EQ(b.made, 1) << b.number;
            taking.fetch_sub(1);
          });
      for (int i = 0; i < 200; ++i) {
        batches[i].number = i;
        workers.Submit(&batches[i]);
      }
      workers.Finish();
      ASSERT_EQ(taken.size(), 200u) << threads;
    }
    for (int i = 0; i < 200; ++i) EXPECT_EQ(taken[i], i) << threads;
    EXPECT_FALSE(overlapped) << threads;
  }
}

TEST(BatchPool, GivesAtMostItsLimitAndWakesWaitersOnStop) {
  BatchPool<Numbered> pool(2);
  Numbered* a = pool.Acquire();
  Numbered* b = pool.Acquire();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  std::atomic<Numbered*> third{nullptr};
  std::thread waiter([&] { third = pool.Acquire(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(third.load(), nullptr);  // still waiting
  pool.Release(b);
  waiter.join();
  EXPECT_EQ(third.load(), b);  // the one given back

  std::thread stopped([&] { EXPECT_EQ(pool.Acquire(), nullptr); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pool.Stop();
  stopped.join();
}

TEST(BatchQueue, GivesInOrderThenNullOnceClosedAndEmpty) {
  BatchQueue<Numbered> queue;
  Numbered one, two;
  queue.Push(&one);
  queue.Push(&two);
  queue.Close();
  EXPECT_EQ(queue.Pop(), &one);
  EXPECT_EQ(queue.Pop(), &two);
  EXPECT_EQ(queue.Pop(), nullptr);
}

}  // namespace
}  // namespace mrv
