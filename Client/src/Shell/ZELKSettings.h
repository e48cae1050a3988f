#pragma once

#include <string>

#include "Curl/CurlZELKHelper.h"

class Config;

// Where the web account service is, from the optional keys "Scheme",
// "Host", "Port" and "CAFile" of korvane.cfg's [ZELK] section (the names the
// server's own [ZELK] section uses). A first start does not write them:
// without them the client speaks to the default endpoint. A value that
// cannot be used is logged and replaced by the default.
Network::Curl::ZELKEndpoint zelkEndpointFrom(const Config& config);

// The service's base address as a browser opens it: scheme://host:port.
std::string zelkBaseAddress(const Network::Curl::ZELKEndpoint& endpoint);
