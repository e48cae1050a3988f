#include "ZELKSettings.h"

#include <fstream>

#include "Config.h"
#include "Logger/Logger.h"
#include "PortText.h"

namespace
{
const char* const Section = "ZELK";

// A hand-edited value in a log line: bounded, and only printable ASCII.
std::string forLog(const std::string& value)
{
    std::string out;
    for (char c : value.substr(0, 64))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return value.size() > 64 ? out + "..." : out;
}
}  // namespace

Network::Curl::ZELKEndpoint zelkEndpointFrom(const Config& config)
{
    Network::Curl::ZELKEndpoint endpoint;
    const std::string scheme = config.get(Section, "Scheme");
    if (scheme == "http" || scheme == "https")
        endpoint.scheme = scheme;
    else if (!scheme.empty())
        Logger::instance().error("korvane.cfg: ZELK/Scheme \"{}\" is neither https nor http: using {}",
                                 forLog(scheme), endpoint.scheme);

    const std::string host = config.get(Section, "Host");
    // A host name with blanks or controls would change the address it is put in.
    if (!host.empty() && host.find_first_of(" \t\r\n/?#@") == std::string::npos)
        endpoint.host = host;
    else if (!host.empty())
        Logger::instance().error("korvane.cfg: ZELK/Host \"{}\" is not a host name: using {}", forLog(host),
                                 endpoint.host);

    const std::string port = config.get(Section, "Port");
    if (std::optional<uint16_t> value = parsePort(port))
        endpoint.port = *value;
    else if (!port.empty())
        Logger::instance().error("korvane.cfg: ZELK/Port \"{}\" is not a port number: using the scheme's default",
                                 forLog(port));

    endpoint.caFile = config.get(Section, "CAFile");
    // Kept even when unreadable: HTTPS then fails rather than trusting another store.
    if (!endpoint.caFile.empty() && !std::ifstream(endpoint.caFile))
        Logger::instance().error("korvane.cfg: ZELK/CAFile \"{}\" cannot be read: HTTPS requests will fail",
                                 forLog(endpoint.caFile));
    return endpoint;
}

std::string zelkBaseAddress(const Network::Curl::ZELKEndpoint& endpoint)
{
    return endpoint.scheme + "://" + endpoint.host + ":" + std::to_string(endpoint.effectivePort());
}
