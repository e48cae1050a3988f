#pragma once

#include <map>
#include <string>
#include <vector>

#include "Shell/AState.h"

namespace CEGUI
{
class Window;
}

// A screen over a test layout: the focus order and default buttons a real
// screen would set up in its constructor, and a count of the activations
// (clicks, double clicks, accepted selections) each named widget received.
class TestScreen : public AState
{
public:
    TestScreen(StateManager* stateManager, Application* application, const std::string& layoutFile,
               const std::vector<std::string>& focusOrder = {});

    // A widget of the layout by its path below the root.
    CEGUI::Window* widget(const std::string& path) const;

    std::map<std::string, int> activations;

private:
    void countActivations(CEGUI::Window* window);
};
