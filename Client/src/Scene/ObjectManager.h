#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class IObject;

// Owner of every scene object of a race, addressed by kind name and id.
// Every operation holds the mutex for its whole run, calls into the objects
// and the callables included. The mutex is not recursive: an object's
// update or a callable must never call back into the same manager (a
// re-entry is refused with std::logic_error rather than left to hang).
class ObjectManager
{
public:
    using Operation = std::function<void(IObject&)>;

    ObjectManager();
    virtual ~ObjectManager();

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Takes ownership; no check for null or duplicates.
    void add(IObject* object);
    // Deletes the object when it is held; otherwise nothing.
    void remove(IObject* object);
    // Deletes the first object of that kind and id; false (logged) when
    // there is none.
    bool remove(const std::string& type, unsigned id);
    void clear();
    // Updates every object, then deletes those whose update returned false.
    void update(float dt);
    void forEach(const std::string& type, const Operation& operation);
    // Calls the operation on the first object of that kind and id; false
    // (logged) when there is none, as for an event about an object that
    // has already left the scene.
    bool apply(const std::string& type, unsigned id, const Operation& operation);

    std::size_t size();
    std::size_t count(const std::string& type);

private:
    // Locks the mutex for one operation, refusing a re-entry from the
    // thread that already holds it.
    class Lock
    {
    public:
        explicit Lock(ObjectManager& manager);
        ~Lock();

    private:
        ObjectManager& manager;
    };

    std::deque<IObject*>::iterator find(const std::string& type, unsigned id);
    static void reportMissing(const std::string& type, unsigned id);

    std::mutex mutex;
    std::deque<IObject*> objects;
    std::atomic<std::thread::id> owner;
};
