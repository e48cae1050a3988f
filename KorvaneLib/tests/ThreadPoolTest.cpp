/*
 * Checks that ThreadPool runs what is queued, that waitAll blocks until it is done, and that
 * destruction ends the workers without starting waiting tasks. Where timing matters, promises and
 * futures hold tasks at known points, so a test can tell which worker is busy. Results gathered in
 * plain vectors are read only after waitAll has returned.
 */
#include "ThreadPool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ThreadPool, WaitAllReturnsWhenEveryTaskHasRun)
{
    ThreadPool pool(6);
    std::atomic<int> done{0};
    std::vector<int> faces(6, 0);
    // face is captured by value because the loop variable moves on while tasks wait. Each task
    // writes its own slot, so the vector needs no lock.
    for (int face = 0; face < 6; ++face)
        pool.enqueue([&, face] {
            std::this_thread::sleep_for(5ms);
            faces[face] = face + 1;
            ++done;
        });
    pool.waitAll();
    EXPECT_EQ(done, 6);
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Usable again after a waitAll.
    for (int i = 0; i < 100; ++i)
        pool.enqueue([&] { ++done; });
    pool.waitAll();
    EXPECT_EQ(done, 106);
}

TEST(ThreadPool, WaitAllWithNothingQueuedReturnsAtOnce)
{
    ThreadPool pool(3);
    pool.waitAll();
    pool.waitAll();
}

TEST(ThreadPool, OneWorkerRunsTasksInQueueOrder)
{
    ThreadPool pool(1);
    // Needs no lock: the single worker is the only writer, and this thread reads after waitAll.
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        pool.enqueue([&order, i] { order.push_back(i); });
    pool.waitAll();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(ThreadPool, WaitAllOnAnotherThreadDoesNotStealAWorkersWakeUp)
{
    // Worker A blocks until task B has run; B can only run if the idle worker
    // gets the wake-up of its enqueue while a waitAll is waiting elsewhere.
    for (int round = 0; round < 20; ++round)
    {
        ThreadPool pool(2);
        std::promise<void> bRan;
        std::shared_future<void> bDone = bRan.get_future().share();
        std::promise<void> aStarted;
        std::atomic<bool> aSawB{false};

        pool.enqueue([&] {
            aStarted.set_value();
            // The time limit turns a lost wake-up into a failed check instead of a hang.
            aSawB = bDone.wait_for(5s) == std::future_status::ready;
        });
        // Once A has started it occupies one worker, so B depends on the other.
        aStarted.get_future().wait();

        std::thread waiter([&] { pool.waitAll(); });
        std::this_thread::sleep_for(2ms);  // let the waiter block
        pool.enqueue([&] { bRan.set_value(); });
        // waitAll began while A was running, so it returns after A ends and aSawB has its final
        // value.
        waiter.join();
        ASSERT_TRUE(aSawB) << "round " << round;
    }
}

TEST(ThreadPool, DestroyingAnIdlePoolJoinsItsWorkers)
{
    // With 0 requested, waitAll and the destructor must still return.
    for (unsigned n : {0u, 1u, 6u})
    {
        ThreadPool pool(n);
        pool.waitAll();
    }
}

TEST(ThreadPool, DestroyingRunsNoneOfTheWaitingTasks)
{
    std::atomic<int> ran{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    {
        auto pool = std::make_unique<ThreadPool>(1);
        pool->enqueue([&] {
            started.set_value();
            released.wait();
            ++ran;
        });
        // These stay queued behind the blocked worker. Any that ran would add 100, which could not
        // be mistaken for the running task's 1.
        for (int i = 0; i < 5; ++i)
            pool->enqueue([&] { ran += 100; });
        // Without this wait the pool could be stopped before its worker took the first task, and
        // ran would stay 0.
        started.get_future().wait();

        // The release needs its own thread, because reset() below blocks until the running task
        // ends.
        std::thread releaser([&] {
            std::this_thread::sleep_for(200ms);  // the destructor has set stop by then
            release.set_value();
        });
        pool.reset();
        releaser.join();
    }
    // The running task finished; the queued ones never ran.
    EXPECT_EQ(ran, 1);
}

TEST(ThreadPool, AThrowingTaskLeavesThePoolUsable)
{
    ThreadPool pool(2);
    std::atomic<int> done{0};
    testing::internal::CaptureStderr();
    pool.enqueue([] { throw std::runtime_error("face failed"); });
    // A task that throws must still count as finished, or this call would never return.
    pool.waitAll();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("face failed"), std::string::npos);
    for (int i = 0; i < 10; ++i)
        pool.enqueue([&] { ++done; });
    pool.waitAll();
    EXPECT_EQ(done, 10);
}
