#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Fixed set of workers running queued tasks in the order they were queued.
class ThreadPool
{
public:
    explicit ThreadPool(unsigned threadCount);
    // Stops and joins the workers; tasks still queued are not run.
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void enqueue(std::function<void()> task);
    // Blocks until nothing is queued and every worker is idle.
    void waitAll();

private:
    void workerLoop();

    std::atomic<bool> stop;
    std::vector<std::thread> workers;
    unsigned threadCount;
    std::atomic<unsigned> idleCount;
    // Workers wait on wakeUp, waitAll on allIdle: a notify meant for one
    // can never be swallowed by the other.
    std::condition_variable wakeUp;
    std::condition_variable allIdle;
    std::mutex queueMutex;
    std::deque<std::function<void()>> tasks;
};
