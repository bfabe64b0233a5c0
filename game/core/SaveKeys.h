#pragma once

#include <string>
#include <string_view>

// Every key the game persists through SaveManager, with the kind stored, the value read when
// it is absent and the class that owns it. Bool keys are stored as integers 1/0 and always
// read through the bool reader. {tabPrefix}, {index}, {id}, {slot} and {missionId} are plain
// decimal integers or the given text. A stored value of another kind reads as the default.
//
// clang-format off
//
// | key                       | kind    | when absent                           | owner                  |
// |---------------------------|---------|---------------------------------------|------------------------|
// | Level                     | integer | 0 (a negative value reads as 0 too)   | GameManager            |
// | TutorialComplete          | bool    | false                                 | GameManager (write),   |
// |                           |         |                                       | TutorialManager        |
// | IconNew                   | bool    | false                                 | match screens          |
// | Money                     | integer | MoneyManager.startMoney (HasKey);     | MoneyManager           |
// |                           |         | below zero: 0, rewritten              |                        |
// | Shop{tabPrefix}{index}    | bool    | false (index 0 owned)                 | ShopManager            |
// | IndexSelected{tabPrefix}  | integer | 0 (an index out of the group: 0)      | ShopManager            |
// | Item{tabPrefix}Ads{index} | integer | the item's cost (outside 0..cost:     | shop screen            |
// |                           |         | the nearest)                          |                        |
// | FirstPlay                 | bool    | true                                  | start reward           |
// | NumberDayReward           | integer | -1                                    | start reward           |
// | Box{id}                   | bool    | false                                 | BoxesManager           |
// | Box{id}UnlockAt           | string  | from the two keys below, else now     | Box                    |
// |                           |         | (UTC seconds, decimal; at most one    |                        |
// |                           |         | cooldown ahead: further is capped)    |                        |
// | Box{id}Timer              | float   | 0 (older saves: read once, then       | Box                    |
// | Box{id}LastTime           | string  | the current local time; replaced by   | Box                    |
// |                           |         | Box{id}UnlockAt)                      |                        |
// | CountCompleteMissions     | integer | 0 (kept in 0..threshold-1: the chest  | MissionsManager        |
// |                           |         | is taken with the claim that fills it)|                        |
// | Mission{slot}             | string  | "" (Mission0 tested by HasKey; a      | MissionsManager        |
// |                           |         | duplicate or unknown id: drawn anew)  |                        |
// | MissionValue{missionId}   | float   | 0 (outside 0..target: the nearest)    | MissionsManager        |
// | a mission's saveKey       | integer | never read                            | MissionsManager        |
// | Nick                      | string  | the name window's defaultNick         | name window            |
// | Shadow                    | integer | 1                                     | settings window        |
// | Sound                     | integer | 1                                     | SoundManager           |
// | Music                     | integer | 1                                     | SoundManager           |
// | Vibrate                   | integer | 1                                     | VibrateManager         |
// | RateUs                    | bool    | false                                 | RateManager            |
// | RateWaitsForWin           | bool    | false (set by a loss the prompt fell  | RateManager            |
// |                           |         | due on, deleted by the next win)      |                        |
// | RenderQuality             | integer | 0 (the best; out of range: nearest)   | windowed app           |
//
// clang-format on
namespace SaveKeys {

inline constexpr const char* kLevel = "Level";
inline constexpr const char* kTutorialComplete = "TutorialComplete";
inline constexpr const char* kIconNew = "IconNew";
inline constexpr const char* kMoney = "Money";
inline constexpr const char* kFirstPlay = "FirstPlay";
inline constexpr const char* kNumberDayReward = "NumberDayReward";
inline constexpr const char* kCountCompleteMissions = "CountCompleteMissions";
inline constexpr const char* kNick = "Nick";
inline constexpr const char* kShadow = "Shadow";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kVibrate = "Vibrate";
inline constexpr const char* kRateUs = "RateUs";
inline constexpr const char* kRateWaitsForWin = "RateWaitsForWin";
inline constexpr const char* kRenderQuality = "RenderQuality";

inline std::string ShopItem(std::string_view tabPrefix, int index) {
    return "Shop" + std::string(tabPrefix) + std::to_string(index);
}
inline std::string IndexSelected(std::string_view tabPrefix) {
    return "IndexSelected" + std::string(tabPrefix);
}
inline std::string ItemAds(std::string_view tabPrefix, int index) {
    return "Item" + std::string(tabPrefix) + "Ads" + std::to_string(index);
}
inline std::string Box(int id) {
    return "Box" + std::to_string(id);
}
inline std::string BoxTimer(int id) {
    return "Box" + std::to_string(id) + "Timer";
}
inline std::string BoxLastTime(int id) {
    return "Box" + std::to_string(id) + "LastTime";
}
inline std::string BoxUnlockAt(int id) {
    return "Box" + std::to_string(id) + "UnlockAt";
}
inline std::string Mission(int slot) {
    return "Mission" + std::to_string(slot);
}
inline std::string MissionValue(const std::string& missionId) {
    return "MissionValue" + missionId;
}

}  // namespace SaveKeys
