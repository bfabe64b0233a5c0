#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/content/Schema.h"

namespace engine {

// How the local ad network behaves: how long loads take, how often they fill, what a failed one
// says, how long the test video runs and when an interstitial may be closed. A content record
// (Ads/Network), so designers and tests tune it without code.
struct AdNetworkSettings {
    static void Describe(Schema<AdNetworkSettings>& s);
    // The record a run reads at start-up; without it the game does not start.
    static constexpr const char* kRecord = "Ads/Network";

    float loadSecondsMin = 2.0f;  // real seconds from a load request to its answer
    float loadSecondsMax = 4.0f;
    int fillPercent = 85;  // share of loads that get an ad; the others fail with noFillMessage
    std::string noFillMessage = "No fill";
    float rewardedSeconds = 6.0f;              // the test video's length; the reward comes at its end
    float interstitialCloseSeconds = 3.0f;     // before the interstitial's close button appears
    glm::vec2 bannerSize{320.0f, 50.0f};       // density-independent units
    glm::vec2 leaderboardSize{728.0f, 90.0f};  // the wide banner of landscape devices
    float shortSideUnits = 360.0f;  // the window's short side in those units: pixels per unit follow
};

}  // namespace engine
