#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>

#include "Logger/Logger.h"
#include "Shell/Application.h"

namespace
{
// The program still says why it ended when start-up or the loop fails
// (no display, no OpenGL, a resource that does not load).
int runGame()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    try
    {
        Application application;
        application.run();
    }
    catch (const std::exception& e)
    {
        Logger::instance().error("Fatal error: {}", e.what());
        std::cerr << "korvane: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
}  // namespace

int main()
{
    try
    {
        Logger logger("client", "Korvane");
        return runGame();
    }
    catch (const std::exception& e)
    {
        // The per-user folder cannot be found or made: there is no log to write to.
        std::cerr << "korvane: " << e.what() << std::endl;
        return 1;
    }
}
