#include "app/LaunchOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/ScreenOpener.h"
#include "game/ui/UIShortcuts.h"

namespace {

std::string ShortcutList() {
    std::string list;
    std::vector<std::string> names = ScreenOpener::Names();
    for (const std::string& window : UIShortcuts::Names()) {
        names.push_back(window);
    }
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& options) {
    CLI::App cli{"Towerball: tower-crush football for phones, on the desktop.", "towerball"};
    cli.add_flag("--headless", options.headless, "Run with no window and no sound card (virtual clock)");
    cli.add_option("--seed", options.seed, "Seed of the game's random generator")
        ->each([&](const std::string&) { options.seedGiven = true; });
    cli.add_option("--save", options.savePath, "Save store file (default: the data folder's save.db)");
    cli.add_option("--content", options.contentPath, "Content folder (default: the project's content/)");
    cli.add_option("--scene", options.scene, "Scene to start with")->capture_default_str();
    cli.add_option("--lang", options.language, "Language of the texts (ru or en; default: the locale's)");
    auto* frames =
        cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds (game clock when headless)")
        ->check(CLI::PositiveNumber)
        ->excludes(frames);
    cli.add_option("--frame-time", options.frameTime, "Seconds per frame of the headless virtual clock")
        ->check(CLI::Range(0.001, 0.333))
        ->capture_default_str();
    auto* trace = cli.add_flag("--trace", options.trace, "Print game events as JSON lines");
    cli.add_option("--trace-file", options.tracePath,
                   "Write the trace to this file instead of standard output")
        ->needs(trace);
    cli.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(200, 4000));
    cli.add_option("--height", options.height, "Window height in pixels")->check(CLI::Range(200, 4000));
    cli.add_option("--screenshot", options.screenshotPath, "Save the last frame of a windowed run as PNG");
    auto* autoplay = cli.add_option("--autoplay", options.autoplaySkill,
                                    "Let the autopilot play, at a skill from content/resources/Autopilot "
                                    "(easy, normal or hard; default normal)")
                         ->expected(0, 1);
    cli.add_option("--levels", options.levels, "Stop with status 0 once this many levels have ended")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screen", options.screen,
                   "Show this screen or window once the game scene runs (" + ShortcutList() + ")")
        ->check(CLI::Validator(
            [](const std::string& name) {
                return ScreenOpener::IsKnown(name) || UIShortcuts::IsKnown(name)
                           ? std::string()
                           : "unknown screen '" + name + "'";
            },
            "NAME"));
    cli.add_option("--clock-offset", options.clockOffsetDays,
                   "Days added to the local date (a run on another day: the daily roulette)")
        ->check(CLI::Range(-36500, 36500));
    cli.add_option("--ads", options.ads,
                   "Whether ads load: as the local ad network's settings draw it, always, or never (no fill)")
        ->check(CLI::IsMember({"network", "always", "never"}))
        ->capture_default_str();
    cli.add_flag("--validate", options.validateOnly, "Check every content file and exit (2 on errors)");
    cli.add_option("--render-icons", options.iconsFolder,
                   "Render the shop's item icons from their models into this folder and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "towerball: " << error.what() << "\n"
                  << "Run 'towerball --help' for the flags.\n";
        return 2;
    }
    options.autoplay = autoplay->count() > 0;
    if (options.levels && options.headless && !options.autoplay) {
        std::cerr << "towerball: --levels in a headless run needs --autoplay: nobody else plays there\n";
        return 2;
    }
    return std::nullopt;
}
