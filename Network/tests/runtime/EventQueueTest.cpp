// The event queue's order and ownership, and what each lobby event calls.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/EventAuthError.h"
#include "Runtime/EventAuthSuccess.h"
#include "Runtime/EventBonusUsed.h"
#include "Runtime/EventConnected.h"
#include "Runtime/EventDisconnected.h"
#include "Runtime/EventGameStarted.h"
#include "Runtime/EventPlayerJoined.h"
#include "Runtime/EventPlayerLeft.h"
#include "Runtime/EventQueue.h"
#include "Runtime/EventServerInformations.h"
#include "Runtime/EventWarmUpTime.h"
#include "Runtime/LobbyEventHandler.h"

namespace
{

using Log = std::vector<std::string>;

// Writes what happens to it into a shared log, its deletion included.
class ProbeEvent : public IEvent
{
public:
    // The optional callback runs inside dispatch, after the line is logged, which lets a test act
    // in the middle of a drain.
    ProbeEvent(Log& log, std::string name, std::function<void()> onDispatch = {})
        : _log(log), _name(std::move(name)), _onDispatch(std::move(onDispatch))
    {
    }
    ~ProbeEvent() override { _log.push_back("delete " + _name); }
    void dispatch(LobbyEventHandler&) override
    {
        _log.push_back("dispatch " + _name);
        if (_onDispatch)
            _onDispatch();
    }
    void apply(IGameLogic*) override { _log.push_back("apply " + _name); }

private:
    // Held by reference and written to by the destructor, so the log must outlive every event. The
    // tests declare it before the queue, which is therefore destroyed first.
    Log& _log;
    std::string _name;
    std::function<void()> _onDispatch;
};

// Records every lobby call as a line of text.
class RecordingHandler : public LobbyEventHandler
{
public:
    Log calls;

    void onServerInformations(const std::string& protocolVersion, const std::string& name,
                              const std::string& motd, uint32_t maxPlayerCount, bool inGame,
                              bool authRequired, const std::vector<std::string>& playerNames) override
    {
        std::string names;
        // Each name is closed by a semicolon, so {"a", "b"} reads "a;b;" and an empty list adds
        // nothing.
        for (const auto& n : playerNames)
            names += n + ";";
        // std::to_string turns the two flags into 1 or 0.
        calls.push_back("serverInformations " + protocolVersion + " " + name + " " + motd + " "
                        + std::to_string(maxPlayerCount) + " " + std::to_string(inGame) + " "
                        + std::to_string(authRequired) + " " + names);
    }
    void onPlayerJoined(uint32_t id, const std::string& name) override
    {
        calls.push_back("playerJoined " + std::to_string(id) + " " + name);
    }
    void onPlayerLeft(uint32_t id) override { calls.push_back("playerLeft " + std::to_string(id)); }
    void onGameStarted(int seed) override { calls.push_back("gameStarted " + std::to_string(seed)); }
    void onDisconnected() override { calls.push_back("disconnected"); }
    void onConnected() override { calls.push_back("connected"); }
    void onConnectionFailed() override { calls.push_back("connectionFailed"); }
    void onAuthSuccess(const std::map<uint32_t, std::string>& players) override
    {
        std::string text = "authSuccess";
        // A std::map is walked in ascending id order, so the text does not depend on the order of
        // insertion.
        for (const auto& [id, name] : players)
            text += " " + std::to_string(id) + "=" + name;
        calls.push_back(text);
    }
    void onAuthError(const int& code) override { calls.push_back("authError " + std::to_string(code)); }
};

} // namespace

// The shared log interleaves deliveries and deletions, so it shows that an event is gone before
// the next one is delivered, not merely at the end of the drain.
TEST(EventQueue, DrainsInPushOrderDeletingEachRightAfterItsDelivery)
{
    Log log;
    RecordingHandler handler;
    EventQueue queue;
    queue.push(new ProbeEvent(log, "A"));
    queue.push(new ProbeEvent(log, "B"));
    queue.push(new ProbeEvent(log, "C"));
    queue.drainDispatch(handler);
    EXPECT_EQ(log, (Log{"dispatch A", "delete A", "dispatch B", "delete B", "dispatch C", "delete C"}));
    EXPECT_TRUE(queue.empty());

    log.clear();
    queue.push(new ProbeEvent(log, "D"));
    queue.push(new ProbeEvent(log, "E"));
    // A null logic will do, because ProbeEvent::apply ignores its argument.
    queue.drainApply(nullptr);
    EXPECT_EQ(log, (Log{"apply D", "delete D", "apply E", "delete E"}));
}

TEST(EventQueue, DrainOfAnEmptyQueueCallsNothing)
{
    RecordingHandler handler;
    EventQueue queue;
    queue.drainDispatch(handler);
    queue.drainApply(nullptr);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_TRUE(queue.empty());
    // An empty queue answers with null instead of waiting for an event.
    EXPECT_EQ(queue.pop(), nullptr);
}

TEST(EventQueue, EventPushedDuringADrainIsHandledByTheSameDrain)
{
    Log log;
    RecordingHandler handler;
    EventQueue queue;
    // The late event joins the queue behind B, which is already waiting, so the order is A, B,
    // late. The drain has to look at the queue again after every event; working on a snapshot
    // taken at the start would leave "late" behind.
    queue.push(new ProbeEvent(log, "A", [&] { queue.push(new ProbeEvent(log, "late")); }));
    queue.push(new ProbeEvent(log, "B"));
    queue.drainDispatch(handler);
    EXPECT_EQ(log, (Log{"dispatch A", "delete A", "dispatch B", "delete B", "dispatch late", "delete late"}));
}

TEST(EventQueue, DestroyedQueueDeletesWhatItHoldsWithoutDelivering)
{
    Log log;
    {
        EventQueue queue;
        queue.push(new ProbeEvent(log, "A"));
        queue.push(new ProbeEvent(log, "B"));
    }
    // Only deletions appear: the inner scope has ended the queue without a drain, and the log
    // outside it is still alive to record them.
    EXPECT_EQ(log, (Log{"delete A", "delete B"}));
}

TEST(EventQueue, PopHandsTheFrontEventToTheCaller)
{
    Log log;
    EventQueue queue;
    queue.push(new ProbeEvent(log, "A"));
    queue.push(new ProbeEvent(log, "B"));
    // pop() gives up ownership, so the caller has to delete the event. The queue no longer touches
    // A.
    std::unique_ptr<IEvent> first(queue.pop());
    ASSERT_NE(first, nullptr);
    first->apply(nullptr);
    EXPECT_FALSE(queue.empty());
    // Deletes A before the log is compared. B is still queued and goes only with the queue, after
    // the check, so it is missing from the expected list.
    first.reset();
    EXPECT_EQ(log, (Log{"apply A", "delete A"}));
}

// The network thread pushes while the main thread drains: everything
// arrives once, in order, and is deleted.
TEST(EventQueue, ConcurrentProducerAndConsumerLoseNothing)
{
    // seen is a plain vector because only dispatch writes to it, and that runs on the draining
    // thread. deleted is atomic, so the count holds whichever thread deletes an event.
    struct Counted : IEvent
    {
        Counted(int value, std::vector<int>& seen, std::atomic<int>& deleted)
            : value(value), seen(seen), deleted(deleted) {}
        ~Counted() override { ++deleted; }
        void dispatch(LobbyEventHandler&) override { seen.push_back(value); }
        int value;
        std::vector<int>& seen;
        std::atomic<int>& deleted;
    };

    const int count = 20000;
    std::vector<int> seen;
    std::atomic<int> deleted{0};
    RecordingHandler handler;
    EventQueue queue;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            queue.push(new Counted(i, seen, deleted));
        done = true;
    });
    // The order of the two tests matters. done is set after the last push, so once it reads true,
    // an empty queue is final. Asking for empty first could miss an event pushed between the two
    // tests and end the loop too early.
    while (!done || !queue.empty())
        queue.drainDispatch(handler);
    producer.join();
    queue.drainDispatch(handler);

    // Stops the test on a wrong size, so the loop below cannot index past the end.
    ASSERT_EQ(seen.size(), static_cast<size_t>(count));
    // Event i carries the value i. With the size checked, seen[i] == i rules out loss, duplicates
    // and reordering at once.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(seen[i], i);
    EXPECT_EQ(deleted.load(), count);
}

TEST(LobbyEvents, EachEventCallsExactlyItsOwnOperation)
{
    struct Case
    {
        // A plain pointer that owns nothing. The loop below hands each one to a unique_ptr, so an
        // event is deleted once and its entry must not be used after its round.
        IEvent* event;
        std::string call;
    };
    // Some values probe the edges: 4294967295 is the largest uint32_t and would print as -1 if it
    // passed through a signed int, -17 needs a signed seed, and the ids 3 and 1 come back sorted.
    const std::vector<Case> cases = {
        {new EventConnected(true), "connected"},
        {new EventConnected(false), "connectionFailed"},
        {new EventDisconnected(), "disconnected"},
        {new EventPlayerJoined(12, "zoe"), "playerJoined 12 zoe"},
        {new EventPlayerLeft(4294967295u), "playerLeft 4294967295"},
        {new EventServerInformations("20150806", "Srv", "hello", 10, true, false, {"a", "b"}),
         "serverInformations 20150806 Srv hello 10 1 0 a;b;"},
        {new EventAuthSuccess({{3, "c"}, {1, "a"}}), "authSuccess 1=a 3=c"},
        {new EventAuthError(4), "authError 4"},
        {new EventGameStarted(-17), "gameStarted -17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new handler for each case, so comparing the whole list proves that exactly one call
        // was made and no other operation ran.
        RecordingHandler handler;
        std::unique_ptr<IEvent> event(c.event);
        event->apply(nullptr); // a lobby event does nothing to a logic
        event->dispatch(handler);
        EXPECT_EQ(handler.calls, Log{c.call});
    }
}

// These two types share the IEvent interface with the lobby events, so a lobby drain may call
// dispatch on them; it must leave the handler alone.
TEST(LobbyEvents, RaceEventsDispatchNothing)
{
    RecordingHandler handler;
    EventWarmUpTime warmUp(5);
    EventBonusUsed used(3);
    warmUp.dispatch(handler);
    used.dispatch(handler);
    EXPECT_TRUE(handler.calls.empty());
}

TEST(LobbyEvents, EventsKeepTheirOwnCopies)
{
    RecordingHandler handler;
    std::string name = "before";
    std::map<uint32_t, std::string> players = {{1, "x"}};
    EventPlayerJoined joined(1, name);
    EventAuthSuccess auth(players);
    // The originals change after construction but before dispatch. An event that kept a reference
    // would now report "after" and a second player, 2=y.
    name = "after";
    players[2] = "y";
    joined.dispatch(handler);
    auth.dispatch(handler);
    EXPECT_EQ(handler.calls, (Log{"playerJoined 1 before", "authSuccess 1=x"}));
}
