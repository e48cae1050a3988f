// Milliseconds per frame of the multiplayer menu showing a server list of
// a few dozen and of thousands of entries: the frame that fills the list
// is the maximum, the others are the list being drawn.
#include "FakeZELKClient.h"
#include "FrameBench.h"
#include "Shell/Application.h"
#include "Shell/StateManager.h"

namespace
{
FrameBench::Measure listOf(int count)
{
    return [count](Application& application) {
        auto* zelk = new FakeZELKClient;
        StateManager stateManager(&application, zelk);
        application.registerScreens(stateManager);
        zelk->login("bench", "");
        StateParams none;
        stateManager.changeState(stateManager.getState("MultiMenuScreen"), none);
        for (int i = 0; i < 60; ++i)  // warm-up; the first frame asks for the list
            stateManager.runOnce();
        std::vector<Network::ServerListEntry> entries(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            Network::ServerListEntry& e = entries[static_cast<size_t>(i)];
            e.id = std::to_string(i);
            e.name = "Server " + std::to_string(i);
            e.description = "A race server somewhere, number " + std::to_string(i);
            e.address = "192.0.2.1";
            e.port = 7000 + i % 1000;
            e.playersMax = 8;
        }
        zelk->setServerList(entries);
        zelk->notify([zelk](Network::IZELKClientObserver* observer) { observer->onServerList(zelk, true); });
        return FrameBench::timeFrames(300, [&] { stateManager.runOnce(); });
    };
}
}  // namespace

int main(int argc, char** argv)
{
    return FrameBench::run(argc, argv,
                           {{"server list of 30, 800x600", 800, 600, listOf(30)},
                            {"server list of 3000, 800x600", 800, 600, listOf(3000)}});
}
