#pragma once

#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {
class ContentLibrary;
}

// Everything `--validate` checks: every content file the library can load, and then what the game
// asks of its content by name: the start-up scene and the scene it loads, every tower layout the
// level formulas can reach (each enemy layout with a tower to knock down, or the sublevel could
// never be won), their gate settings, the goalkeepers those name, the autopilot's default skill and
// the ad network's settings.
class ContentAudit {
public:
    // The scene a run starts with unless told otherwise.
    static constexpr const char* kStartScene = "Loading";

    // Every error found, in the order found; the library's error log gets them too.
    static std::vector<engine::ContentError> Run(engine::ContentLibrary& library);

    // The by-name checks alone, from the scene a run starts with: what a run is about to play
    // (a start-up that skips the loading screen is checked from the scene it names).
    static std::vector<engine::ContentError> RunForStart(engine::ContentLibrary& library,
                                                         const std::string& startScene);
};
