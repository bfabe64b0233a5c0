#pragma once

#include <string>
#include <vector>

class GameManager;

// The match screens that --screen opens (the windows are the UI shell's shortcuts): each comes
// with the match state it frames. The game screen starts a level; the win and lose screens start
// one and then show their screen; the after-level screen is shown over the menu; the mission screen
// with a claimable mission, a claim or the chest.
class ScreenOpener {
public:
    static std::vector<std::string> Names();
    static bool IsKnown(const std::string& name);
    // In the running world; false while the game scene's managers are not there yet.
    static bool Open(const std::string& name);

private:
    static void OpenMissions(GameManager& manager, const std::string& name);
};
