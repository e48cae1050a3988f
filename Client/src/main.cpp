#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>

#include "Logger/Logger.h"
#include "Shell/Application.h"

int main()
{
    Logger logger("client", "Korvane");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The program still says why it ended when start-up or the loop fails
    // (no display, no OpenGL, a resource that does not load).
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
