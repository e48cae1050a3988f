#pragma once

#include <string>

#include "Web/IZELKClient.h"

// What a screen shows for a failed web request: the web client's error
// text, or "Unknown error" when it has none, since the screens tell a
// failure from an answer by a text that is not empty.
inline std::string webFailureText(const Network::IZELKClient& client)
{
    std::string text = client.lastError();
    return text.empty() ? "Unknown error" : text;
}
