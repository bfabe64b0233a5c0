/*
 * Checks how JSON values turn into the C++ fields of a component, and which error a bad value
 * gives. Cases lists the values, built with Good or Bad, and one parameterized test pastes each
 * into a small prefab around a Probe component and loads it. An accepted value is then
 * instantiated in a world and examined there, because references only lead to objects once an
 * instance exists. A rejected one is looked up in the library's errors. Two separate tests cover
 * fields left out and several bad fields in one document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/content/TestComponents.h"

namespace {

using contenttest::EnTestSide;
using contenttest::Probe;
using engine::GameObject;

// Whether check is set decides which way the case runs; the error strings are read only when it is
// empty.
struct CodecCase {
    std::string name;
    // Name of the Probe field, which also ends up in the expected error pointer.
    std::string key;
    std::string value;  // JSON text of the field's value
    // Either the value loads and `check` looks at the result...
    std::function<void(const Probe&, const GameObject& root)> check;
    // ...or it is rejected with this pointer and message (prefix).
    std::string errorPointer;
    std::string errorMessage;
};

void PrintTo(const CodecCase& c, std::ostream* os) {
    *os << c.key << ": " << c.value;
}

// Allows each component to be off by less than 0.0001, as rotations and divisions by 255 rarely
// give exact floats.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}
// The first argument's type selects the overload, which lets callers pass the expected value as a
// plain braced list.
bool Near(const glm::vec4& a, const glm::vec4& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// The check must not be empty, or the test would take the case for a rejected value.
CodecCase Good(std::string name, std::string key, std::string value,
               std::function<void(const Probe&, const GameObject&)> check) {
    return {std::move(name), std::move(key), std::move(value), std::move(check), "", ""};
}

// The suffix is for errors inside the value: key "v3" with suffix "/1" gives "/components/0/v3/1",
// the second element. It is empty when the value as a whole is refused.
CodecCase Bad(std::string name, std::string key, std::string value, std::string pointerSuffix,
              std::string message) {
    // The key is copied, not moved, because the pointer built later in the same list still reads
    // it. The fixed start of that pointer holds because Probe is the first component of the root
    // object.
    return {std::move(name),   key, std::move(value), nullptr, "/components/0/" + key + pointerSuffix,
            std::move(message)};
}

// Callers dereference the result or compare with it, so the name has to be one that the test
// document contains.
const GameObject* Child(const GameObject& root, const char* name) {
    return root.FindChild(name);
}

// Covers each kind of field with values that load and, for most, values that do not. A wrong type
// or length is reported at the field itself, a wrong element at its index.
std::vector<CodecCase> Cases() {
    return {
        Good("BoolTrue", "flag", "true", [](const Probe& p, const GameObject&) { EXPECT_TRUE(p.flag); }),
        Bad("BoolFromNumber", "flag", "1", "", "expected true or false, got number"),
        Good("IntNegative", "count", "-7", [](const Probe& p, const GameObject&) { EXPECT_EQ(p.count, -7); }),
        Bad("IntFromFraction", "count", "1.5", "", "expected an integer, got 1.5"),
        Bad("IntOutOfRange", "count", "3000000000", "",
            "3000000000 is out of range (-2147483648 to 2147483647)"),
        Good("Int64Large", "big", "5000000000",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.big, 5000000000LL); }),
        Good("FloatFromInteger", "speed", "3",
             [](const Probe& p, const GameObject&) { EXPECT_FLOAT_EQ(p.speed, 3.0f); }),
        Good("Float", "speed", "2.5",
             [](const Probe& p, const GameObject&) { EXPECT_FLOAT_EQ(p.speed, 2.5f); }),
        Bad("FloatFromString", "speed", "\"fast\"", "", "expected a number, got string"),
        Good("Double", "precise", "0.1",
             [](const Probe& p, const GameObject&) { EXPECT_DOUBLE_EQ(p.precise, 0.1); }),
        Good("String", "label", "\"gate\"",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.label, "gate"); }),
        Bad("StringFromNull", "label", "null", "", "expected a string, got null"),
        Good("Vec2", "v2", "[1, -2]",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.v2, glm::vec2(1, -2)); }),
        Good("Vec3", "v3", "[1, 2, 3]",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.v3, glm::vec3(1, 2, 3)); }),
        Bad("Vec3TooShort", "v3", "[1, 2]", "", "expected an array of 3 numbers, got 2 elements"),
        Bad("Vec3BadElement", "v3", "[1, \"x\", 3]", "/1", "expected a number, got string"),
        Good("Vec4", "v4", "[1, 2, 3, 4]",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.v4, glm::vec4(1, 2, 3, 4)); }),
        Good("ColorHex", "tint", "\"#FF8000\"",
             [](const Probe& p, const GameObject&) {
                 // FF is 255 and gives 1, 80 is 128 and gives 128/255, about 0.502. With no fourth
                 // pair of digits alpha becomes 1.
                 EXPECT_TRUE(Near(p.tint, {1.0f, 128 / 255.0f, 0.0f, 1.0f}));
             }),
        Good("ColorHexAlpha", "tint", "\"#0000ff80\"",
             [](const Probe& p, const GameObject&) {
                 // The fourth pair is alpha, here 128/255, and lower-case digits count as well.
                 EXPECT_TRUE(Near(p.tint, {0.0f, 0.0f, 1.0f, 128 / 255.0f}));
             }),
        Good("ColorArray", "tint", "[0.1, 0.2, 0.3, 0.4]",
             [](const Probe& p, const GameObject&) {
                 // Numbers in an array are taken as they are, without the division by 255 that hex
                 // digits get.
                 EXPECT_TRUE(Near(p.tint, {0.1f, 0.2f, 0.3f, 0.4f}));
             }),
        Bad("ColorBadHex", "tint", "\"#GG0000\"", "",
            "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#GG0000\""),
        Bad("ColorShortHex", "tint", "\"#FFF\"", "", "expected a colour"),
        Good("QuatFromEuler", "turn", "[0, 90, 0]",
             [](const Probe& p, const GameObject&) {
                 // A turn of 90 degrees about y carries +z to +x. Rotating a vector is a steadier
                 // test than comparing quaternions, since q and -q stand for the same rotation.
                 EXPECT_TRUE(Near(p.turn * glm::vec3(0, 0, 1), {1, 0, 0}));
             }),
        Bad("QuatWrongLength", "turn", "[0, 0]", "",
            "expected Euler angles in degrees [x, y, z], got 2 elements"),
        Good("EnumByName", "side", "\"ENEMY\"",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.side, EnTestSide::ENEMY); }),
        Good("EnumByNumber", "side", "1",
             [](const Probe& p, const GameObject&) { EXPECT_EQ(p.side, EnTestSide::ENEMY); }),
        Bad("EnumUnknownName", "side", "\"NEUTRAL\"", "",
            "unknown value \"NEUTRAL\" (expected one of PLAYER, ENEMY)"),
        Bad("EnumOutOfRange", "side", "2", "", "value 2 is out of range (0 to 1)"),
        Good("VectorReplacesDefault", "numbers", "[4, 5]",
             [](const Probe& p, const GameObject&) {
                 // The default list is {9}, so appending would give 9, 4, 5; the loaded list has
                 // to take its place.
                 EXPECT_EQ(p.numbers, (std::vector<int>{4, 5}));
             }),
        Bad("VectorFromObject", "numbers", "{\"a\": 1}", "", "expected an array, got object"),
        Bad("VectorBadElement", "numbers", "[1, true]", "/1", "expected an integer, got boolean"),
        Good("FixedArray", "triple", "[1, 2, 3]",
             [](const Probe& p, const GameObject&) {
                 EXPECT_EQ(p.triple, (std::array<float, 3>{1, 2, 3}));
             }),
        Bad("FixedArrayWrongLength", "triple", "[1, 2]", "", "expected an array of 3 elements, got 2"),
        Good("RecordKeepsUnnamedDefaults", "pair", "{\"b\": 5}",
             [](const Probe& p, const GameObject&) {
                 // The JSON names only b, so a keeps its default of 1 while b changes.
                 EXPECT_EQ(p.pair.a, 1);
                 EXPECT_FLOAT_EQ(p.pair.b, 5.0f);
             }),
        Bad("RecordUnknownField", "pair", "{\"c\": 1}", "/c",
            "unknown field 'c' for Pair (fields: a, b, target)"),
        Bad("RecordFromNumber", "pair", "3", "", "expected an object, got number"),
        Good("VectorOfRecordsWithReferences", "pairs", "[{\"a\": 7, \"target\": {\"ref\": \"Target\"}}, {}]",
             [](const Probe& p, const GameObject& root) {
                 // Leaves the lambda when the size is wrong, so the indexing below stays within
                 // the list.
                 ASSERT_EQ(p.pairs.size(), 2u);
                 EXPECT_EQ(p.pairs[0].a, 7);
                 // References also resolve when they sit in a record inside a list, and they lead
                 // to the object of this instance.
                 EXPECT_EQ(p.pairs[0].target.Get(), Child(root, "Target"));
                 // The second element is written as {}, so it starts from the defaults: a is 1,
                 // not the 7 of the element before it, and the reference is empty.
                 EXPECT_EQ(p.pairs[1].a, 1);
                 EXPECT_FALSE(p.pairs[1].target);
             }),
        Good(
            "GameObjectReference", "object", "{\"ref\": \"Target\"}",
            [](const Probe& p, const GameObject& root) { EXPECT_EQ(p.object.Get(), Child(root, "Target")); }),
        Good("EmptyPathIsTheRoot", "object", "{\"ref\": \"\"}",
             [](const Probe& p, const GameObject& root) { EXPECT_EQ(p.object.Get(), &root); }),
        Good("NullReference", "object", "null",
             [](const Probe& p, const GameObject&) { EXPECT_FALSE(p.object); }),
        Good("TransformReference", "transform", "{\"ref\": \"Target\"}",
             [](const Probe& p, const GameObject& root) {
                 // Compares addresses, so the reference must lead to Target's own transform and
                 // not to an equal one.
                 EXPECT_EQ(p.transform.Get(), &Child(root, "Target")->GetTransform());
             }),
        Good("ComponentReference", "mover", "{\"ref\": \"Target\"}",
             [](const Probe& p, const GameObject& root) {
                 EXPECT_EQ(p.mover.Get(), Child(root, "Target")->GetComponent<contenttest::Mover>());
             }),
        Good("InterfaceReference", "damageable", "{\"ref\": \"Target\"}",
             [](const Probe& p, const GameObject& root) {
                 // Target lists its Mover before its Health, so the lookup has to go by the
                 // interface and cannot just take the first component.
                 EXPECT_EQ(p.damageable.GetComponent(),
                           Child(root, "Target")->GetComponent<contenttest::Health>());
             }),
        Bad("ReferenceAsString", "object", "\"Target\"", "",
            "expected an object reference {\"ref\": \"Path/To/Object\"}"),
        Bad("ReferenceWithExtraKey", "object", "{\"ref\": \"Target\", \"x\": 1}", "",
            "expected an object reference"),
        Bad("ReferenceToMissingObject", "object", "{\"ref\": \"Nowhere\"}", "",
            "no object 'Nowhere' in this prefab"),
        Bad("ReferenceToObjectWithoutComponent", "mover", "{\"ref\": \"Plain\"}", "",
            "object 'Plain' has no Mover component"),
        Bad("ReferenceToObjectWithoutInterface", "damageable", "{\"ref\": \"Plain\"}", "",
            "object 'Plain' has no component implementing contenttest::IDamageable"),
        Good("PrefabAsset", "effect", "\"Fx\"",
             [](const Probe& p, const GameObject&) {
                 ASSERT_TRUE(p.effect);
                 EXPECT_EQ(p.effect.Path(), "Fx");
                 // Counts objects, not components: Fx is a single root with a Marker on it.
                 EXPECT_EQ(p.effect->ObjectCount(), 1u);
             }),
        Good("NullAsset", "effect", "null",
             [](const Probe& p, const GameObject&) { EXPECT_FALSE(p.effect); }),
        Good("RecordAsset", "settings", "\"Gate\"",
             [](const Probe& p, const GameObject&) {
                 ASSERT_TRUE(p.settings);
                 // Gate.json names only the width, so 5 comes from the file and the 3 lanes below
                 // from the default.
                 EXPECT_FLOAT_EQ(p.settings->width, 5.0f);
                 EXPECT_EQ(p.settings->lanes, 3);
             }),
        Bad("MissingAsset", "effect", "\"Missing\"", "",
            "no prefab 'Missing' (content/resources/Missing.json)"),
        Bad("AssetFromNumber", "effect", "3", "", "expected a resource path or null, got number"),
        Bad("AssetOfTheWrongKind", "settings", "\"Fx\"", "", "record 'Fx' failed to load"),
        Bad("UnknownField", "spede", "1", "", "unknown field 'spede' for Probe (fields: flag, count"),
    };
}

class FieldCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(FieldCodecTest, DecodesOrReportsAtThePointer) {
    const CodecCase& c = GetParam();
    TempContent content;
    // Fx and Gate are the targets of the asset cases. Fx also serves as the asset of the wrong
    // kind, a prefab where a record is wanted.
    content.Write("resources/Fx.json", R"({"components": [{"type": "Marker"}]})");
    content.Write("resources/Gate.json", R"({"record": "GateSettings", "fields": {"width": 5}})");
    // The value goes in as raw text: key v3 and value [1, 2] give {"type": "Probe", "v3": [1, 2]}.
    // It must therefore be valid JSON by itself, or the whole file fails with a syntax error
    // instead of an error at the field. Target has the components that references look for, and
    // Plain has none.
    content.Write("resources/P.json",
                  R"({"components": [{"type": "Probe", ")" + c.key + "\": " + c.value + R"(}],
        "children": [{"name": "Target", "components": [{"type": "Mover"}, {"type": "Health"}]},
                     {"name": "Plain"}]})");
    engine::ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<engine::Prefab>("P");
    if (c.check) {
        ASSERT_TRUE(prefab) << DumpErrors(library);
        // A prefab alone is not enough: a good value must not leave an error behind either.
        EXPECT_FALSE(library.HasErrors()) << DumpErrors(library);
        engine::World world;
        GameObject* root = prefab->Instantiate(world);
        const Probe* probe = root->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        // Runs while the world is still in scope, because the references being checked point at
        // its objects.
        c.check(*probe, *root);
    } else {
        EXPECT_FALSE(prefab);
        EXPECT_TRUE(HasError(library, "content/resources/P.json", c.errorPointer, c.errorMessage));
    }
}

// The last argument takes each case's own name as the end of the test name, so a failure reads
// .../IntNegative instead of a number.
INSTANTIATE_TEST_SUITE_P(Kinds, FieldCodecTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Names one field only, so the values below other than count are the defaults in Probe itself.
TEST(FieldCodec, FieldsNotNamedKeepTheirMemberDefaults) {
    TempContent content;
    content.Write("resources/P.json", R"({"components": [{"type": "Probe", "count": 8}]})");
    engine::ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    const auto prefab = library.Load<engine::Prefab>("P");
    ASSERT_TRUE(prefab) << DumpErrors(library);
    engine::World world;
    const Probe* probe = prefab->Instantiate(world)->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 8);
    EXPECT_FLOAT_EQ(probe->speed, 10.0f);
    EXPECT_EQ(probe->label, "none");
    // This is the default that the VectorReplacesDefault case overwrites.
    EXPECT_EQ(probe->numbers, std::vector<int>{9});
}

// Decoding goes on after a bad field, so one load shows all the mistakes in a component together.
TEST(FieldCodec, EveryBadFieldOfADocumentIsReported) {
    TempContent content;
    content.Write("resources/P.json",
                  R"({"components": [{"type": "Probe", "count": "x", "speed": [], "v3": 1}]})");
    engine::ContentLibrary library(content.Root(), contenttest::MakeRegistry());
    EXPECT_FALSE(library.Load<engine::Prefab>("P"));
    // Exactly one error for each bad field, with no further one for the prefab that fails because
    // of them.
    EXPECT_EQ(library.Errors().size(), 3u) << DumpErrors(library);
    EXPECT_TRUE(HasError(library, "content/resources/P.json", "/components/0/count", "expected an integer"));
    EXPECT_TRUE(HasError(library, "content/resources/P.json", "/components/0/speed", "expected a number"));
    EXPECT_TRUE(HasError(library, "content/resources/P.json", "/components/0/v3", "expected an array of 3"));
}

}  // namespace
