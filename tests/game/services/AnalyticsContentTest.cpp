/*
 * Loads an object with analytics components from a JSON document and checks that the authored
 * values arrive in the component fields. The path runs from a temporary content folder through the
 * registry and library to a prefab, which is then instantiated in a world.
 */
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "game/services/Analytics.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/Crashlytics.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"

namespace {

// The analytics object as a scene holds it: its settings come from the document.
TEST(AnalyticsContentTest, SettingsAreReadFromTheDocument) {
    TempContent content;
    content.Write("resources/Analytics.json", R"({"components": [
        {"type": "Tolvar.Analytics", "dntDestroyOnLoad": true, "destroyOnIOS": true, "isDebug": true,
         "isThrowTestException": true},
        {"type": "Tolvar.Crashlytics", "delayBetweenExceptions": 5},
        {"type": "Analytics_OnClickSendEvent", "eventName": "CloseRateWindow",
         "parameters": [{"parameterName": "Screen", "parameterValue": "rate"}, {"parameterName": "Stars"}]}]})");
    // The registered names must match the "type" strings in the document, as they link the text to
    // a C++ class. Registration has to be complete before the registry is moved into the library.
    engine::ComponentRegistry registry;
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
    engine::ContentLibrary library(content.Root(), std::move(registry));
    const auto prefab = library.Load<engine::Prefab>("Analytics");
    // On failure the library's own errors are printed, which tell more than a null prefab.
    ASSERT_TRUE(prefab) << DumpErrors(library);

    engine::World world;
    const engine::GameObject* object = prefab->Instantiate(world);
    const auto* analytics = object->GetComponent<Tolvar::Analytics>();
    ASSERT_NE(analytics, nullptr);
    EXPECT_TRUE(analytics->dntDestroyOnLoad);
    EXPECT_TRUE(analytics->destroyOnIOS);
    EXPECT_TRUE(analytics->isDebug);
    EXPECT_TRUE(analytics->isThrowTestException);
    EXPECT_EQ(Tolvar::Analytics::Instance(), analytics) << "settings are in place before Awake";
    // Written as a whole number in the document.
    EXPECT_EQ(object->GetComponent<Tolvar::Crashlytics>()->delayBetweenExceptions, 5);

    const auto* button = object->GetComponent<Analytics_OnClickSendEvent>();
    EXPECT_EQ(button->eventName, "CloseRateWindow");
    ASSERT_EQ(button->parameters.size(), 2u);
    EXPECT_EQ(button->parameters[0].ToString(), "Name = Screen    ,    Value = rate");
    // "Stars" has no parameterValue in the document, so its value is empty text and the parameter
    // is still kept.
    EXPECT_EQ(button->parameters[1].ToString(), "Name = Stars    ,    Value = ");
}

}  // namespace
