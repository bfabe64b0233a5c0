/*
 * Turns the starting state of a run into a JSON header and back. Make gathers flags, start facts
 * and the store's rows; for playback, Refusal compares format, game version and content digest,
 * Apply puts flags and facts back, and RestoreStore refills a store. Apply does not repeat
 * Refusal's checks, so a header has to pass Refusal first. The key names and the row layout are
 * shared by the writing and reading halves and must change together.
 */
#include "app/ReplayHeader.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/platform/SaveStore.h"

namespace ReplayHeader {

namespace {

using Json = nlohmann::json;

// Each row is [key, kind, value], for example ["coins", 0, 250] if Integer has the number 0. The
// kind is saved as the enum's number, so renumbering StoredKind changes what recorded rows mean to
// RestoreStore.
Json StoreRows(const engine::SaveStore& store) {
    Json rows = Json::array();
    for (const std::string& key : store.Keys()) {
        const std::optional<engine::StoredKind> kind = store.KindOf(key);
        if (!kind) {
            continue;  // a row edited by hand into a shape the game cannot read either
        }
        Json value;
        switch (*kind) {
            case engine::StoredKind::Integer:
                if (const auto v = store.GetInt(key)) {
                    value = *v;
                }
                break;
            case engine::StoredKind::Float:
                if (const auto v = store.GetFloat(key)) {
                    value = *v;
                }
                break;
            case engine::StoredKind::Text:
                if (const auto v = store.GetString(key)) {
                    value = *v;
                }
                break;
        }
        // Still null when the typed getter returned nothing; such a key is left out.
        if (!value.is_null()) {
            rows.push_back({key, static_cast<int>(*kind), value});
        }
    }
    return rows;
}

// What the device's language reads as: a short code of lower-case letters ("en", "ru", "de").
bool IsLanguageCode(const std::string& code) {
    // "en" passes; an empty string, "EN" and "en-US" do not.
    return !code.empty() && code.size() <= 16 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Copies one required entry, or fills error and returns false. A missing key and a value that get
// cannot convert are told apart in the message, and into keeps its old value in both cases. A JSON
// array shorter than a std::array target also throws and lands in the catch.
template <class T>
bool Take(const Json& from, const char* name, T& into, std::string& error) {
    const auto found = from.find(name);
    if (found == from.end()) {
        error = fmt::format("its header has no '{}'", name);
        return false;
    }
    try {
        into = found->get<T>();
    } catch (const Json::exception&) {
        error = fmt::format("its header's '{}' is not what a replay holds", name);
        return false;
    }
    return true;
}

}  // namespace

// Language and seed come from facts, not options, because the header needs the values the run
// really used. An unset levels or quality is written as null, which Apply reads back as no value.
// Paths are not recorded.
Json Make(const LaunchOptions& options, const StartFacts& facts, const engine::SaveStore& store) {
    Json flags = {
        {"scene", options.scene},
        {"lang", facts.language},
        {"width", options.width},
        {"height", options.height},
        {"frameTime", options.frameTime},
        {"autoplay", options.autoplay},
        {"skill", options.autoplaySkill},
        {"levels", options.levels ? Json(*options.levels) : Json()},
        {"screen", options.screen},
        {"clockOffset", options.clockOffsetDays},
        {"ads", options.ads},
        {"quality", options.quality ? Json(*options.quality) : Json()},
    };
    return {
        {"format", engine::ReplayWriter::kFormat},
        {"game", kGameVersion},
        {"content", facts.contentDigest},
        {"seed", facts.seed},
        {"windowed", facts.windowed},
        {"os", facts.operatingSystem},
        {"clock", {facts.wallTime.utcSeconds, facts.wallTime.utcOffsetSeconds}},
        {"flags", flags},
        {"store", StoreRows(store)},
    };
}

// Reports the first difference only, in the order format, game, content. The header must be a JSON
// object, since value() throws on other types. The recorded value is printed as dumped JSON, so
// strings arrive with their quotes, and a missing key reads "none".
std::string Refusal(const Json& header, const std::string& contentDigest) {
    const auto text = [&](const char* name) {
        const auto found = header.find(name);
        return found == header.end() ? std::string("none") : found->dump();
    };
    if (header.value("format", -1) != engine::ReplayWriter::kFormat) {
        return fmt::format("its format is {}, this game reads format {}", text("format"),
                           engine::ReplayWriter::kFormat);
    }
    if (header.value("game", std::string()) != kGameVersion) {
        return fmt::format("it was recorded by game version {}, this is {}", text("game"), kGameVersion);
    }
    if (header.value("content", std::string()) != contentDigest) {
        return fmt::format("it was recorded with content digest {}, this content's is \"{}\"",
                           text("content"), contentDigest);
    }
    return {};
}

// The chain stops at the first entry that fails, so flags is known to be an object before its
// entries are looked up. Entries taken earlier have already been written: after false, options and
// facts may be partly overwritten and should not be used for a run.
bool Apply(const Json& header, LaunchOptions& options, StartFacts& facts, std::string& error) {
    Json flags;
    std::array<int64_t, 2> clock{};
    if (!Take(header, "seed", facts.seed, error) || !Take(header, "windowed", facts.windowed, error) ||
        !Take(header, "os", facts.operatingSystem, error) || !Take(header, "clock", clock, error) ||
        !Take(header, "flags", flags, error) || !flags.is_object() ||
        !Take(flags, "scene", options.scene, error) || !Take(flags, "lang", facts.language, error) ||
        !Take(flags, "width", options.width, error) || !Take(flags, "height", options.height, error) ||
        !Take(flags, "frameTime", options.frameTime, error) ||
        !Take(flags, "autoplay", options.autoplay, error) ||
        !Take(flags, "skill", options.autoplaySkill, error) ||
        !Take(flags, "screen", options.screen, error) ||
        !Take(flags, "clockOffset", options.clockOffsetDays, error) ||
        !Take(flags, "ads", options.ads, error)) {
        // Take sets error whenever it fails, so an empty one means that flags exists but is not an
        // object.
        if (error.empty()) {
            error = "its header's 'flags' is not what a replay holds";
        }
        return false;
    }
    // The same bounds as the flags': a header written by hand gets no further than a command line.
    if (options.width < 200 || options.width > 4000 || options.height < 200 || options.height > 4000 ||
        !(options.frameTime >= 0.001 && options.frameTime <= 0.333) || !IsLanguageCode(facts.language) ||
        options.clockOffsetDays < -36500 || options.clockOffsetDays > 36500 ||
        (options.ads != "network" && options.ads != "always" && options.ads != "never")) {
        error = "its header's flags are out of range";
        return false;
    }
    // The recorded seed and language replace those from the command line, and the seed is marked
    // as given.
    options.seed = facts.seed;
    options.seedGiven = true;
    options.language = facts.language;
    // Same order as Make wrote them: UTC seconds, then the offset from UTC in seconds.
    facts.wallTime = {clock[0], static_cast<int32_t>(clock[1])};
    const Json levels = flags.value("levels", Json());
    // Optional, unlike the entries above: null, a missing key or a non-integer clears any level
    // count already in options.
    options.levels = levels.is_number_integer() ? std::optional<int>(levels.get<int>()) : std::nullopt;
    const Json quality = flags.value("quality", Json());
    options.quality = quality.is_number_integer() ? std::optional<int>(quality.get<int>()) : std::nullopt;
    return true;
}

// Writes over what the store holds without emptying it, so keys that no row names keep their
// values.
void RestoreStore(const Json& header, engine::SaveStore& store) {
    const Json rows = header.value("store", Json::array());
    for (const Json& row : rows) {
        // The size is tested before the elements are indexed, because reading past the end of a
        // const JSON array is undefined. A malformed row is skipped and the rest still load.
        if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_number_integer()) {
            continue;
        }
        const std::string key = row[0].get<std::string>();
        // A kind number that matches no case writes nothing.
        switch (static_cast<engine::StoredKind>(row[1].get<int>())) {
            case engine::StoredKind::Integer:
                if (row[2].is_number_integer()) {
                    store.SetInt(key, row[2].get<int>());
                }
                break;
            case engine::StoredKind::Float:
                // Whole numbers are accepted here too, so 2 restores as 2.0.
                if (row[2].is_number()) {
                    store.SetFloat(key, row[2].get<float>());
                }
                break;
            case engine::StoredKind::Text:
                if (row[2].is_string()) {
                    store.SetString(key, row[2].get<std::string>());
                }
                break;
        }
    }
}

}  // namespace ReplayHeader
