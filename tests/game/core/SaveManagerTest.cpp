/*
 * Checks how SaveManager's static calls read and write the engine's key-value store: defaults,
 * typed values, the key prefix, the write ban and the removal of duplicate managers. The fixture
 * puts an in-memory store into a world. Its tests wake a manager with a chosen prefix, then
 * compare what the static calls report with what the store holds under the full key. Prefix and
 * ban take effect when a manager wakes, so both are set before that. The last two tests work
 * without the fixture: one writes a file in a forked process and reads it in the parent, the other
 * loads two scenes in turn.
 */
#include "game/core/SaveManager.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SaveKeys.h"

namespace {

// A world with an in-memory store and, optionally, an awake SaveManager with a prefix.
class SaveManagerTest : public ::testing::Test {
protected:
    engine::World world;
    // Members are initialised in declaration order, so world has to stay above this line, which
    // already uses it.
    engine::SaveStore& store = *world.services.Set(engine::SaveStore::OpenInMemory());

    // The returned pointer of a second manager is good only until the next Tick, because a
    // duplicate removes its own object.
    SaveManager* AddManager(const std::string& prefix, bool banSave = false) {
        engine::GameObject* object = world.CreateObject("SaveManager");
        world.BeginBatch();  // settings first, then Awake, as the content loader does
        auto* manager = object->AddComponent<SaveManager>();
        manager->nameProject = prefix;
        manager->isBanSave = banSave;
        world.EndBatch();
        return manager;
    }
};

TEST_F(SaveManagerTest, FreshInstallReadsEveryDefault) {
    AddManager("TB");
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kLevel, 0), 0);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kNumberDayReward, -1), -1);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kSound, 1), 1);
    EXPECT_FALSE(SaveManager::GetKey(SaveKeys::kTutorialComplete, false));
    EXPECT_TRUE(SaveManager::GetKey(SaveKeys::kFirstPlay, true));
    EXPECT_FLOAT_EQ(SaveManager::GetKey(SaveKeys::BoxTimer(0), 0.0f), 0.0f);
    EXPECT_EQ(SaveManager::GetKey(SaveKeys::kNick, "Player"), "Player");
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::kMoney));
    EXPECT_FALSE(SaveManager::HasKey(SaveKeys::Mission(0)));
    // Reading must not write the default back, or HasKey would start to report keys that were
    // never saved.
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(SaveManagerTest, BoolReaderDecodesStoredIntegers) {
    AddManager("");
    struct Case {
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    };
    // Only 1 reads as true, and -1 counts as unset and yields the default, just as a missing key
    // does. A stored 2 with default true gives false, so this is not the usual non-zero test.
    const Case cases[] = {
        {1, false, true}, {0, true, false},   {2, true, false},           {-5, true, false},
        {-1, true, true}, {-1, false, false}, {std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        // Clears the previous row's value, so that the row with nothing stored really meets a
        // missing key.
        store.Delete("Flag");
        if (c.stored) {
            store.SetInt("Flag", *c.stored);
        }
        EXPECT_EQ(SaveManager::GetKey("Flag", c.defaultValue), c.expected)
            << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing") << ", default "
            << c.defaultValue;
    }
    SaveManager::SetKey("Flag", true);
    EXPECT_EQ(store.GetInt("Flag"), 1);
    SaveManager::SetKey("Flag", false);
    EXPECT_EQ(store.GetInt("Flag"), 0);
}

TEST_F(SaveManagerTest, EachTypeLandsInItsOwnKind) {
    AddManager("");
    SaveManager::SetKey("I", 7);
    SaveManager::SetKey("F", 1.25f);
    // A double is kept as a float, so it is read back below through the float overload; 2.5
    // survives the narrowing exactly.
    SaveManager::SetKey("D", 2.5);
    SaveManager::SetKey("S", std::string("Ёжик"));
    // In overload resolution a const char* converts to bool in preference to std::string, so this
    // catches a literal that ends up stored as a flag.
    SaveManager::SetKey("C", "literal");
    SaveManager::SetKey("B", true);
    SaveManager::SetKey("L", int64_t{5});  // not one of the stored types
    EXPECT_EQ(store.KindOf("I"), engine::StoredKind::Integer);
    EXPECT_EQ(store.KindOf("F"), engine::StoredKind::Float);
    EXPECT_EQ(store.KindOf("D"), engine::StoredKind::Float);
    EXPECT_FLOAT_EQ(SaveManager::GetKey("D", 0.0f), 2.5f);
    EXPECT_EQ(SaveManager::GetKey("S", ""), "Ёжик");
    EXPECT_EQ(SaveManager::GetKey("C", ""), "literal");
    EXPECT_EQ(store.KindOf("B"), engine::StoredKind::Integer);
    // A value of an unsupported type is dropped without leaving a key behind.
    EXPECT_FALSE(SaveManager::HasKey("L"));
}

TEST_F(SaveManagerTest, PrefixGoesInFrontOfEveryKeyWithoutSeparator) {
    AddManager("A");
    EXPECT_EQ(SaveManager::GetKeyProject(), "A");
    SaveManager::SetKey("Level", 3);
    EXPECT_EQ(SaveManager::GetKey("Level", 0), 3);
    // Prefix "A" and key "Level" join to "ALevel". With no separator, prefix "A" with key "BX" and
    // prefix "AB" with key "X" would name the same entry.
    EXPECT_EQ(store.GetInt("ALevel"), 3);
    EXPECT_FALSE(store.Has("Level"));
    EXPECT_TRUE(SaveManager::HasKey("Level"));
    SaveManager::DeleteKey("Level");
    EXPECT_FALSE(store.Has("ALevel"));
}

// Also needs the prefix set by an earlier test's manager to be gone once that test's world is.
TEST_F(SaveManagerTest, ReadsBeforeAnyManagerWakeUseTheBareKey) {
    store.SetInt("Level", 4);
    EXPECT_EQ(SaveManager::GetKey("Level", 0), 4);
    AddManager("A");
    // The lookup now goes to "ALevel", which does not exist, so the default comes back although
    // "Level" still holds 4.
    EXPECT_EQ(SaveManager::GetKey("Level", 0), 0);
}

TEST_F(SaveManagerTest, BanSaveDropsWritesButReadsAndDeletesWork) {
    // Seeded straight into the store under the full keys, because SetKey would drop them once the
    // ban is in force.
    store.SetInt("XLevel", 2);
    store.SetInt("XMoney", 50);
    AddManager("X", /*banSave=*/true);
    SaveManager::SetKey("Level", 5);
    SaveManager::SetKey("New", std::string("v"));
    // The write of 5 was dropped, so the seeded 2 is still there.
    EXPECT_EQ(SaveManager::GetKey("Level", 0), 2);
    EXPECT_FALSE(SaveManager::HasKey("New"));
    SaveManager::DeleteKey("Money");
    EXPECT_FALSE(store.Has("XMoney"));
}

TEST_F(SaveManagerTest, FirstManagerSurvivesAndLaterOnesRemoveThemselves) {
    SaveManager* first = AddManager("First");
    // Handles are taken while both objects exist; they turn false when their object is gone, where
    // a raw pointer would dangle.
    engine::Handle<engine::GameObject> firstObject(&first->GetGameObject());
    SaveManager* second = AddManager("Second", /*banSave=*/true);
    engine::Handle<engine::GameObject> secondObject(&second->GetGameObject());
    world.Tick(1.0 / 60);
    EXPECT_TRUE(firstObject);
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(SaveManager::IsDeleteObject());
    // The duplicate still put its settings in force on its way out.
    EXPECT_EQ(SaveManager::GetKeyProject(), "Second");
    EXPECT_TRUE(SaveManager::IsBanSaveRuntime());
}

TEST_F(SaveManagerTest, EditorDeleteKeyUsesOwnPrefixAndLogsTheOutcome) {
    SaveManager* manager = AddManager("P");
    manager->nameProject = "Q";  // the tool reads the component's own setting, not the one in force
    store.SetInt("QLevel", 1);
    std::ostringstream captured;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    auto previous = spdlog::default_logger();
    // The new default logger writes into a local stream, so the previous one is put back before
    // the first assertion that can leave the test early.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
    // The first call finds the key and deletes it, the second finds nothing, which fixes the order
    // of the two messages.
    manager->EditorDeleteKey("Level");
    manager->EditorDeleteKey("Level");
    spdlog::set_default_logger(previous);
    EXPECT_FALSE(store.Has("QLevel"));
    const std::string log = captured.str();
    const size_t removed = log.find("Ключ удалён");
    const size_t missing = log.find("Такого ключа не существует");
    // find returns npos, the largest size_t, for a missing text. Without these two checks the
    // order test below would pass even if the second message was never logged.
    ASSERT_NE(removed, std::string::npos) << log;
    ASSERT_NE(missing, std::string::npos) << log;
    EXPECT_LT(removed, missing);
}

TEST(SaveManagerProcesses, AnotherProcessReadsWhatOneWrote) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("towerball-save-" + std::to_string(::getpid()) + "/save.db");
    std::filesystem::remove_all(file.parent_path());
    // The fork comes before either side opens the store, so the two processes share no open
    // database.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes through a manager of its own and ends without any clean-up.
        engine::World world;
        world.services.Set(engine::SaveStore::Open(file));
        engine::GameObject* object = world.CreateObject("SaveManager");
        world.BeginBatch();
        object->AddComponent<SaveManager>()->nameProject = "TB";
        world.EndBatch();
        // _exit runs no destructors, so these values reach the parent only if they are in the file
        // without the store ever being closed.
        SaveManager::SetKey("Level", 9);
        SaveManager::SetKey("Speed", 0.5f);
        SaveManager::SetKey("Nick", std::string("Ann"));
        SaveManager::SetKey("RateUs", true);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto store = engine::SaveStore::Open(file);
    EXPECT_EQ(store->GetInt("TBLevel"), 9);
    EXPECT_EQ(store->GetFloat("TBSpeed"), 0.5f);
    EXPECT_EQ(store->GetString("TBNick"), "Ann");
    EXPECT_EQ(store->GetInt("TBRateUs"), 1);
    // Closes the store before its folder is deleted.
    store.reset();
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace

#include "engine/content/ContentLibrary.h"
#include "tests/engine/content/TempContent.h"

namespace {

TEST(SaveManagerScenes, SecondSceneKeepsTheFirstManagerWithTheSecondPrefix) {
    TempContent content;
    content.Write(
        "scenes/First.json",
        R"({"objects": [{"name": "Save", "components": [{"type": "SaveManager", "nameProject": "A"}]}]})");
    content.Write(
        "scenes/Second.json",
        R"({"objects": [{"name": "Save", "components": [{"type": "SaveManager", "nameProject": "B"}]},
                                  {"name": "Level"}]})");
    engine::World world;
    world.services.Set(engine::SaveStore::OpenInMemory());
    engine::ComponentRegistry registry;
    registry.Register<SaveManager>("SaveManager");
    world.SetContent(std::make_unique<engine::ContentLibrary>(content.Root(), std::move(registry)));

    ASSERT_TRUE(world.LoadSceneNow("First"));
    // A handle shows whether the first scene's manager outlives the second load, which the pointer
    // comparison below relies on.
    engine::Handle<SaveManager> first(world.FindObjectOfType<SaveManager>());
    ASSERT_TRUE(first);
    EXPECT_EQ(SaveManager::GetKeyProject(), "A");

    ASSERT_TRUE(world.LoadSceneNow("Second"));
    // Gives the second scene's duplicate a frame in which to remove itself.
    world.Tick(1.0 / 60);
    const auto managers = world.FindObjectsOfType<SaveManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers.front(), first.Get());
    // The surviving component is the first one, but the prefix in force comes from the duplicate
    // that woke last.
    EXPECT_EQ(SaveManager::GetKeyProject(), "B");
    // Only the duplicate goes; the rest of the second scene stays.
    EXPECT_NE(world.Find("Level"), nullptr);
}

}  // namespace
