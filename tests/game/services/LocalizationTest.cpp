/*
 * Checks how a language is chosen and how translated texts and sprites reach UI elements. Resolve
 * and Normalize are run through tables without a world, while most other cases build a
 * LocalizedScene, which registers the device language as a service before it creates the
 * LocalizationManager. Elements are set up inside a batch and ticked once, and the test then reads
 * the Text or Image component. LogCapture hooks the process-wide spdlog logger, so it must exist
 * before the action whose error line is wanted.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationBase.h"
#include "game/services/LocalizationManager.h"
#include "game/services/Localizations.h"

namespace {

using Language = LocalizationManager::EnTypeLocalization;

TEST(LocalizationTest, AutomaticallyMeansRussianOnARussianDeviceAndEnglishOnAnyOther) {
    struct Case {
        Language setting;
        const char* device;
        Language expected;
    };
    // Only the code "ru" leads to Russian here; "uk" and an empty code both fall to English. The
    // last two rows set the device against an explicit setting to show that the setting wins.
    const Case cases[] = {
        {Language::AUTOMATICALLY, "ru", Language::RU},
        {Language::AUTOMATICALLY, "de", Language::EN},
        {Language::AUTOMATICALLY, "en", Language::EN},
        {Language::AUTOMATICALLY, "uk", Language::EN},
        {Language::AUTOMATICALLY, "", Language::EN},
        {Language::RU, "de", Language::RU},
        {Language::EN, "ru", Language::EN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(LocalizationManager::Resolve(c.setting, c.device), c.expected);
    }
}

TEST(LocalizationTest, TheDeviceLanguageComesFromTheLocaleItsRegionAndEncodingDropped) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // Both '_' and '-' end the language part, and the rest is lower-cased: "RU-ru" is cut to "RU"
    // and becomes "ru". A name that is no language, such as "C", passes through as "c".
    const Case cases[] = {{"ru_RU.UTF-8", "ru"}, {"RU-ru", "ru"}, {"de", "de"},
                          {"en_GB", "en"},       {"C", "c"},      {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(engine::SystemLanguage::Normalize(c.locale), c.code);
    }
}

// A text element Canvas/Panel/<name> with both translations, on a device of `language`.
struct LocalizedScene {
    explicit LocalizedScene(const std::string& language) {
        world.services.Set(std::make_unique<engine::SystemLanguage>(language));
        world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    }
    // Canvas and Panel are made on the first call and reused later, so one scene can hold several
    // elements. The member `text` follows the latest element only.
    Localizations* AddText(const std::string& name, std::string rus, std::string eng) {
        engine::GameObject* canvas = world.Find("Canvas");
        if (!canvas) {
            canvas = world.CreateObject("Canvas");
            world.CreateObject("Panel", canvas);
        }
        // The translations can be assigned only once the component exists, so the batch keeps the
        // set-up together until both fields are filled.
        world.BeginBatch();
        engine::GameObject* element = world.CreateObject(name, canvas->FindChild("Panel"));
        text = element->AddComponent<engine::Text>();
        // A marker value, so that an expected translation cannot be mistaken for text the element
        // had from the start.
        text->text = "unset";
        auto* loc = element->AddComponent<Localizations>();
        loc->rusText = std::move(rus);
        loc->engText = std::move(eng);
        world.EndBatch();
        world.Tick(1.0 / 60.0);
        return loc;
    }

    engine::World world;
    // Borrowed from the world, which owns the component; null until the first AddText.
    engine::Text* text = nullptr;
};

// Captures error lines while alive.
struct LogCapture {
    // The ring keeps the 16 newest messages and drops older ones.
    LogCapture() : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16)) {
        spdlog::default_logger()->sinks().push_back(sink);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        // The default logger outlives the test, so without this removal it would go on holding and
        // feeding the sink.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    }
    std::vector<std::string> Lines() const { return sink->last_formatted(); }
    // Looks for a substring because a formatted line also carries the logger's own prefix around
    // the message.
    bool Has(const std::string& part) const {
        for (const std::string& line : Lines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};

TEST(LocalizationTest, TextsAndPicturesFollowTheLanguageRule) {
    struct Case {
        const char* device;
        const char* text;
        const char* sprite;
    };
    const Case cases[] = {{"ru", "ПАУЗА", "ru.png"}, {"de", "PAUSE", "en.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        LocalizedScene scene(c.device);
        scene.AddText("Title", "ПАУЗА", "PAUSE");
        EXPECT_EQ(scene.text->text, c.text);

        scene.world.BeginBatch();
        engine::GameObject* picture = scene.world.CreateObject("Picture");
        auto* image = picture->AddComponent<engine::Image>();
        auto* loc = picture->AddComponent<Localizations>();
        // Makes the component drive the Image's sprite instead of a text.
        loc->typeContent = Localizations::enTypeContent::SPRITE;
        loc->rusSprite = "ru.png";
        loc->engSprite = "en.png";
        scene.world.EndBatch();
        scene.world.Tick(1.0 / 60.0);
        EXPECT_EQ(image->sprite, c.sprite);
    }
}

TEST(LocalizationTest, SlashNBecomesALineBreakAndTheTextShowsOnTwoLines) {
    LocalizedScene scene("en");
    // The marker is the two characters "/n", so the 'n' goes with the slash and "and" starts the
    // second line.
    Localizations* loc = scene.AddText("Hint", "Тяни/nи бей", "Drag/nand kick");
    EXPECT_EQ(scene.text->text, "Drag\nand kick");
    EXPECT_EQ(loc->engText, "Drag\nand kick") << "the result is stored back";
    EXPECT_EQ(scene.text->Layout(0.0f).lines.size(), 2u);
    // Neighbouring markers each give their own break, and one at the end is kept.
    EXPECT_EQ(Localizations::WithLineBreaks("a/n/nb/n"), "a\n\nb\n");
}

TEST(LocalizationTest, AnEmptyTranslationIsLoggedWithTheElementsPathAndTheOtherStillShows) {
    // The device is Russian and the empty field is the English one, so the error concerns a
    // translation that is not even being shown.
    LogCapture log;
    LocalizedScene scene("ru");
    scene.AddText("Name", "Имя", "");
    EXPECT_TRUE(log.Has("Canvas/Panel/Name - Пустое поле локализации"));
    EXPECT_EQ(scene.text->text, "Имя");

    // A new capture starts with an empty ring, so the error already held by the first one cannot
    // disturb the negative check.
    LogCapture clean;
    scene.AddText("Full", "Полное", "Full");
    EXPECT_FALSE(clean.Has("Пустое поле локализации"));
}

TEST(LocalizationTest, TheBaseGivesTheTextOfTheFirstExactKeyAndNoneForAMissingOne) {
    LocalizedScene scene("ru");
    auto* base = scene.world.CreateObject("Base")->AddComponent<LocalizationBase>();
    // The key is there twice on purpose: the earlier entry has to win. The lookups below differ
    // from it by case or stop at a prefix, and both give no value.
    base->elements = {{"Mission_goals", "Забей голы", "Score goals"}, {"Mission_goals", "второй", "second"}};
    EXPECT_EQ(LocalizationBase::GetTranslate("Mission_goals"), "Забей голы");
    EXPECT_EQ(LocalizationBase::GetTranslate("mission_goals"), std::nullopt);
    EXPECT_EQ(LocalizationBase::GetTranslate("Mission_"), std::nullopt);
}

}  // namespace
