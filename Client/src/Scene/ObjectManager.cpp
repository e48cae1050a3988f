/*
 * Keeps the scene objects in one list, in the order they were added, behind a mutex that each
 * public operation takes through Lock. Lock also records the holding thread, which lets a nested
 * call throw instead of waiting for itself. The private lookups take no lock and rely on their
 * caller holding it.
 */
#include "ObjectManager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "IObject.h"
#include "Logger/Logger.h"

ObjectManager::Lock::Lock(ObjectManager& manager) : manager(manager)
{
    // Read before the mutex is held, yet reliable: only this thread can have stored its own id, so
    // another holder never matches.
    if (manager.owner.load() == std::this_thread::get_id())
    {
        Logger::instance().error("ERROR: The object manager was called back from inside one of its operations");
        throw std::logic_error("ObjectManager re-entered from one of its own operations");
    }
    manager.mutex.lock();
    manager.owner.store(std::this_thread::get_id());
}

ObjectManager::Lock::~Lock()
{
    // Cleared before the unlock; afterwards it could wipe the id the next holder has just stored.
    manager.owner.store(std::thread::id());
    manager.mutex.unlock();
}

ObjectManager::ObjectManager() = default;

ObjectManager::~ObjectManager()
{
    clear();
}

void ObjectManager::add(IObject* object)
{
    Lock lock(*this);
    objects.push_back(object);
}

void ObjectManager::remove(IObject* object)
{
    Lock lock(*this);
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end())
        return;
    delete *found;
    objects.erase(found);
}

bool ObjectManager::remove(const std::string& type, unsigned id)
{
    Lock lock(*this);
    auto found = find(type, id);
    if (found == objects.end())
    {
        reportMissing(type, id);
        return false;
    }
    delete *found;
    objects.erase(found);
    return true;
}

void ObjectManager::clear()
{
    Lock lock(*this);
    for (IObject* object : objects)
        delete object;
    objects.clear();
}

void ObjectManager::update(float dt)
{
    Lock lock(*this);
    // Collected first, because erasing inside the loop would invalidate its iterators.
    std::vector<IObject*> finished;
    for (IObject* object : objects)
    {
        // If an update throws, Lock still frees the mutex, but the objects after it miss this
        // frame and those already finished stay in the list.
        if (!object->update(dt))
            finished.push_back(object);
    }
    for (IObject* object : finished)
    {
        objects.erase(std::find(objects.begin(), objects.end(), object));
        delete object;
    }
}

void ObjectManager::forEach(const std::string& type, const Operation& operation)
{
    Lock lock(*this);
    for (IObject* object : objects)
    {
        if (object->getType() == type)
            operation(*object);
    }
}

bool ObjectManager::apply(const std::string& type, unsigned id, const Operation& operation)
{
    Lock lock(*this);
    auto found = find(type, id);
    if (found == objects.end())
    {
        reportMissing(type, id);
        return false;
    }
    operation(**found);
    return true;
}

std::size_t ObjectManager::size()
{
    // Locks too, so asking for the size from inside an Operation throws.
    Lock lock(*this);
    return objects.size();
}

std::size_t ObjectManager::count(const std::string& type)
{
    Lock lock(*this);
    return static_cast<std::size_t>(
        std::count_if(objects.begin(), objects.end(), [&](IObject* object) { return object->getType() == type; }));
}

std::deque<IObject*>::iterator ObjectManager::find(const std::string& type, unsigned id)
{
    return std::find_if(objects.begin(), objects.end(), [&](IObject* object) {
        // Ids are compared as unsigned, so an object with id -1 is found under 4294967295.
        return static_cast<unsigned>(object->getId()) == id && object->getType() == type;
    });
}

void ObjectManager::reportMissing(const std::string& type, unsigned id)
{
    Logger::instance().error("ERROR: Trying to apply a function on a null object ({} {})", type, id);
}
