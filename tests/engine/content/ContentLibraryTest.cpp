/*
 * Loads prefabs and records through ContentLibrary and checks what comes back, what stays cached
 * and which errors are noted. The content is either the fixture tree or a few files a test writes
 * into a TempContent. A load that fails returns null and leaves its reason in the library, located
 * by file and by JSON pointer or line. Each library is built inside a test, so neither cache nor
 * errors carry over to the next.
 */
#include "engine/content/ContentLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/content/TestComponents.h"

namespace {

using contenttest::GateSettings;
using engine::ContentLibrary;
using engine::Prefab;

// The last folder of the root is what error texts start with: content here, and broken for the
// library rooted in that subfolder.
const std::filesystem::path kFixtures = std::filesystem::path(TOWERBALL_TEST_DATA_DIR) / "content";

// Asking for a path that does not exist is not an error in itself, so callers have to check for
// null. A document that names a missing prefab is different: that is reported, as the
// MissingNestedPrefab case shows.
TEST(ContentLibrary, MissingResourceIsNullWithoutError) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<Prefab>("Towers/Nope"), nullptr);
    EXPECT_EQ(library.Load<GateSettings>("Nope"), nullptr);
    EXPECT_FALSE(library.HasErrors()) << DumpErrors(library);
}

TEST(ContentLibrary, SyntaxErrorNamesFileAndLineOnce) {
    TempContent content;
    content.Write("resources/Bad.json", "{\n  \"name\": \"Bad\",\n  \"components\": [}\n}\n");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<Prefab>("Bad"), nullptr);
    // The second load fails like the first but must not add the same error again.
    EXPECT_EQ(library.Load<Prefab>("Bad"), nullptr);
    // Fatal on purpose, because front() on an empty list would be undefined.
    ASSERT_EQ(library.Errors().size(), 1u) << DumpErrors(library);
    const engine::ContentError& error = library.Errors().front();
    EXPECT_EQ(error.line, 3);
    // Only the start is compared, since the rest of the message is the parser's own wording.
    EXPECT_EQ(error.ToString().rfind("content/resources/Bad.json:3: syntax error: ", 0), 0u)
        << error.ToString();
}

TEST(ContentLibrary, CachedResourceIsSharedUntilUnloaded) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    auto settings = library.Load<GateSettings>("Towers/Settings");
    ASSERT_TRUE(settings) << DumpErrors(library);
    // Compares pointers, so this shows that the same object is handed out, not an equal copy.
    EXPECT_EQ(library.Load<GateSettings>("Towers/Settings"), settings);
    // The record holds its wall prefab, so both stay while the record is held.
    EXPECT_EQ(library.LoadedCount(), 2u);
    library.UnloadUnused();
    EXPECT_EQ(library.LoadedCount(), 2u);
    settings.reset();
    // One call has to clear both: the wall prefab is free to go only once the record that holds it
    // is gone.
    library.UnloadUnused();
    EXPECT_EQ(library.LoadedCount(), 0u);
}

TEST(ContentLibrary, UnloadUnusedKeepsWhatOthersHold) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    auto floor = library.Load<Prefab>("Towers/Floor");
    // The result is dropped at once, so nothing outside the library holds this prefab and the
    // unload may take it.
    library.Load<Prefab>("Towers/Small");
    ASSERT_EQ(library.LoadedCount(), 2u) << DumpErrors(library);
    library.UnloadUnused();
    EXPECT_EQ(library.LoadedCount(), 1u);
    // Pointer equality shows the held prefab stayed in the library. Had it been dropped and read
    // again, this would be another object.
    EXPECT_EQ(library.Load<Prefab>("Towers/Floor"), floor);
}

// A prefab loaded by path keeps its compiled document through an unload, so loading it again
// reuses it; a folder load compiles from its file each time, so it must not pin every document
// it read (the start-up audit reads every layout folder).
TEST(ContentLibrary, OnlyPrefabsLoadedByPathKeepTheirCompiledDocument) {
    // byFolder picks the way the prefab is loaded, and kept says whether its compiled document
    // should outlive the unload.
    struct Case {
        const char* name;
        bool byFolder;
        bool kept;
    };
    for (const Case& c : {Case{"by path", false, true}, Case{"by folder", true, false}}) {
        SCOPED_TRACE(c.name);
        ContentLibrary library(kFixtures, contenttest::MakeRegistry());
        std::shared_ptr<const Prefab> small;
        if (c.byFolder) {
            // The list returned by LoadAll lives only as long as the loop, so afterwards small is
            // the test's one hold on a prefab.
            for (auto& prefab : library.LoadAll<Prefab>("Towers")) {
                if (prefab->Path() == "Towers/Small") {
                    small = prefab;
                }
            }
        } else {
            small = library.Load<Prefab>("Towers/Small");
        }
        ASSERT_TRUE(small) << DumpErrors(library);
        // A weak pointer watches the document without keeping it alive. A shared one would hold it
        // through the unload and both cases would look kept. It has to be taken before small is
        // reset.
        const std::weak_ptr<const engine::Prototype> compiled = small->SharedCompiled();
        small.reset();
        library.UnloadUnused();
        EXPECT_EQ(!compiled.expired(), c.kept);
        const auto again = library.Load<Prefab>("Towers/Small");
        ASSERT_TRUE(again) << DumpErrors(library);
        // Loaded by path, the new prefab shares the document still alive. Loaded by folder, lock()
        // gives null, which differs from the freshly compiled one.
        EXPECT_EQ(again->SharedCompiled() == compiled.lock(), c.kept);
    }
}

TEST(ContentLibrary, RecordLoadsWithDefaultsForUnnamedFields) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    const auto settings = library.Load<GateSettings>("Towers/Settings");
    ASSERT_TRUE(settings) << DumpErrors(library);
    EXPECT_FLOAT_EQ(settings->width, 4.0f);
    EXPECT_EQ(settings->lanes, 3);
    EXPECT_EQ(settings->side, contenttest::EnTestSide::ENEMY);
    // A prefab named in a record's field arrives already loaded. It is checked for null before its
    // path is read.
    ASSERT_TRUE(settings->wall);
    EXPECT_EQ(settings->wall->Path(), "Towers/Floor");
}

// Both directions are tried: a prefab asked for as a record, and a record asked for as a prefab.
// Unlike a missing file this is an error, and its empty pointer stands for the document as a
// whole.
TEST(ContentLibrary, ResourceOfAnotherKindIsAnError) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<GateSettings>("Towers/Small"), nullptr);
    EXPECT_TRUE(HasError(library, "content/resources/Towers/Small.json", "", "expected a record document"));
    EXPECT_EQ(library.Load<Prefab>("Towers/Settings"), nullptr);
    EXPECT_TRUE(HasError(library, "content/resources/Towers/Settings.json", "",
                         "this is a record file, not a prefab"));
}

TEST(ContentLibrary, LoadAllSortsByFileNameAndSkipsOtherKinds) {
    TempContent content;
    // Written out of order, so a sorted result cannot come from the order of creation. An empty
    // object is already a valid prefab.
    for (const char* name : {"b", "c", "a"}) {
        content.Write(std::string("resources/Set/") + name + ".json", "{}");
    }
    // This record sits among the prefabs, and each kind of load must pass over the other without
    // an error. The file in Sub shows that subfolders are not entered.
    content.Write("resources/Set/m.json", R"({"record": "GateSettings", "fields": {"lanes": 1}})");
    content.Write("resources/Set/Sub/d.json", "{}");
    content.Write("resources/Set/notes.txt", "not content");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());

    std::vector<std::string> paths;
    for (const auto& prefab : library.LoadAll<Prefab>("Set")) {
        paths.push_back(prefab->Path());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"Set/a", "Set/b", "Set/c"}));
    const auto records = library.LoadAll<GateSettings>("Set");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->lanes, 1);
    // A folder that does not exist gives an empty list and, as the next check shows, no error.
    EXPECT_TRUE(library.LoadAll<Prefab>("Missing").empty());
    EXPECT_FALSE(library.HasErrors()) << DumpErrors(library);
}

TEST(ContentLibrary, LayersAndTagsComeFromTheProject) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    EXPECT_EQ(library.LayerIndex("Default"), 0);
    EXPECT_EQ(library.LayerIndex("Ball"), 1);
    EXPECT_EQ(library.LayerName(2), "Tower");
    // An unknown layer name gives -1 and an index without a name gives an empty string. Neither
    // throws.
    EXPECT_EQ(library.LayerIndex("Water"), -1);
    EXPECT_EQ(library.LayerName(7), "");
    EXPECT_TRUE(library.Project().HasTag("Untagged"));
    EXPECT_TRUE(library.Project().HasTag("Enemy"));
}

TEST(ContentLibrary, RegistryCreatesByNameAndNamesTypes) {
    const engine::ComponentRegistry registry = contenttest::MakeRegistry();
    const auto mover = registry.Create("Mover");
    // A dynamic_cast of a null pointer is null too, so this also fails if nothing was created.
    ASSERT_NE(dynamic_cast<contenttest::Mover*>(mover.get()), nullptr);
    EXPECT_EQ(registry.Create("Nope"), nullptr);
    // NameOf returns a pointer, null for a type that is not registered, so it is checked before
    // being dereferenced.
    ASSERT_NE(registry.NameOf(typeid(contenttest::Health)), nullptr);
    EXPECT_EQ(*registry.NameOf(typeid(contenttest::Health)), "Health");
    EXPECT_EQ(registry.NameOf(typeid(int)), nullptr);
}

// One faulty document, with the place and the text of the error it must cause.
struct DocumentCase {
    std::string name;
    std::string document;  // resources/Doc.json
    // JSON pointer to the offending spot. For an unknown key it ends in that key; for a component
    // without a type it stops at the component.
    std::string pointer;
    std::string message;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of DocumentCase. A
// failing case then shows its document.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.document;
}

class DocumentErrorTest : public ::testing::TestWithParam<DocumentCase> {};

// Doc.json is loaded beside two sound neighbours that the cases may refer to, and the error must
// be noted against Doc.json itself.
TEST_P(DocumentErrorTest, IsReportedAtItsPointer) {
    const DocumentCase& c = GetParam();
    TempContent content;
    // Small has a Health component but no Mover and no child. The cases that override a missing
    // component or object depend on that.
    content.Write("resources/Small.json", R"({"name": "Small", "components": [{"type": "Health"}]})");
    // Floor does have a child named Lid, which the last case needs: the name exists, but only
    // inside the nested prefab.
    content.Write("resources/Floor.json",
                  R"({"components": [{"type": "Mover"}], "children": [{"name": "Lid"}]})");
    content.Write("resources/Doc.json", c.document);
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<Prefab>("Doc"), nullptr);
    EXPECT_TRUE(HasError(library, "content/resources/Doc.json", c.pointer, c.message));
}

// Misspelt keys such as postion are the point of their cases and must stay. An override key is a
// component name, with an object's name and a colon before it when it is not the prefab's root, as
// in Lid:Health. References inside an override are looked up among the objects of the outer
// document, so Lid is not found although Floor contains it.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentErrorTest,
    ::testing::Values(
        DocumentCase{"UnknownComponentType", R"({"components": [{"type": "Bal"}]})", "/components/0/type",
                     "unknown component type \"Bal\""},
        DocumentCase{"ComponentWithoutType", R"({"components": [{"speed": 1}]})", "/components/0",
                     "expected a component {\"type\": \"Name\", ...fields}"},
        DocumentCase{"FieldOfAComponentWithoutFields", R"({"components": [{"type": "Marker", "x": 1}]})",
                     "/components/0/x", "unknown field 'x' for Marker (it has no fields)"},
        DocumentCase{"UnknownObjectKey", R"({"children": [{"name": "A", "postion": [0, 0, 0]}]})",
                     "/children/0/postion", "unknown key 'postion' in an object"},
        DocumentCase{"UnknownInstanceKey", R"({"children": [{"prefab": "Small", "component": []}]})",
                     "/children/0/component", "unknown key 'component' in a prefab instance"},
        DocumentCase{"UnknownLayer", R"({"layer": "Water"})", "/layer",
                     "unknown layer \"Water\" (project.json layers: Default, Ball, Tower)"},
        DocumentCase{"LayerIndexOutOfRange", R"({"layer": 32})", "/layer",
                     "layer index 32 is out of range (0 to 31)"},
        DocumentCase{"UnknownTag", R"({"tag": "Boss"})", "/tag", "unknown tag 'Boss'"},
        DocumentCase{"NameWithSlash", R"({"children": [{"name": "A/B"}]})", "/children/0/name",
                     "an object name must be non-empty and free of '/'"},
        DocumentCase{"SurvivingObjectInAPrefab", R"({"dontDestroyOnLoad": true})", "/dontDestroyOnLoad",
                     "only root objects of a scene can survive scene loads"},
        DocumentCase{"MissingNestedPrefab", R"({"children": [{"prefab": "Nope"}]})", "/children/0/prefab",
                     "no prefab 'Nope'"},
        DocumentCase{"OverrideOfMissingComponent",
                     R"({"children": [{"prefab": "Small", "overrides": {"Mover": {"speed": 1}}}]})",
                     "/children/0/overrides/Mover",
                     "object 'Small' of prefab 'Small' has no Mover component"},
        DocumentCase{"OverrideOfMissingObject",
                     R"({"children": [{"prefab": "Small", "overrides": {"Lid:Health": {"hitPoints": 1}}}]})",
                     "/children/0/overrides/Lid:Health", "prefab 'Small' has no object 'Lid'"},
        DocumentCase{"OverrideOfUnknownField",
                     R"({"children": [{"prefab": "Small", "overrides": {"Health": {"hp": 1}}}]})",
                     "/children/0/overrides/Health/hp", "unknown field 'hp' for Health"},
        DocumentCase{
            "ReferenceToMissingObject",
            R"({"children": [{"name": "A", "components": [{"type": "Watcher", "spawn": {"ref": "B"}}]}]})",
            "/children/0/components/0/spawn", "no object 'B' in this prefab"},
        DocumentCase{
            "ReferenceToObjectWithoutComponent",
            R"({"components": [{"type": "Watcher", "health": {"ref": "A"}}], "children": [{"name": "A"}]})",
            "/components/0/health", "object 'A' has no Health component"},
        DocumentCase{
            "ReferenceInOverrideIsRelativeToTheOuterDocument",
            R"({"children": [{"prefab": "Floor", "overrides": {"Mover": {"follow": {"ref": "Lid"}}}}]})",
            "/children/0/overrides/Mover/follow", "no object 'Lid' in this prefab"}),
    [](const auto& info) { return info.param.name; });

TEST(ContentLibrary, ReferencesAreNotAllowedInRecords) {
    TempContent content;
    // A record has no objects around it that a reference could name, so the field is refused
    // whatever the name is.
    content.Write("resources/P.json", R"({"record": "Pair", "fields": {"target": {"ref": "X"}}})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<contenttest::Pair>("P"), nullptr);
    EXPECT_TRUE(
        HasError(library, "content/resources/P.json", "/fields/target", "object references are not allowed"));
}

TEST(ContentLibrary, RecordOfAnotherTypeIsAnError) {
    TempContent content;
    // The fields are left empty so that the record type is the only thing wrong. The kind of
    // document is right here, so the error points at /record and not at the whole file.
    content.Write("resources/P.json", R"({"record": "GateSettings", "fields": {}})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<contenttest::Pair>("P"), nullptr);
    EXPECT_TRUE(HasError(library, "content/resources/P.json", "/record",
                         "expected record type \"Pair\", got \"GateSettings\""));
}

TEST(ContentLibrary, CyclicPrefabsAreReported) {
    TempContent content;
    // The cycle runs through two kinds of link: A has B as a child, and a component field in B
    // names A.
    content.Write("resources/A.json", R"({"children": [{"prefab": "B"}]})");
    content.Write("resources/B.json", R"({"components": [{"type": "Spawner", "prefab": "A"}]})");
    ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_EQ(library.Load<Prefab>("A"), nullptr);
    // Loading A starts B, which asks for A while A is still unfinished. The error is noted in B,
    // where the circle closes, and B fails.
    EXPECT_TRUE(HasError(library, "content/resources/B.json", "/components/0/prefab",
                         "cyclic reference: prefab 'A' is still being loaded"));
    // The failure then travels back up, so A gets an error of its own at the child that could not
    // be loaded.
    EXPECT_TRUE(
        HasError(library, "content/resources/A.json", "/children/0/prefab", "prefab 'B' failed to load"));
}

TEST(ContentLibrary, ValidateAllPassesTheFixtureContent) {
    ContentLibrary library(kFixtures, contenttest::MakeRegistry());
    const auto errors = library.ValidateAll();
    // All the errors are gathered first, so that a failure prints the whole list and not just a
    // count.
    std::string text;
    for (const auto& error : errors) {
        text += error.ToString() + "\n";
    }
    EXPECT_TRUE(errors.empty()) << text;
    // What was validated stays loaded. The number depends on the fixture tree, so adding content
    // there can change it.
    EXPECT_EQ(library.LoadedCount(), 5u);
}

TEST(ContentLibrary, ValidateAllReportsEveryBrokenFile) {
    ContentLibrary library(kFixtures / "broken", contenttest::MakeRegistry());
    // A set makes the comparison independent of the order in which the files are visited.
    std::set<std::string> found;
    for (const auto& error : library.ValidateAll()) {
        found.insert(error.ToString());
    }
    // Syntax error messages come from the parser; compare up to the colon after "syntax error".
    const auto syntax = std::find_if(found.begin(), found.end(), [](const std::string& s) {
        return s.starts_with("broken/scenes/Broken.json:3");
    });
    // Has to be fatal, because the iterator is dereferenced next.
    ASSERT_NE(syntax, found.end());
    EXPECT_TRUE(syntax->starts_with("broken/scenes/Broken.json:3: syntax error: ")) << *syntax;
    // Taken out once it has been checked, so that the rest can be compared word for word. The
    // iterator is invalid from here on.
    found.erase(syntax);
    // The comparison is exact, so an additional error fails the test as much as a missing one. The
    // bad tag in project.json does not keep the other files from being checked, and UsesBroken is
    // listed only because the prefab it nests is faulty.
    const std::set<std::string> expected = {
        "broken/project.json: /tags/1: expected a non-empty name, got \"\"",
        "broken/scenes/BadRef.json: /objects/0/components/0/spawn: no object 'B' in this scene (paths start "
        "at a "
        "root object's name)",
        "broken/resources/BadField.json: /components/0/speed: expected a number, got string",
        "broken/resources/BadLayer.json: /layer: unknown layer \"Water\" (project.json layers: Default)",
        "broken/resources/BadRecord.json: /fields/lanes: expected an integer, got 2.5",
        "broken/resources/UnknownRecord.json: /record: unknown record type \"Nope\"",
        "broken/resources/UnknownType.json: /components/0/type: unknown component type \"Bal\"",
        "broken/resources/UsesBroken.json: /children/0/prefab: prefab 'BadField' failed to load",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
