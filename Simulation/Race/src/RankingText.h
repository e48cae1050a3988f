#pragma once

#include <functional>
#include <string>

#include "IGameLogic.h"

// A ranking as one line of text, "1. name (#id), 2. ...": what the server
// and each client log when a race is over, so the accounts can be compared.
// Every name goes through `nameText` first (names come from other hosts and
// must not forge or split a log line).
std::string rankingText(const IGameLogic::Ranking& ranking,
                        const std::function<std::string(const std::string&)>& nameText);
