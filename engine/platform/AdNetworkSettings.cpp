/*
 * Pairs the text key of each setting with its member pointer, so the schema can reach the struct
 * field by field under the same names. A setting added to the struct needs its own line here
 * before the schema knows it.
 */
#include "engine/platform/AdNetworkSettings.h"

namespace engine {

void AdNetworkSettings::Describe(Schema<AdNetworkSettings>& s) {
    s.Field("loadSecondsMin", &AdNetworkSettings::loadSecondsMin);
    s.Field("loadSecondsMax", &AdNetworkSettings::loadSecondsMax);
    s.Field("fillPercent", &AdNetworkSettings::fillPercent);
    s.Field("noFillMessage", &AdNetworkSettings::noFillMessage);
    s.Field("rewardedSeconds", &AdNetworkSettings::rewardedSeconds);
    s.Field("interstitialCloseSeconds", &AdNetworkSettings::interstitialCloseSeconds);
    s.Field("bannerSize", &AdNetworkSettings::bannerSize);
    s.Field("leaderboardSize", &AdNetworkSettings::leaderboardSize);
    s.Field("shortSideUnits", &AdNetworkSettings::shortSideUnits);
}

}  // namespace engine
