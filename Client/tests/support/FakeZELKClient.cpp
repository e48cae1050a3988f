/*
 * Keeps a web account in memory: requests are only recorded, and answers are whatever a test
 * stored through the setters. One mutex guards the strings and the lists here, and the getters
 * copy under it, so a caller's result stays unchanged when a later setter runs.
 */
#include "FakeZELKClient.h"

void FakeZELKClient::login(const std::string& login, const std::string&)
{
    // Token and error stay as they were; the test decides the outcome with setToken or
    // setLastError.
    std::lock_guard<std::mutex> lock(_mutex);
    _loginName = login;
    ++logins;
}

void FakeZELKClient::generateToken(const std::string& serverId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    tokenRequests.push_back(serverId);
}

std::string FakeZELKClient::lastError() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastError;
}

std::string FakeZELKClient::token() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _token;
}

std::string FakeZELKClient::loginName() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _loginName;
}

std::vector<Network::ServerListEntry> FakeZELKClient::serverList() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _serverList;
}

void FakeZELKClient::setToken(const std::string& value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _token = value;
}

void FakeZELKClient::setLastError(const std::string& value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _lastError = value;
}

void FakeZELKClient::setServerList(const std::vector<Network::ServerListEntry>& value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _serverList = value;
}
