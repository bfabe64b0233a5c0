/*
 * Turns the command line into LaunchOptions, or into an exit status when the program should not go
 * on. Flags are first registered with a parser that writes into the options, either directly or
 * through callbacks that check the raw text and throw on a bad value. Parsing then runs them, and
 * rules spanning several flags are checked last, since they need to know which flags were typed.
 * An empty result means carry on, 0 means help was shown and 2 means the arguments were refused;
 * after a refusal the options may be partly filled.
 */
#include "app/LaunchOptions.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <string_view>
#include <system_error>

#include "app/ScreenOpener.h"
#include "engine/render/RenderQuality.h"
#include "game/ui/UIShortcuts.h"

namespace {

// What the player typed, cut short so a pasted essay stays one line.
std::string Shown(std::string_view text) {
    // Counted in bytes: 32 are shown whole, while 33 become the first 32 and three dots.
    constexpr size_t kLongest = 32;
    return text.size() <= kLongest ? std::string(text) : std::string(text.substr(0, kLongest)) + "...";
}

// Throws a kind of CLI::ParseError, so a refusal inside an option callback leaves cli.parse and
// ends in the same handler as the parser's own errors.
[[noreturn]] void Refuse(const std::string& flag, const std::string& wanted, std::string_view got) {
    throw CLI::ValidationError(flag, fmt::format("expected {}, got '{}'", wanted, Shown(got)));
}

// Whole text, decimal, inside [lowest, highest].
int64_t ParseInteger(const std::string& flag, std::string_view text, int64_t lowest, int64_t highest) {
    int64_t value = 0;
    // from_chars stops at the first character it cannot use, so the end has to be compared too:
    // "12px" yields 12 but stops at the p and is refused. Leading spaces and a plus sign are
    // refused as well, and a number too large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        Refuse(flag, fmt::format("a whole number from {} to {}", lowest, highest), text);
    }
    return value;
}

// Whole text, finite (no nan or inf), inside [lowest, highest].
double ParseReal(const std::string& flag, std::string_view text, double lowest, double highest) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "nan" and "inf" as valid numbers. The finite check is what stops nan, since
    // both range comparisons are false for it. Exponents such as 1e3 are accepted, and the decimal
    // mark is a point in any locale.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < lowest || value > highest) {
        Refuse(flag, fmt::format("a number from {} to {}", lowest, highest), text);
    }
    return value;
}

// A seed is any decimal number from 0 to 2^64 - 1, taken as written: never wrapped or clamped.
uint64_t ParseSeed(std::string_view text) {
    uint64_t value = 0;
    // The unsigned type does the range check: a minus sign is not accepted, and
    // 18446744073709551616 overflows into an error. ParseInteger cannot serve here, as its signed
    // 64-bit bounds stop at half this range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        Refuse("--seed", "a whole number from 0 to 18446744073709551615", text);
    }
    return value;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A validator answers with an error text, so returning an empty string means the value is
// accepted.
const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("needs a non-empty path") : std::string(); },
    "PATH");

// Joins the names from the two sources that the --screen check also consults, so the help lists
// both screens and windows.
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

// --record and --replay.
void AddReplayFlags(CLI::App& cli, LaunchOptions& options) {
    cli.add_option("--record", options.recordPath,
                   "Record the run (input, frame times, wall clock) into this replay file")
        ->check(kNotEmpty);
    auto* replay = cli.add_option("--replay", options.replayPath,
                                  "Play this replay file back (windowed, or with --headless); the flags "
                                  "that change play come from it")
                       ->check(kNotEmpty);
    // The parser itself refuses --fast when --replay was not typed.
    cli.add_flag("--fast", options.fast, "With --replay: play as fast as it goes, not at the recorded pace")
        ->needs(replay);
}

// A replay brings the flags that change play with it: one given again beside it is refused.
std::string ReplayConflict(const CLI::App& cli) {
    if (cli.get_option("--frame-time")->count() > 0) {
        return "--frame-time: a replay runs on its recorded frame times";
    }
    // get_option throws for a name that was never registered, so renaming or removing one of these
    // flags means changing this list too. Flags left out of it, such as --headless and --trace,
    // may accompany a replay.
    for (const char* flag : {"--seed", "--save", "--scene", "--lang", "--width", "--height", "--autoplay",
                             "--levels", "--screen", "--clock-offset", "--ads", "--quality", "--record"}) {
        if (cli.get_option(flag)->count() > 0) {
            return fmt::format("{}: a replay plays as it was recorded; drop {} beside --replay", flag, flag);
        }
    }
    return {};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& options) {
    CLI::App cli{"Towerball: tower-crush football for phones, on the desktop.", "towerball"};
    cli.add_flag("--headless", options.headless, "Run with no window and no sound card (virtual clock)");
    // Taken as text so that ParseSeed sees exactly what was typed; type_name then restores a
    // numeric hint in the help. The same pattern serves the other numeric flags.
    cli.add_option_function<std::string>(
           "--seed",
           [&](const std::string& text) {
               options.seed = ParseSeed(text);
               // Lets later code tell a typed seed from the default, even when the two are equal.
               options.seedGiven = true;
           },
           "Seed of the game's random generator (0 to 2^64 - 1)")
        ->type_name("UINT64");
    cli.add_option("--save", options.savePath, "Save store file (default: the data folder's save.db)")
        ->check(kNotEmpty);
    cli.add_option("--content", options.contentPath, "Content folder (default: the project's content/)")
        ->check(kNotEmpty);
    cli.add_option("--scene", options.scene, "Scene to start with")->capture_default_str();
    cli.add_option_function<std::string>(
        "--lang",
        [&](const std::string& text) {
            // Lowered before the comparison, so "RU" is accepted and stored as "ru"; a refusal
            // still quotes the text as typed.
            options.language = Lower(text);
            if (options.language != "ru" && options.language != "en") {
                Refuse("--lang", "ru or en", text);
            }
        },
        "Language of the texts (ru or en; default: the locale's)");
    auto* frames = cli.add_option_function<std::string>(
                          "--frames",
                          [&](const std::string& text) {
                              // The upper bound is int's own maximum, so the narrowing cast cannot
                              // lose anything.
                              options.frames = static_cast<int>(
                                  ParseInteger("--frames", text, 1, std::numeric_limits<int>::max()));
                          },
                          "Stop after this many frames")
                       ->type_name("INT");
    // Ten million seconds: far past any test, and the frame count it makes still fits.
    cli.add_option_function<std::string>(
           "--seconds",
           [&](const std::string& text) { options.seconds = ParseReal("--seconds", text, 0.001, 1e7); },
           "Stop after this many seconds (game clock when headless)")
        ->type_name("SECONDS")
        ->excludes(frames);
    cli.add_option_function<std::string>(
           "--frame-time",
           [&](const std::string& text) {
               options.frameTime = ParseReal("--frame-time", text, 0.001, 0.333);
               options.frameTimeGiven = true;
           },
           "Seconds per frame of the virtual clock (0.001 to 0.333, default 1/60); in a window, each "
           "frame then advances the game by exactly this, so a run repeats")
        ->type_name("SECONDS");
    auto* trace = cli.add_flag("--trace", options.trace, "Print game events as JSON lines");
    // Needs --trace beside it: naming a file does not turn tracing on, it is refused instead.
    cli.add_option("--trace-file", options.tracePath,
                   "Write the trace to this file instead of standard output")
        ->check(kNotEmpty)
        ->needs(trace);
    cli.add_option_function<std::string>(
           "--width",
           [&](const std::string& text) {
               options.width = static_cast<int>(ParseInteger("--width", text, 200, 4000));
           },
           "Window width in pixels (200 to 4000)")
        ->type_name("INT");
    cli.add_option_function<std::string>(
           "--height",
           [&](const std::string& text) {
               options.height = static_cast<int>(ParseInteger("--height", text, 200, 4000));
           },
           "Window height in pixels (200 to 4000)")
        ->type_name("INT");
    cli.add_option("--screenshot", options.screenshotPath, "Save the last frame of a windowed run as PNG")
        ->check(kNotEmpty);
    cli.add_flag("--screenshot-key", options.screenshotKey,
                 "Let the space key save a screenshot into the data folder (always on in a debug build)");
    // Levels count from 0, so the last valid index is one less than their number: three levels
    // would allow 0 to 2. Both the check and the help text use it, so they follow the table when
    // it changes.
    const int cheapestQuality = static_cast<int>(engine::RenderQuality::Levels().size()) - 1;
    cli.add_option_function<std::string>(
           "--quality",
           [&](const std::string& text) {
               options.quality = static_cast<int>(ParseInteger("--quality", text, 0, cheapestQuality));
           },
           fmt::format("Render quality level, 0 (best) to {} (cheapest); default: chosen from the frame time",
                       cheapestQuality))
        ->type_name("INT");
    // The skill may be left out, so a bare --autoplay is valid. The returned pointer is kept to
    // ask after parsing whether the flag was typed at all.
    auto* autoplay = cli.add_option("--autoplay", options.autoplaySkill,
                                    "Let the autopilot play, at a skill from content/resources/Autopilot "
                                    "(easy, normal or hard; default normal)")
                         ->expected(0, 1);
    cli.add_option_function<std::string>(
           "--levels",
           [&](const std::string& text) {
               options.levels =
                   static_cast<int>(ParseInteger("--levels", text, 1, std::numeric_limits<int>::max()));
           },
           "Stop with status 0 once this many levels have ended")
        ->type_name("INT");
    // A name is accepted if either source knows it, screens or windows; anything else is refused
    // while parsing, before a world is built.
    cli.add_option("--screen", options.screen,
                   "Show this screen or window once the game scene runs (" + ShortcutList() + ")")
        ->check(CLI::Validator(
            [](const std::string& name) {
                return ScreenOpener::IsKnown(name) || UIShortcuts::IsKnown(name)
                           ? std::string()
                           : "unknown screen '" + name + "'";
            },
            "NAME"));
    cli.add_option_function<std::string>(
           "--clock-offset",
           [&](const std::string& text) {
               // The bounds are a hundred years of 365 days either way; negative values move the
               // date back.
               options.clockOffsetDays =
                   static_cast<int>(ParseInteger("--clock-offset", text, -36500, 36500));
           },
           "Days added to the local date (a run on another day: the daily roulette)")
        ->type_name("INT");
    // The match is exact, so "Always" is refused, unlike --lang, which ignores case.
    cli.add_option("--ads", options.ads,
                   "Whether ads load: as the local ad network's settings draw it, always, or never (no fill)")
        ->check(CLI::IsMember({"network", "always", "never"}))
        ->capture_default_str();
    cli.add_flag("--validate", options.validateOnly, "Check every content file and exit (2 on errors)");
    cli.add_option("--render-icons", options.iconsFolder,
                   "Render the shop's item icons from their models into this folder and exit")
        ->check(kNotEmpty);
    AddReplayFlags(cli, options);
    try {
        // The callbacks run inside this call, so a value they refuse is thrown from here.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "towerball: " << error.what() << "\n"
                  << "Run 'towerball --help' for the flags.\n";
        return 2;
    }
    // Set from the count because the skill text alone cannot show that the flag was typed without
    // a value. The --levels check below relies on it.
    options.autoplay = autoplay->count() > 0;
    // Looked at only when a replay path is present; kNotEmpty guarantees that a typed --replay has
    // one.
    if (const std::string conflict = options.replayPath.empty() ? std::string() : ReplayConflict(cli);
        !conflict.empty()) {
        std::cerr << "towerball: " << conflict << "\n";
        return 2;
    }
    // In a window a person can finish the levels, so only the headless case insists on the
    // autopilot.
    if (options.levels && options.headless && !options.autoplay) {
        std::cerr << "towerball: --levels in a headless run needs --autoplay: nobody else plays there\n";
        return 2;
    }
    return std::nullopt;
}
