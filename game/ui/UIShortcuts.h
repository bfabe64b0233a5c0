#pragma once

#include <string>
#include <vector>

// Names by which a screen or window can be opened straight away (the command line's --screen,
// for screenshots and for trying a window out): the running scene's UI manager shows it.
class UIShortcuts {
public:
    // Every name, in a stable order.
    static std::vector<std::string> Names();
    static bool IsKnown(const std::string& name);
    // The screen it is opened over ("game" for the pause), empty when any will do.
    static std::string ScreenUnder(const std::string& name);
    // Shows it in the running world; false while there is no UI manager or no such object yet.
    // The pause is opened as its button does it over the game screen, stopping time.
    static bool Open(const std::string& name);
};
