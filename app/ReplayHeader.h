#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/LaunchOptions.h"
#include "engine/platform/ReplayFile.h"

namespace engine {
class SaveStore;
}

// The head of a replay: what a run started from, so that playing its frames again gives the same
// run. Move kGameVersion on with every change to how the game plays: a replay recorded by another
// version is refused rather than played into a different game.
namespace ReplayHeader {

inline constexpr const char* kGameVersion = "0.27.0";

// What the run read from the machine before its first frame.
struct StartFacts {
    uint64_t seed = 0;
    std::string contentDigest;
    std::string language;         // as resolved from --lang or the locale
    std::string operatingSystem;  // the device's description the game reads
    engine::WallTime wallTime;    // the wall clock at start
    bool windowed = false;
};

nlohmann::json Make(const LaunchOptions& options, const StartFacts& facts, const engine::SaveStore& store);

// Why this replay cannot be played with this game and content (which of format, game version or
// content digest differs); empty when it can.
std::string Refusal(const nlohmann::json& header, const std::string& contentDigest);

// The recorded run's flags and start facts into `options` and `facts`; false (with `error`) for a
// header that lacks one.
bool Apply(const nlohmann::json& header, LaunchOptions& options, StartFacts& facts, std::string& error);

// The recorded start store's rows into `store`.
void RestoreStore(const nlohmann::json& header, engine::SaveStore& store);

}  // namespace ReplayHeader
