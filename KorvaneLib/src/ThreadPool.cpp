/*
 * Runs queued tasks on a fixed set of threads. enqueue appends and wakes a worker, which takes the
 * front task, runs it unlocked, then counts itself idle and signals waitAll. One mutex covers the
 * queue and the changes both waits depend on.
 */
#include "ThreadPool.h"

#include <exception>
#include <iostream>

ThreadPool::ThreadPool(unsigned threadCount) : stop(false), threadCount(threadCount), idleCount(threadCount)
{
    workers.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        workers.emplace_back(&ThreadPool::workerLoop, this);
}

ThreadPool::~ThreadPool()
{
    {
        // Set under the lock, so a worker about to sleep cannot miss the wake-up and block join
        // forever.
        std::lock_guard<std::mutex> lock(queueMutex);
        stop = true;
    }
    wakeUp.notify_all();
    allIdle.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void ThreadPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        tasks.push_back(std::move(task));
    }
    wakeUp.notify_one();
}

void ThreadPool::waitAll()
{
    std::unique_lock<std::mutex> lock(queueMutex);
    // A task must not call this: its own worker is never idle meanwhile.
    allIdle.wait(lock, [this] { return tasks.empty() && idleCount == threadCount; });
}

void ThreadPool::workerLoop()
{
    while (!stop)
    {
        std::unique_lock<std::mutex> lock(queueMutex);
        if (tasks.empty())
        {
            wakeUp.wait(lock, [this] { return stop || !tasks.empty(); });
            continue;
        }
        // Shares the lock with the pop, so waitAll never sees an empty queue and full idle count
        // while a task is in hand.
        --idleCount;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();

        try
        {
            task();
        }
        catch (const std::exception& e)
        {
            // Keep the pool usable: the worker goes back to idle either way.
            std::cerr << "ThreadPool: task failed: " << e.what() << std::endl;
        }
        catch (...)
        {
            std::cerr << "ThreadPool: task failed" << std::endl;
        }

        lock.lock();
        ++idleCount;
        lock.unlock();
        allIdle.notify_all();
    }
}
