#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Everything the command line can set.
struct LaunchOptions {
    bool headless = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::filesystem::path savePath;     // empty: the data folder's save.db
    std::filesystem::path contentPath;  // empty: the project's content folder
    std::string scene = "Loading";
    std::string language;
    std::optional<int> frames;
    std::optional<double> seconds;
    double frameTime = 1.0 / 60.0;  // virtual clock step in headless runs
    bool frameTimeGiven = false;    // --frame-time: windowed runs step by it too
    bool trace = false;
    std::filesystem::path tracePath;  // empty: standard output
    int width = 540;
    int height = 960;
    bool validateOnly = false;
    std::filesystem::path iconsFolder;     // --render-icons: write the shop icons there and exit
    std::filesystem::path screenshotPath;  // windowed runs: the last frame as PNG; empty for none
    bool screenshotKey = false;            // the space key saves screenshots (always in a debug build)
    std::optional<int> quality;            // a fixed render quality level; none: chosen from frame times
    bool autoplay = false;                 // the autopilot plays the player's side
    std::string autoplaySkill;             // a record Autopilot/<name> in content; empty: the default
    std::optional<int> levels;             // stop once this many levels have ended (won or lost)
    std::string screen;                    // a screen or window shown once the game scene runs
    int clockOffsetDays = 0;               // whole days added to the local date the game reads
    std::string ads = "network";           // network, always or never: whether ad loads fill
    std::filesystem::path recordPath;      // --record: write the run's replay there
    std::filesystem::path replayPath;      // --replay: play this replay back instead of a person
    bool fast = false;                     // a replay as fast as it goes, not at its recorded pace
};

// Parses argv. Returns the exit status to end with when the program should not run
// (0 after --help, 2 after a bad flag), or nothing to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& options);
