/*
 * Checks the order in which Subject notifies its observers and what a detach guarantees, first on
 * one thread and then on two. The single-threaded test reads the call order from the names that
 * notifyAll collects. The other lets a worker notify while the main thread detaches, and uses two
 * atomic flags to catch a call still running after detach has returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Web/Subject.h"

namespace
{
struct Observer
{
    std::string name;
    std::vector<std::string>* log;
    void hit() { log->push_back(name); }
};

using TestSubject = Subject<Observer*>;

std::vector<std::string> notifyAll(TestSubject& subject)
{
    std::vector<std::string> calls;
    // The callback reads the name itself, so the observers can carry a null log.
    subject.notify([&calls](Observer* o) { calls.push_back(o->name); });
    return calls;
}
}  // namespace

TEST(Subject, NotifiesInAttachOrderAndDetachRemovesEveryOccurrence)
{
    TestSubject subject;
    EXPECT_TRUE(notifyAll(subject).empty());

    Observer a{"A", nullptr}, b{"B", nullptr}, c{"C", nullptr}, never{"N", nullptr};
    subject.attach(&a);
    subject.attach(&b);
    subject.attach(&c);
    subject.attach(&a);
    EXPECT_EQ(notifyAll(subject), (std::vector<std::string>{"A", "B", "C", "A"}));

    subject.detach(&never);
    EXPECT_EQ(notifyAll(subject), (std::vector<std::string>{"A", "B", "C", "A"}));

    subject.detach(&b);
    EXPECT_EQ(notifyAll(subject), (std::vector<std::string>{"A", "C", "A"}));
    // A is attached twice, and one detach takes out both entries.
    subject.detach(&a);
    EXPECT_EQ(notifyAll(subject), (std::vector<std::string>{"C"}));
}

// A detach that returns while a notification runs on another thread: the
// observer gets no call after detach has returned, so it may be destroyed.
TEST(Subject, NoCallAfterDetachReturnedWhileNotifyRuns)
{
    TestSubject subject;
    for (int round = 0; round < 200; ++round) {
        Observer o{"O", nullptr};
        std::atomic<bool> detached{false};
        std::atomic<bool> lateCall{false};
        subject.attach(&o);
        std::thread worker([&] {
            for (int i = 0; i < 50; ++i)
                subject.notify([&](Observer*) {
                    // The flag goes up only after detach has returned, so seeing it here means a
                    // late call.
                    if (detached)
                        lateCall = true;
                    std::this_thread::yield();
                });
        });
        // Cycles through 0, 50, 100, 150 and 200 microseconds, so detach meets the worker at
        // different points.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 5)));
        subject.detach(&o);
        detached = true;
        worker.join();
        ASSERT_FALSE(lateCall) << "round " << round;
    }
}
