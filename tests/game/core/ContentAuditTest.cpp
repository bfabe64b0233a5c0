/*
 * Runs the content audit on temporary copies of the game's content folder: untouched, it must
 * report nothing; broken in one way, it must report that breakage. Each row of the case table
 * edits a fresh copy, through parsed JSON or as raw text where the damage cannot be expressed in
 * JSON, and returns the file and JSON pointer it expects to be blamed. The copy is then loaded and
 * audited from disk, and the errors are searched for one that matches place and message. Further
 * errors are allowed, since one breakage can upset several checks.
 */
#include "game/core/ContentAudit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "game/GameComponents.h"
#include "game/autoplay/AutopilotSkill.h"

namespace {

namespace fs = std::filesystem;

// A copy of the game's content that one case breaks.
class ContentCopy {
public:
    // The process id separates test processes and the counter separates copies within one, so
    // several copies can exist at once.
    ContentCopy() {
        static std::atomic<int> counter{0};
        base = fs::temp_directory_path() /
               ("towerball-audit-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left behind; stale files would
        // otherwise mix with the copy.
        fs::remove_all(base);
        fs::create_directories(base);
        fs::copy(TOWERBALL_CONTENT_DIR, Root(), fs::copy_options::recursive);
    }
    // Removal errors are swallowed, because a throw from a destructor would end the test program.
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // A second object with the same `base` would lose its files as soon as the first one was
    // destroyed.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // The last folder must be called "content", as the expected error paths are built with that
    // prefix.
    fs::path Root() const { return base / "content"; }

    // Binary mode keeps every byte, which the raw-text breakages rely on. A file that cannot be
    // opened comes back as an empty string.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Root() / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole file; it does not create missing folders. The temporary stream closes
    // within the statement, so the audit that follows sees the new bytes. It is const because the
    // object's own state does not change, just the disk.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(Root() / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // The arguments mean no callback, exceptions on bad input, and comments skipped. A document
    // written back after this has therefore lost its comments.
    nlohmann::json Document(const std::string& relative) const {
        return nlohmann::json::parse(Read(relative), nullptr, true, true);
    }

    // Builds a new registry and library on each call, so the result reflects the files as they are
    // now and nothing cached from before a breakage.
    std::vector<engine::ContentError> Audit() const {
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        AutopilotSkill::Register(registry);
        engine::ContentLibrary library(Root(), std::move(registry));
        return ContentAudit::Run(library);
    }

private:
    fs::path base;
};

// The pointer of the first value under `key` in `document` that `accepts`, depth first.
std::optional<std::string> FindKey(const nlohmann::json& document, const std::string& key,
                                   const std::function<bool(const nlohmann::json&)>& accepts,
                                   const std::string& at = "") {
    // A key of the object itself wins over one deeper down: in {"a": {"mass": 1}, "mass": 2} the
    // search for "mass" returns "/mass", not "/a/mass".
    if (document.is_object()) {
        if (const auto it = document.find(key); it != document.end() && accepts(*it)) {
            return at + "/" + key;
        }
        // Also reached when `key` was present but its value was refused, so the search goes on
        // inside that value too.
        for (const auto& [name, value] : document.items()) {
            if (auto found = FindKey(value, key, accepts, at + "/" + name)) {
                return found;
            }
        }
    } else if (document.is_array()) {
        // Elements add their index to the path, giving pointers such as "/components/0/type".
        for (size_t i = 0; i < document.size(); ++i) {
            if (auto found = FindKey(document[i], key, accepts, at + "/" + std::to_string(i))) {
                return found;
            }
        }
    }
    return std::nullopt;
}

const auto kAnyValue = [](const nlohmann::json&) { return true; };

// Sets the first `key` of a document to `value` and returns where it sits.
std::string SetField(const ContentCopy& content, const std::string& file, const std::string& key,
                     const nlohmann::json& value,
                     const std::function<bool(const nlohmann::json&)>& accepts = kAnyValue) {
    // Changes a field that must already exist, at its first accepted place, which need not be in a
    // particular component; AddToComponent is the one to use when the component matters.
    nlohmann::json document = content.Document(file);
    const std::optional<std::string> pointer = FindKey(document, key, accepts);
    if (!pointer) {
        // Marks the test failed and carries on with an empty pointer, leaving the file as it was.
        ADD_FAILURE() << "no '" << key << "' in " << file;
        return {};
    }
    document[nlohmann::json::json_pointer(*pointer)] = value;
    content.Write(file, document.dump(2));
    return *pointer;
}

// Adds `key: value` to the first object in `document` whose "type" is `type`; returns its pointer.
std::string AddToComponent(const ContentCopy& content, const std::string& file, const std::string& type,
                           const std::string& key, const nlohmann::json& value) {
    // Sets the field next to the component's "type", overwriting a value already there, so it also
    // works for fields the content leaves at their default.
    nlohmann::json document = content.Document(file);
    const std::optional<std::string> pointer =
        FindKey(document, "type", [&](const nlohmann::json& v) { return v == type; });
    if (!pointer) {
        ADD_FAILURE() << "no component " << type << " in " << file;
        return {};
    }
    // Cuts the last key off to get the object holding it: "/components/2/type" becomes
    // "/components/2".
    const std::string component = pointer->substr(0, pointer->size() - std::string("/type").size());
    document[nlohmann::json::json_pointer(component)][key] = value;
    content.Write(file, document.dump(2));
    return component + "/" + key;
}

// One way of breaking the content and the error it must cause. A returned file name ending in ":"
// stands for an error in reading the file as a whole, where no pointer can be expected.
struct Mutation {
    const char* name;
    // Breaks the copy; returns the file (relative to content/) and pointer the error must name.
    std::function<std::pair<std::string, std::string>(const ContentCopy&)> apply;
    const char* message;  // part of the error's message
};

const auto kPositive = [](const nlohmann::json& v) { return v.is_number() && v.get<double>() > 0.0; };

// Reports each error as a failure of its own, so one run lists everything wrong with the content.
TEST(ContentAudit, TheShippedContentPasses) {
    const ContentCopy content;
    const auto errors = content.Audit();
    for (const auto& error : errors) {
        ADD_FAILURE() << error.ToString();
    }
}

// Every row must be blamed on the right file and field, not merely cause some error.
TEST(ContentAudit, EachBreakageIsAnErrorAtItsFileAndPointer) {
    const std::string ball = "resources/Ball/Ball.json";
    const std::string game = "scenes/Game.json";
    const std::string gate0 = "resources/GateSettings/ENEMY/GateSetting0.json";
    const std::vector<Mutation> cases = {
        {"negative radius",
         [&](const ContentCopy& c) {
             return std::pair{ball, SetField(c, ball, "radius", -0.3)};
         },
         "must be"},
        {"zero mass",
         [&](const ContentCopy& c) {
             return std::pair{ball, SetField(c, ball, "mass", 0)};
         },
         "above 0"},
        {"absurd emission rate",
         [&](const ContentCopy& c) {
             return std::pair{ball, SetField(c, ball, "rateOverTime", 1e9)};
         },
         "0 to 10000"},
        {"a speed of 1e30",
         [&](const ContentCopy& c) {
             return std::pair{ball, AddToComponent(c, ball, "Ball", "maxSpeed", 1e30)};
         },
         "0 to 1000"},
        {"a float no float can hold",
         [&](const ContentCopy& c) {
             // 1e39 fits a double but exceeds the largest float, about 3.4e38. The file thus
             // parses and the field can be named; the empty message accepts any wording.
             return std::pair{ball, SetField(c, ball, "mass", 1e39)};
         },
         ""},
        {"percent past 100",
         [&](const ContentCopy& c) {
             return std::pair{gate0, SetField(c, gate0, "percentGateMove", 150)};
         },
         "0 to 100"},
        {"no sublevels in a level",
         [&](const ContentCopy& c) {
             return std::pair{game, AddToComponent(c, game, "GameManager", "countSublevelsInLevel", 0)};
         },
         "1 to 100"},
        {"a rating prompt that divides levels by zero",
         [&](const ContentCopy& c) {
             return std::pair{game, AddToComponent(c, game, "RateManager", "dividerLevel", 0)};
         },
         "at least 1"},
        {"negative count",
         [&](const ContentCopy& c) {
             return std::pair{game, AddToComponent(c, game, "GameManager", "countAdditionalAttempts", -1)};
         },
         "0 to 1000"},
        {"index count not a multiple of three",
         [](const ContentCopy& c) {
             const std::string file = "resources/Towers/TowerSmall.json";
             nlohmann::json document = c.Document(file);
             const auto pointer = FindKey(document, "indices", kAnyValue);
             // One extra index turns a count divisible by three into one that is not. The pointer
             // is used unchecked, so the file must contain "indices".
             document[nlohmann::json::json_pointer(*pointer)].push_back(0);
             c.Write(file, document.dump(2));
             return std::pair{file, *pointer};
         },
         "multiple of 3"},
        {"number too large for a double",
         [&](const ContentCopy& c) {
             std::string text = c.Read(gate0);
             // 19 is the length of the quoted key with its colon and space, so the edit starts at
             // the value; it replaces two characters and so expects a two-digit number. Raw text
             // is needed because 1e400 is beyond a double's range of about 1.8e308.
             text.replace(text.find("\"percentGateMove\": ") + 19, 2, "1e400");
             c.Write(gate0, text);
             return std::pair{gate0 + ":", std::string()};
         },
         "too large for a double"},
        {"bytes after a NUL",
         [&](const ContentCopy& c) {
             // The length is passed because a plain C string would end at the leading NUL and
             // append nothing: one NUL plus the 11 characters of {"junk": 1} makes 12.
             c.Write(gate0, c.Read(gate0) + std::string("\0{\"junk\": 1}", 12));
             return std::pair{gate0 + ":", std::string()};
         },
         "NUL"},
        {"a second value after the document",
         [&](const ContentCopy& c) {
             // Two complete JSON values in a row; a reader stopping after the first would miss the
             // second.
             c.Write(gate0, c.Read(gate0) + "{}");
             return std::pair{gate0 + ":", std::string()};
         },
         "syntax error"},
        {"NaN written out",
         [&](const ContentCopy& c) {
             std::string text = c.Read(gate0);
             // JSON has no NaN literal, so this must fail while parsing, before any range check.
             text.replace(text.find("\"percentGateMove\": ") + 19, 2, "NaN");
             c.Write(gate0, text);
             return std::pair{gate0 + ":", std::string()};
         },
         "syntax error"},
        {"missing enemy layout",
         [](const ContentCopy& c) {
             fs::remove_all(c.Root() / "resources/TowersLocationsENEMY/Location5");
             return std::pair{std::string("resources/TowersLocationsENEMY/Location5"), std::string()};
         },
         "missing layout folder"},
        {"layout index past the end",
         [&](const ContentCopy& c) {
             // A count of 91 calls for layouts 0 to 90. The error belongs to the missing folder,
             // so the pointer returned here is dropped, and the message has to name the count
             // instead.
             AddToComponent(c, game, "GameManager", "countEnemyLocation", 91);
             return std::pair{std::string("resources/TowersLocationsENEMY/Location90"), std::string()};
         },
         "countEnemyLocation"},
        {"enemy layout with no tower",
         [](const ContentCopy& c) {
             // Removes the files whose text mentions "Tower", whatever they are called, and keeps
             // the folder, so this is not the missing-folder case again.
             const fs::path folder = c.Root() / "resources/TowersLocationsENEMY/Location2";
             for (const auto& entry : fs::directory_iterator(folder)) {
                 if (c.Read(fs::relative(entry.path(), c.Root()).string()).find("Tower") !=
                     std::string::npos) {
                     fs::remove(entry.path());
                 }
             }
             return std::pair{std::string("resources/TowersLocationsENEMY/Location2"), std::string()};
         },
         "can never be won"},
        {"missing goalkeeper",
         [](const ContentCopy& c) {
             fs::remove(c.Root() / "resources/Goalkeepers/ENEMY/Goalkeeper1.json");
             // The first gate settings that bring out goalkeeper 1.
             for (int i = 0;; ++i) {
                 // The error is expected at the settings that refer to the goalkeeper, not at the
                 // deleted file. The loop has no upper limit: it relies on some settings matching,
                 // and otherwise ends with a parse exception at the first absent file.
                 const std::string file =
                     "resources/GateSettings/ENEMY/GateSetting" + std::to_string(i) + ".json";
                 const nlohmann::json fields = c.Document(file)["fields"];
                 // Absent fields count as goalkeeper 0 and a 50 percent chance. Settings with a
                 // chance of 0 are passed over, since they would not bring the goalkeeper out.
                 if (fields.value("indexGoalkeeper", 0) == 1 &&
                     fields.value("percentSpawnGoalkeeper", 50) > 0) {
                     return std::pair{file, std::string("/fields/indexGoalkeeper")};
                 }
             }
         },
         "no goalkeeper 1"},
        {"no autopilot skills",
         [](const ContentCopy& c) {
             // The whole folder goes, but the file expected in the error is the default skill's.
             fs::remove_all(c.Root() / "resources/Autopilot");
             return std::pair{std::string("resources/Autopilot/normal.json"), std::string()};
         },
         "default skill"},
        {"no ad network settings",
         [](const ContentCopy& c) {
             fs::remove(c.Root() / "resources/Ads/Network.json");
             return std::pair{std::string("resources/Ads/Network.json"), std::string()};
         },
         "ad network"},
        {"no Game scene",
         [](const ContentCopy& c) {
             fs::remove(c.Root() / "scenes/Game.json");
             return std::pair{std::string("scenes/Game.json"), std::string()};
         },
         "missing"},
        {"an empty content folder",
         [](const ContentCopy& c) {
             fs::remove_all(c.Root());
             // The root is made again so that the audit meets an empty folder rather than none.
             fs::create_directories(c.Root());
             return std::pair{std::string("scenes/Loading.json"), std::string()};
         },
         "missing"},
    };
    for (const Mutation& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps breakages from piling up and hiding one another.
        const ContentCopy content;
        const auto [file, pointer] = c.apply(content);
        const auto errors = content.Audit();
        // Files are named from the folder that holds the content root: "content/...".
        const std::string where = "content/" + file;
        bool found = false;
        // Collects every error for the failure text, so a mismatch shows what was reported
        // instead.
        std::string all;
        for (const auto& error : errors) {
            const std::string text = error.ToString();
            all += text + "\n";
            // With the ":" form the printed error must begin with the file and colon; otherwise
            // the error's file must match exactly, and its pointer is compared below.
            const bool sameFile =
                file.ends_with(":") ? text.starts_with(where) : error.file.generic_string() == where;
            found |= sameFile && (file.ends_with(":") || error.pointer == pointer) &&
                     error.message.find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << "expected " << where << " " << pointer << ": ..." << c.message << "\ngot:\n"
                           << all;
        // Messages stay one short line.
        for (const auto& error : errors) {
            // Applies to all errors of the case, not just the matching one, so a message that
            // quotes a large part of a broken file is caught as well.
            EXPECT_LT(error.ToString().size(), 300u) << error.ToString();
        }
    }
}

}  // namespace
