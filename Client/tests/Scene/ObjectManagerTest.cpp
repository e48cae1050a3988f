// The object manager: ownership, lookup by kind and id, the frame step
// and its lock.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Scene/IObject.h"
#include "Scene/ObjectManager.h"

namespace
{
using namespace std::chrono_literals;

// Records its updates and its deletion in a log shared by the test.
struct Log
{
    // Entries stay in the order they happened, so comparing the whole vector checks the sequence
    // as well as the content.
    std::vector<std::string> entries;
};

// Each object keeps a reference to its log and writes to it while being destroyed, so the log has
// to outlive the manager that deletes the object. The tests ensure this by declaring the log
// first.
class FakeObject : public IObject
{
public:
    // With the default of -1 the object never finishes. A count of 1 or more makes that many
    // updates its last.
    FakeObject(Log& log, std::string type, std::int32_t id, int framesLeft = -1)
        : log(log), type(std::move(type)), id(id), framesLeft(framesLeft)
    {
    }
    ~FakeObject() override { log.entries.push_back("delete " + name()); }

    std::string name() const { return type + " " + std::to_string(id); }
    const std::string& getType() const override { return type; }
    std::int32_t getId() const override { return id; }
    bool update(float) override
    {
        log.entries.push_back("update " + name());
        // A negative count short-circuits and is never decremented. A count of 1 drops to 0 and
        // returns false on the first update, while 3 gives true, true, false.
        return framesLeft < 0 || --framesLeft > 0;
    }
    void addAnimation(const std::string&) override {}
    Ogre::SceneNode* getNode() override { return nullptr; }
    void show() override {}
    void hide() override {}
    bool isVisible() const override { return true; }
    void setVisibilityFlags(std::uint32_t) override {}

private:
    Log& log;
    std::string type;
    std::int32_t id;
    int framesLeft;
};

std::vector<std::string> visit(ObjectManager& manager, const std::string& type)
{
    std::vector<std::string> seen;
    // The names are copied out during the walk, so the result stays usable after the objects are
    // gone. A kind with no objects gives an empty vector.
    manager.forEach(type, [&](IObject& object) { seen.push_back(object.getType() + " " + std::to_string(object.getId())); });
    return seen;
}

// Id 7 exists in three kinds at once, so a lookup that went by id alone would reach the wrong
// object.
TEST(ObjectManager, FindsObjectsByKindAndId)
{
    Log log;
    ObjectManager manager;
    for (int id = 0; id < 50; ++id)
        manager.add(new FakeObject(log, "TrackChunk", id));
    manager.add(new FakeObject(log, "Player", 7));
    manager.add(new FakeObject(log, "Bonus", 7));

    std::vector<std::string> reached;
    auto record = [&](IObject& object) { reached.push_back(object.getType() + " " + std::to_string(object.getId())); };
    EXPECT_TRUE(manager.apply("TrackChunk", 7, record));
    EXPECT_TRUE(manager.apply("Bonus", 7, record));
    EXPECT_TRUE(manager.apply("Player", 7, record));
    EXPECT_EQ(reached, (std::vector<std::string>{"TrackChunk 7", "Bonus 7", "Player 7"}));

    EXPECT_EQ(visit(manager, "Bonus"), std::vector<std::string>{"Bonus 7"});
    EXPECT_TRUE(visit(manager, "Mine").empty());
    EXPECT_EQ(manager.count("TrackChunk"), 50u);
}

TEST(ObjectManager, AnObjectThatIsGoneIsReportedNotThrown)
{
    Log log;
    ObjectManager manager;
    manager.add(new FakeObject(log, "Player", 3));
    bool called = false;
    // First the right kind with a wrong id, then the right id under a wrong kind: both parts of
    // the key have to match.
    EXPECT_FALSE(manager.apply("Player", 4, [&](IObject&) { called = true; }));
    EXPECT_FALSE(manager.apply("Bonus", 3, [&](IObject&) { called = true; }));
    EXPECT_FALSE(manager.remove("Player", 4));
    EXPECT_FALSE(called);
    EXPECT_EQ(manager.size(), 1u);
    EXPECT_TRUE(log.entries.empty());
}

TEST(ObjectManager, FinishedObjectsAreDeletedInTheFrameTheyFinish)
{
    Log log;
    ObjectManager manager;
    // Two neighbours finish in the same frame, which would expose a walk that skips an element
    // after erasing one. The expected log also has every update come before the first deletion.
    manager.add(new FakeObject(log, "Particle", 0, 1));
    manager.add(new FakeObject(log, "Particle", 1, 1));
    manager.add(new FakeObject(log, "Player", 2));
    manager.update(0.1f);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"update Particle 0", "update Particle 1", "update Player 2",
                                                     "delete Particle 0", "delete Particle 1"}));
    EXPECT_EQ(manager.size(), 1u);
}

TEST(ObjectManager, EveryObjectHeldIsDeletedOnceByItsOwner)
{
    Log log;
    {
        ObjectManager manager;
        // Stepping and clearing an empty manager must do nothing, since the log is compared from
        // its very first entry further down.
        manager.update(0.1f);
        manager.clear();
        auto* first = new FakeObject(log, "Mine", 1);
        manager.add(first);
        manager.add(new FakeObject(log, "Mine", 2));
        manager.add(new FakeObject(log, "Mine", 3));
        // Removal by pointer deletes the object, so `first` dangles from here on.
        manager.remove(first);
        EXPECT_TRUE(manager.remove("Mine", 2));
        // This object lives on the stack, so a manager that deleted it without checking that it
        // holds it would corrupt memory. Its separate log keeps its own destruction out of the
        // entries compared here.
        Log strangers;
        FakeObject notHeld(strangers, "Mine", 9);
        manager.remove(&notHeld);
        EXPECT_EQ(log.entries, (std::vector<std::string>{"delete Mine 1", "delete Mine 2"}));
    }
    EXPECT_EQ(log.entries.back(), "delete Mine 3") << "the manager's destruction deletes what it still holds";
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST(ObjectManager, ACallBackFromInsideAnOperationIsRefusedAndReleasesTheLock)
{
    Log log;
    ObjectManager manager;
    manager.add(new FakeObject(log, "Player", 1));
    // The exception thrown by the inner call passes through the callback and out of the outer
    // operation.
    EXPECT_THROW(manager.apply("Player", 1, [&](IObject&) { manager.size(); }), std::logic_error);
    EXPECT_THROW(manager.forEach("Player", [&](IObject&) { manager.add(nullptr); }), std::logic_error);
    EXPECT_EQ(manager.size(), 1u) << "the lock was released on the way out";
}

TEST(ObjectManager, AnotherThreadWaitsWhileAnOperationRuns)
{
    Log log;
    ObjectManager manager;
    manager.add(new FakeObject(log, "Player", 1));
    std::atomic<bool> otherDone{false};
    // Declared outside the callback because a future from std::async waits for its task when
    // destroyed. Inside, it would wait for a thread that is itself waiting for the lock this
    // callback holds.
    std::future<void> other;
    bool doneWhileHeld = false;
    manager.apply("Player", 1, [&](IObject&) {
        other = std::async(std::launch::async, [&] {
            manager.size();
            otherDone = true;
        });
        // Give the other thread a fair chance to get through if the lock
        // did not hold it back.
        const auto until = std::chrono::steady_clock::now() + 200ms;
        // The loop ends early only if the other thread gets through, so a passing run spends the
        // full 200 ms here.
        while (std::chrono::steady_clock::now() < until && !otherDone)
            std::this_thread::yield();
        // Sampled while the operation still runs, because the other thread is free to finish as
        // soon as apply returns.
        doneWhileHeld = otherDone;
    });
    ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(doneWhileHeld);
    EXPECT_TRUE(otherDone);
}
}  // namespace
