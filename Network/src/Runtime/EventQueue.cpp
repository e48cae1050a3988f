#include "Runtime/EventQueue.h"

#include <memory>

#include "Runtime/IEvent.h"

EventQueue::~EventQueue()
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (IEvent* event : _events)
        delete event;
    _events.clear();
}

void EventQueue::push(IEvent* event)
{
    if (!event)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(event);
}

bool EventQueue::empty()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _events.empty();
}

IEvent* EventQueue::pop()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_events.empty())
        return nullptr;
    IEvent* event = _events.front();
    _events.pop_front();
    return event;
}

void EventQueue::drainDispatch(LobbyEventHandler& handler)
{
    // pop() takes the lock for itself only: a handler may push, and events
    // the network thread adds meanwhile are handled by this same drain.
    while (!empty()) {
        std::unique_ptr<IEvent> event(pop());
        if (event)
            event->dispatch(handler);
    }
}

void EventQueue::drainApply(IGameLogic* logic)
{
    while (!empty()) {
        std::unique_ptr<IEvent> event(pop());
        if (event)
            event->apply(logic);
    }
}
