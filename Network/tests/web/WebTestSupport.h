/*
 * Collects the observer callbacks of the ZELK client and server, so a test can wait for an
 * asynchronous result and then check it, and reads back the log of the test process. Every
 * callback goes through add, which appends a Call and wakes the waiting test. Writers and readers
 * share one mutex, so the thread that calls back and the test thread can use the same Recorder.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Utils.h"
#include "Web/IZELKClient.h"
#include "Web/IZELKServer.h"

namespace WebTestSupport
{
// One log per test process: ctest runs the cases of a binary side by side.
inline const std::string& loggerName()
{
    static const std::string name = "webtest-" + std::to_string(getpid());
    return name;
}
inline const char* const appFolder = "KorvaneWebTest";

// Reads the whole file anew; one that cannot be opened gives an empty text.
inline std::string logText()
{
    std::ifstream in(userDataPath(loggerName() + ".log", appFolder));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One observer callback as it arrived.
struct Call
{
    std::string what;
    bool ok = false;
    std::string text;   // join token or login
    std::string error;  // the interface's lastError at the time of the call
};

// Records every callback; tests wait for the n-th one.
class Recorder : public Network::IZELKClientObserver, public Network::IZELKServerObserver
{
public:
    // The error text is taken inside the callback, because a later request may change it before
    // the test looks.
    void onLogin(Network::IZELKClient* c, bool ok) override { add({"login", ok, "", c->lastError()}); }
    void onPing(Network::IZELKClient* c, bool ok) override { add({"ping", ok, "", c->lastError()}); }
    void onLogout(Network::IZELKClient* c, bool ok) override { add({"logout", ok, "", c->lastError()}); }
    void onServerList(Network::IZELKClient* c, bool ok) override { add({"list", ok, "", c->lastError()}); }
    void onToken(Network::IZELKClient* c, bool ok, const std::string& t) override
    {
        add({"token", ok, t, c->lastError()});
    }
    void onSubscribe(Network::IZELKClient* c, bool ok) override { add({"subscribe", ok, "", c->lastError()}); }

    void onRegister(Network::IZELKServer* s, bool ok) override { add({"register", ok, "", s->lastError()}); }
    // Recorded under another name than the client's ping, since one Recorder can observe both.
    void onPing(Network::IZELKServer* s, bool ok) override { add({"serverping", ok, "", s->lastError()}); }
    void onUnregister(Network::IZELKServer* s, bool ok) override { add({"unregister", ok, "", s->lastError()}); }
    void onCheckToken(Network::IZELKServer* s, bool ok, const std::string& login) override
    {
        add({"check", ok, login, s->lastError()});
    }

    // Waits until at least n calls arrived; false on time-out.
    bool waitFor(size_t n, double seconds = 20.0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested before sleeping, so calls that came earlier count too.
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_calls.size() >= n; });
    }
    // Returns a copy, since a later callback may move the vector's elements. Throws
    // std::out_of_range for a call not yet recorded.
    Call at(size_t i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.at(i);
    }
    // Needs at least one recorded call, so wait first.
    Call last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.back();
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.size();
    }

private:
    void add(Call call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};
}  // namespace WebTestSupport
