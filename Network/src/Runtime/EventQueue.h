#pragma once

#include <deque>
#include <mutex>

class IEvent;
class IGameLogic;
class LobbyEventHandler;

// Locked first-in-first-out queue of events between the network thread
// (producer) and the main thread (consumer). The queue owns what it holds;
// destroying it deletes the events still queued without delivering them.
class EventQueue
{
public:
    EventQueue() = default;
    ~EventQueue();

    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Appends at the back; the queue takes ownership. A null event is ignored.
    void push(IEvent* event);
    bool empty();
    // Removes the front event and hands it to the caller (null when empty).
    IEvent* pop();

    // Delivers and deletes events until the queue is empty, also those pushed
    // while the drain runs. The lock is never held during delivery.
    void drainDispatch(LobbyEventHandler& handler);
    void drainApply(IGameLogic* logic);

private:
    std::mutex _mutex;
    std::deque<IEvent*> _events;
};
