#pragma once

#include <functional>
#include <list>
#include <mutex>

// Observer list of the web service interfaces. Observers attach and detach on
// their own thread while notifications run on the HTTP worker thread: the
// mutex is held for a whole notify pass, so once detach has returned the
// observer is never called again and its owner may destroy it at once.
// A callback must not attach or detach on the subject that is notifying it.
template <typename T>
class Subject
{
public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    virtual ~Subject() = default;

    void attach(T observer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.push_back(observer);
    }

    void detach(T observer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.remove(observer);
    }

    void notify(const std::function<void(T)>& callable)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (T observer : m_observers)
            callable(observer);
    }

private:
    std::mutex m_mutex;
    std::list<T> m_observers;
};
