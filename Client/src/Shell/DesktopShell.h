#pragma once

#include <string>

// Opens a web address with the desktop's default handler (xdg-open). Only
// http:// and https:// addresses are handed over; anything else is refused
// and logged. The address travels as one argument, never through a shell.
void openWithShell(const std::string& address);
