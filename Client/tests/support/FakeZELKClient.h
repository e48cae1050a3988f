#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Web/IZELKClient.h"

// A web account client that sends nothing: it counts the requests made of it
// and answers with what the test set, so screens can be driven without the
// service.
class FakeZELKClient : public Network::IZELKClient
{
public:
    void login(const std::string& login, const std::string& password) override;
    void ping() override { ++pings; }
    void logout() override {}
    void subscribe(const std::string&) override {}
    void requestServerList() override { ++serverListRequests; }
    void generateToken(const std::string& serverId) override;

    std::string lastError() const override;
    std::string token() const override;
    std::string loginName() const override;
    std::vector<Network::ServerListEntry> serverList() const override;
    bool hasConnectionProblem() const override { return connectionProblem; }

    void setToken(const std::string& value);
    void setLastError(const std::string& value);
    void setServerList(const std::vector<Network::ServerListEntry>& value);

    std::atomic<int> pings{0};
    std::atomic<int> serverListRequests{0};
    std::atomic<int> logins{0};
    std::atomic<bool> connectionProblem{false};
    std::vector<std::string> tokenRequests;  // server ids

private:
    mutable std::mutex _mutex;
    std::string _token;
    std::string _loginName;
    std::string _lastError;
    std::vector<Network::ServerListEntry> _serverList;
};
