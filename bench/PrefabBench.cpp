/*
 * Measures how long it takes to instantiate a prefab with nested children, several field types and
 * references between siblings. The benchmark writes generated JSON to a temporary content folder,
 * loads it once through a ContentLibrary that knows the two component types, and then instantiates
 * it repeatedly into one world. Writing, parsing and destroying stay outside the measured time.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

class BenchBody : public engine::Component {
public:
    // These names are the keys TowerDocument writes, so the two have to change together.
    static void Describe(engine::Schema<BenchBody>& s) {
        s.Field("mass", &BenchBody::mass);
        s.Field("velocity", &BenchBody::velocity);
        s.Field("label", &BenchBody::label);
    }
    float mass = 1.0f;
    glm::vec3 velocity{0.0f};
    std::string label;
};

class BenchLink : public engine::Component {
public:
    static void Describe(engine::Schema<BenchLink>& s) {
        s.Field("target", &BenchLink::target);
        s.Field("weights", &BenchLink::weights);
    }
    engine::Handle<BenchBody> target;
    std::vector<float> weights;
};

// A 20-object prefab: a root with 19 children, each with two components, one referencing a
// sibling, like a tower with its blocks.
std::string TowerDocument() {
    std::string children;
    for (int i = 0; i < 19; ++i) {
        // The references form a ring: Block0 points at Block1, which comes later in the document,
        // and Block18 wraps round to Block0.
        const std::string next = "Block" + std::to_string((i + 1) % 19);
        children += std::string(i ? "," : "") + R"({"name": "Block)" + std::to_string(i) +
                    R"(", "position": [0, )" + std::to_string(i) +
                    R"(, 0], "rotation": [0, 45, 0], "components": [
            {"type": "BenchBody", "mass": 2.5, "velocity": [0, 1, 0], "label": "block"},
            {"type": "BenchLink", "target": {"ref": ")" +
                    next + R"("}, "weights": [1, 2, 3]}]})";
    }
    return R"({"name": "Tower", "components": [{"type": "BenchBody"}], "children": [)" + children + "]}";
}

void PrefabInstantiate20Objects(benchmark::State& state) {
    // The process id keeps runs at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("towerball-bench-" + std::to_string(getpid())) / "content";
    std::filesystem::create_directories(root / "resources");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(root / "resources" / "Tower.json") << TowerDocument();

    engine::ComponentRegistry registry;
    registry.Register<BenchBody>("BenchBody");
    registry.Register<BenchLink>("BenchLink");
    engine::ContentLibrary library(root, std::move(registry));
    const auto prefab = library.Load<engine::Prefab>("Tower");
    // The root and its 19 blocks make 20; the item count below relies on the same number.
    if (!prefab || prefab->ObjectCount() != 20) {
        state.SkipWithError("the bench prefab did not load");
        return;
    }
    engine::World world;
    for (auto _ : state) {
        engine::GameObject* tower = prefab->Instantiate(world);
        benchmark::DoNotOptimize(tower);
        // Destroying each tower untimed keeps the world from growing between iterations.
        state.PauseTiming();
        world.DestroyImmediate(tower);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20);
    // The parent is the folder named after the process, so this removes content and all above it
    // that the run made.
    std::filesystem::remove_all(root.parent_path());
}

BENCHMARK(PrefabInstantiate20Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
