#include "StandIn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace
{

// Starts args[0] by its path, without a PATH search, and sends its stdout to stdoutFd unless that
// is negative. The argv pointers borrow from args, which outlives the call. The caller owns the
// returned pid and has to wait for it.
pid_t spawn(const std::vector<std::string>& args, int stdoutFd)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        // The copy made by dup2 doesn't inherit close-on-exec, so the child keeps its stdout
        // although the pipe was opened with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, stdoutFd);
    }
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and not -1.
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

// libcurl may deliver a reply in several pieces, so this appends. Returning anything but the full
// byte count would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Builds a flat object, strings first, with the writer doing the escaping. Numbers are written as
// doubles, so a status of 200 goes out as 200.0.
std::string json(std::initializer_list<std::pair<const char*, std::string>> strings,
                 std::initializer_list<std::pair<const char*, double>> numbers = {})
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [k, v] : strings) {
        writer.Key(k);
        writer.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    for (const auto& [k, v] : numbers) {
        writer.Key(k);
        writer.Double(v);
    }
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

std::string StandIn::certDir()
{
    static std::once_flag once;
    // The process id in the path keeps test programs that run at the same time out of each other's
    // certificates.
    static std::string dir = std::string(KORVANE_TEST_CERT_DIR) + "/" + std::to_string(getpid());
    // If the script fails, the exception leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        pid_t pid = spawn({"/bin/sh", KORVANE_CERT_SCRIPT, dir}, -1);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("test certificates could not be made");
    });
    return dir;
}

// Binding with port 0 makes the system choose a free port, and getsockname reads back which. The
// socket never listens and is closed again, so connections to that port are refused as long as
// nobody else takes it.
uint16_t StandIn::closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

StandIn::StandIn(Tls tls) : m_tls(tls)
{
    std::vector<std::string> args = {KORVANE_PYTHON3, KORVANE_STANDIN_SCRIPT, "--port", "0", "--quiet", "--exit-with-parent"};
    if (tls != Tls::None) {
        std::string dir = certDir();
        std::string name = tls == Tls::TestCA ? "server" : tls == Tls::SelfSigned ? "self" : "other";
        args.insert(args.end(), {"--cert", dir + "/" + name + ".pem", "--key", dir + "/" + name + ".key"});
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of other programs the test starts later.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = spawn(args, fds[1]);
    // Our copy of the write end must go before reading: while it is open, fgets would never see
    // the end of the pipe if the child died without printing.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[256] = {};
    bool got = fgets(line, sizeof(line), out) != nullptr;
    fclose(out);
    // The port follows the last colon, as a URL has others before it. From a line ending in
    // ":40123" atoi reads 40123 and stops at the line break.
    const char* colon = got ? strrchr(line, ':') : nullptr;
    if (!colon)
        throw std::runtime_error("the stand-in did not start");
    m_port = static_cast<uint16_t>(atoi(colon + 1));
}

StandIn::~StandIn()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Waiting reaps the child, so no zombie is left behind.
        waitpid(m_pid, nullptr, 0);
    }
}

Network::Curl::ZELKEndpoint StandIn::endpoint(float requestTimeout) const
{
    Network::Curl::ZELKEndpoint endpoint;
    endpoint.scheme = m_tls == Tls::None ? "http" : "https";
    endpoint.host = "127.0.0.1";
    endpoint.port = m_port;
    // OtherName gets the same CA file as TestCA, while a SelfSigned endpoint carries none.
    if (m_tls == Tls::TestCA || m_tls == Tls::OtherName)
        endpoint.caFile = certDir() + "/ca.pem";
    endpoint.requestTimeout = requestTimeout;
    return endpoint;
}

int StandIn::control(const std::string& method, const std::string& path, const std::string& body,
                     std::string* reply)
{
    std::string scheme = m_tls == Tls::None ? "http" : "https";
    std::string url = scheme + "://127.0.0.1:" + std::to_string(m_port) + "/_standin/" + path;
    std::string received;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty string switches proxies off, even those set in the environment, so loopback calls
    // stay local.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Control has to work in every Tls mode, including those whose certificate a checking client
    // would refuse.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);  // control calls only
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
        // libcurl keeps only the pointer, so body has to live until the transfer is done. The
        // method set above still decides the verb.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Only a failed transfer throws; an HTTP error such as 404 is handed back as the return value.
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("stand-in control call failed: ") + curl_easy_strerror(rc));
    if (reply)
        *reply = received;
    return static_cast<int>(status);
}

void StandIn::addAccount(const std::string& login, const std::string& password)
{
    control("POST", "accounts", json({{"login", login}, {"password", password}}));
}

void StandIn::script(const std::string& call, int status, const std::string& body, int times, int pad)
{
    control("POST", "script",
            json({{"call", call}, {"body", body}}, {{"status", status}, {"times", times}, {"pad", pad}}));
}

void StandIn::scriptMode(const std::string& call, const std::string& mode, double delay, int times)
{
    control("POST", "script", json({{"call", call}, {"mode", mode}}, {{"delay", delay}, {"times", times}}));
}

void StandIn::clearScripts()
{
    control("DELETE", "script", "");
}

std::string StandIn::requests()
{
    std::string reply;
    control("GET", "requests", "", &reply);
    return reply;
}

void StandIn::clearRequests()
{
    control("DELETE", "requests", "");
}

std::string StandIn::servers()
{
    std::string reply;
    control("GET", "servers", "", &reply);
    return reply;
}
