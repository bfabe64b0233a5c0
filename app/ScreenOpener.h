#pragma once

#include <string>
#include <vector>

class GameManager;

// The match screens that --screen opens (the windows are the UI shell's shortcuts): each comes
// with the match state it frames. The game screen starts a level; the win and lose screens start
// one and then show their screen; the after-level screen is shown over the menu. "video" is the
// lose screen with the rewarded test video playing over it, "interstitial" the interstitial over
// the menu; both wait until their ad has loaded. "roulette-spin" opens the daily roulette and
// spins its free spin (to look at the wheel turning and paying). The shop opens on a tab through
// its main-screen button; "boxes" fills every box slot, "box-ads" and "box-reward" then tap the
// middle box, locked or run out; the mission screen with a claimable mission
// ("missions-claimable"), a claim ("missions-fade") or the claim that opens the chest.
class GameManager;

class ScreenOpener {
public:
    static std::vector<std::string> Names();
    static bool IsKnown(const std::string& name);
    // In the running world; false while the game scene's managers are not there yet.
    static bool Open(const std::string& name);

private:
    static void OpenMissions(GameManager& manager, const std::string& name);
    static void OpenShop(GameManager& manager, int tab);
    static void OpenBoxes(GameManager& manager, const std::string& name);
};
