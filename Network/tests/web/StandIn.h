#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

#include "Curl/CurlZELKHelper.h"

// A running stand-in of the web account service on loopback, for tests.
class StandIn
{
public:
    enum class Tls { None, TestCA, SelfSigned, OtherName };

    explicit StandIn(Tls tls = Tls::None);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    uint16_t port() const { return m_port; }
    // An endpoint for our web clients; with Tls::TestCA it carries the CA file.
    Network::Curl::ZELKEndpoint endpoint(float requestTimeout = 15.0f) const;

    void addAccount(const std::string& login, const std::string& password);
    // The next `times` requests of `call` ("users/login", ...) get this reply,
    // its body followed by `pad` spaces.
    void script(const std::string& call, int status, const std::string& body, int times = 1, int pad = 0);
    // mode "noanswer", "close", or "reply" with only a delay before the real answer.
    void scriptMode(const std::string& call, const std::string& mode, double delay = 0.0, int times = 1);
    void clearScripts();
    // Requests received so far (JSON array of {method, path, headers, body}).
    std::string requests();
    void clearRequests();
    std::string servers();

    // The folder with ca.pem, server.pem/key and self.pem/key, made once per process.
    static std::string certDir();
    // A loopback port nobody listens on.
    static uint16_t closedPort();

    // Blocking request to the stand-in's control interface; returns the status.
    int control(const std::string& method, const std::string& path, const std::string& body,
                std::string* reply = nullptr);

private:
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    Tls m_tls;
};
