/*
 * Compiles one scene or prefab document into a Prototype, a flat list of nodes linked by parent
 * index. CompileScene and CompilePrefab walk the JSON through CompileObject, which appends nodes
 * and recurses into children; a prefab instance is expanded by copying the compiled nodes of its
 * prefab and then applying the instance's changes. References to objects are collected on the way
 * and resolved in one pass at the end, when all nodes exist. Most errors do not stop the walk, so
 * one run can report several, but a single error in the context is enough to withhold the
 * prototype.
 */
#include "engine/content/DocumentCompiler.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"
#include "engine/content/Prefab.h"

namespace engine {

namespace {

const FieldRange kPlaceRange = FieldRange::Coordinate();
const FieldRange kAngleRange = FieldRange::Degrees();
// Negative factors are within the range.
const FieldRange kScaleRange = FieldRange::Between(-1e3, 1e3);

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Whether a slot at `key` is replaced by an assignment at `prefix` ("/pairs" covers "/pairs/0/target").
bool Covers(const std::string& prefix, const std::string& key) {
    // The character after the prefix must be '/', so that "/pair" does not cover "/pairs".
    return key.starts_with(prefix) && (key.size() == prefix.size() || key[prefix.size()] == '/');
}

}  // namespace

// Use one compiler for one document and one Compile call: nodes and the error count build up in
// its members, and a successful call moves the prototype out.
DocumentCompiler::DocumentCompiler(ContentLibrary& owner, const JsonFile& document)
    : library(owner), file(document), ctx(owner, document.Display()) {}

// The document itself is the root object, so its node has index 0, which ResolveReferences relies
// on. `defaultName` is used when a plain object gives no name.
std::optional<Prototype> DocumentCompiler::CompilePrefab(const std::string& defaultName) {
    scene = false;
    const nlohmann::json& root = file.Root();
    if (!root.is_object()) {
        ctx.Fail("expected an object document, got " + DecodeContext::TypeName(root));
        return std::nullopt;
    }
    if (root.contains("record")) {
        ctx.Fail("this is a record file, not a prefab");
        return std::nullopt;
    }
    // Passing false for sceneRoot makes "dontDestroyOnLoad" an error in a prefab, even on its
    // root.
    CompileObject(root, -1, defaultName, false);
    // Runs even after earlier errors, so that broken references are reported in the same pass.
    ResolveReferences();
    if (ctx.ErrorCount() > 0) {
        return std::nullopt;
    }
    return std::move(prototype);
}

// Unlike a prefab, a scene can have many root objects, each with parent -1, or none when the array
// is empty.
std::optional<Prototype> DocumentCompiler::CompileScene() {
    scene = true;
    const nlohmann::json& root = file.Root();
    if (!root.is_object()) {
        ctx.Fail("expected a scene document {\"objects\": [...]}, got " + DecodeContext::TypeName(root));
        return std::nullopt;
    }
    // An unknown key is counted as an error, but the objects are still compiled to find further
    // problems.
    ctx.CheckKeys(root, {"objects"}, "a scene");
    const auto objects = root.find("objects");
    if (objects == root.end()) {
        ctx.Fail("a scene needs \"objects\": [...]");
        return std::nullopt;
    }
    ctx.Push("objects");
    if (!objects->is_array()) {
        ctx.Fail("expected an array of objects, got " + DecodeContext::TypeName(*objects));
    } else {
        for (size_t i = 0; i < objects->size(); ++i) {
            ctx.Push(i);
            CompileObject((*objects)[i], -1, "GameObject", true);
            ctx.Pop();
        }
    }
    ctx.Pop();
    ResolveReferences();
    if (ctx.ErrorCount() > 0) {
        return std::nullopt;
    }
    return std::move(prototype);
}

// Appends the object before its children, so a parent's index is lower than theirs. An object with
// a "prefab" key takes the instance path instead, which accepts a different set of keys.
void DocumentCompiler::CompileObject(const nlohmann::json& object, int parent, const std::string& defaultName,
                                     bool sceneRoot) {
    if (!object.is_object()) {
        ctx.Fail("expected an object, got " + DecodeContext::TypeName(object));
        return;
    }
    if (object.contains("prefab")) {
        CompileInstance(object, parent, sceneRoot);
        return;
    }
    ctx.CheckKeys(object,
                  {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                   "children", "dontDestroyOnLoad"},
                  "an object");
    // The node is passed on by index, because compiling children grows the vector and would
    // invalidate a reference to it.
    const int node = static_cast<int>(prototype.nodes.size());
    prototype.nodes.emplace_back();
    prototype.nodes.back().parent = parent;
    prototype.nodes.back().name = defaultName;
    ReadObjectSettings(object, node, sceneRoot);
    if (const auto it = object.find("components"); it != object.end()) {
        ctx.Push("components");
        CompileComponents(*it, node);
        ctx.Pop();
    }
    if (const auto it = object.find("children"); it != object.end()) {
        ctx.Push("children");
        CompileChildren(*it, node);
        ctx.Pop();
    }
}

// The order matters: expand the prefab, read the instance's settings, apply overrides, then add
// components and children. Later steps change or extend what earlier ones put in place, and
// overrides therefore see only what came from the prefab. The expanded root, at index `base`,
// stands for the instance.
void DocumentCompiler::CompileInstance(const nlohmann::json& object, int parent, bool sceneRoot) {
    ctx.CheckKeys(object,
                  {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides",
                   "components", "children", "dontDestroyOnLoad"},
                  "a prefab instance");
    ctx.Push("prefab");
    const nlohmann::json& pathValue = object["prefab"];
    std::shared_ptr<const Prefab> prefab;
    std::string path;
    if (!pathValue.is_string()) {
        ctx.Fail("expected a prefab path, got " + DecodeContext::TypeName(pathValue));
    } else {
        path = pathValue.get<std::string>();
        prefab = std::static_pointer_cast<const Prefab>(ctx.Acquire(ResourceTraits<Prefab>::Kind(), path));
    }
    ctx.Pop();
    // The failure was already reported through ctx, so the document cannot succeed; the rest of
    // the instance is not examined.
    if (!prefab) {
        return;
    }
    // Expand the instance in place; its own references are already resolved to its nodes.
    const int base = static_cast<int>(prototype.nodes.size());
    for (const Prototype::Node& source : prefab->Compiled().nodes) {
        Prototype::Node& node = prototype.nodes.emplace_back(source);
        // The prefab's root has no parent of its own and is attached to the instance's parent, or
        // stays a root when that is -1.
        node.parent = source.parent < 0 ? parent : source.parent + base;
        for (auto& component : node.components) {
            for (auto& ref : component.refs) {
                // Absolute references carry no index into the prefab's nodes, so there is nothing
                // to shift.
                if (!ref.absolute) {
                    ref.target += base;
                }
            }
        }
    }
    // Done after the copy so the instance's values replace the prefab's; a key left out keeps the
    // prefab's value, the name included.
    ReadObjectSettings(object, base, sceneRoot);
    if (const auto it = object.find("overrides"); it != object.end()) {
        ctx.Push("overrides");
        ApplyOverrides(*it, base, path);
        ctx.Pop();
    }
    if (const auto it = object.find("components"); it != object.end()) {
        ctx.Push("components");
        CompileComponents(*it, base);
        ctx.Pop();
    }
    if (const auto it = object.find("children"); it != object.end()) {
        ctx.Push("children");
        CompileChildren(*it, base);
        ctx.Pop();
    }
}

// Changes only the settings present in the JSON, so a missing key keeps the node's default or the
// value copied from a prefab. Nothing here may append nodes, as `node` refers into the vector.
void DocumentCompiler::ReadObjectSettings(const nlohmann::json& object, int index, bool sceneRoot) {
    Prototype::Node& node = prototype.nodes[static_cast<size_t>(index)];
    const auto read = [&](const char* key, auto& out, const FieldRange& range = {}) {
        if (const auto it = object.find(key); it != object.end()) {
            ctx.Push(key);
            // A value the range refuses is not decoded, so `out` keeps what it had.
            if (range.Check(*it, ctx)) {
                DecodeValue(*it, ctx, out);
            }
            ctx.Pop();
        }
    };
    if (const auto it = object.find("name"); it != object.end()) {
        ctx.Push("name");
        std::string name;
        if (DecodeValue(*it, ctx, name)) {
            // FindNode splits paths at '/', so a name containing one could not be found by a
            // reference or an override.
            if (name.empty() || name.find('/') != std::string::npos) {
                ctx.Fail("an object name must be non-empty and free of '/', got " + it->dump());
            } else {
                node.name = std::move(name);
            }
        }
        ctx.Pop();
    }
    if (const auto it = object.find("tag"); it != object.end()) {
        ctx.Push("tag");
        std::string tag;
        if (DecodeValue(*it, ctx, tag)) {
            if (!library.Project().HasTag(tag)) {
                ctx.Fail("unknown tag '" + tag +
                         "' (project.json tags: " + JoinNames(library.Project().Tags()) + ")");
            } else {
                node.tag = std::move(tag);
            }
        }
        ctx.Pop();
    }
    if (const auto it = object.find("layer"); it != object.end()) {
        ctx.Push("layer");
        // A layer can be given by name, looked up in the project, or directly as an index. Only
        // integers count as an index, so 2.5 ends in the type error below.
        if (it->is_string()) {
            const int layer = library.Project().LayerIndex(it->get<std::string>());
            if (layer < 0) {
                ctx.Fail("unknown layer " + it->dump() +
                         " (project.json layers: " + JoinNames(library.Project().Layers()) + ")");
            } else {
                node.layer = layer;
            }
        } else if (it->is_number_integer()) {
            int layer = 0;
            if (DecodeValue(*it, ctx, layer)) {
                // The index is checked against the fixed limit, not against the named layers, so
                // an index without a name is accepted.
                if (layer < 0 || layer >= ProjectSettings::kMaxLayers) {
                    ctx.Fail("layer index " + it->dump() + " is out of range (0 to " +
                             std::to_string(ProjectSettings::kMaxLayers - 1) + ")");
                } else {
                    node.layer = layer;
                }
            }
        } else {
            ctx.Fail("expected a layer name or index, got " + DecodeContext::TypeName(*it));
        }
        ctx.Pop();
    }
    read("active", node.active);
    read("position", node.position, kPlaceRange);
    read("rotation", node.rotation, kAngleRange);
    read("scale", node.scale, kScaleRange);
    // The key is refused by its presence alone: even false is an error on an object that is not a
    // scene root.
    if (const auto it = object.find("dontDestroyOnLoad"); it != object.end()) {
        if (sceneRoot) {
            read("dontDestroyOnLoad", node.persistent);
        } else {
            ctx.Push("dontDestroyOnLoad");
            ctx.Fail("only root objects of a scene can survive scene loads");
            ctx.Pop();
        }
    }
}

// Appends the entries to the node's existing list, so components added to a prefab instance come
// after those of the prefab. A bad element is reported and skipped, and the rest are still
// compiled.
void DocumentCompiler::CompileComponents(const nlohmann::json& list, int node) {
    if (!list.is_array()) {
        ctx.Fail("expected an array of components, got " + DecodeContext::TypeName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Push(i);
        const nlohmann::json& object = list[i];
        // For a value that is not an object, end() serves as a harmless placeholder; the next test
        // catches that case before the iterator is used.
        const auto typeName = object.is_object() ? object.find("type") : object.end();
        if (!object.is_object() || typeName == object.end() || !typeName->is_string()) {
            ctx.Fail("expected a component {\"type\": \"Name\", ...fields}, got " + object.dump());
            ctx.Pop();
            continue;
        }
        std::shared_ptr<const ComponentType> type = library.Registry().Find(typeName->get<std::string>());
        if (!type) {
            ctx.Push("type");
            ctx.Fail("unknown component type " + typeName->dump());
            ctx.Pop();
            // The first Pop leaves "type", this one leaves the list index; `continue` skips the
            // Pop at the end of the loop.
            ctx.Pop();
            continue;
        }
        Prototype::ComponentEntry entry;
        entry.type = type;
        // No list of assigned slots is passed, because a new component has no earlier references
        // to replace.
        ctx.BeginComponent(&entry.refs);
        type->DecodeFields(object, ctx, entry.patches);
        ctx.EndComponent();
        if (const auto enabled = object.find("enabled"); enabled != object.end()) {
            ctx.Push("enabled");
            bool value = true;
            if (DecodeValue(*enabled, ctx, value)) {
                entry.enabled = value;
            }
            ctx.Pop();
        }
        prototype.nodes[static_cast<size_t>(node)].components.push_back(std::move(entry));
        ctx.Pop();
    }
}

// Children go through CompileObject again, so a child can be a plain object or a prefab instance,
// to whatever depth the document nests.
void DocumentCompiler::CompileChildren(const nlohmann::json& list, int node) {
    if (!list.is_array()) {
        ctx.Fail("expected an array of objects, got " + DecodeContext::TypeName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Push(i);
        CompileObject(list[i], node, "GameObject", false);
        ctx.Pop();
    }
}

// Changes fields of components that came from the prefab. A key is a component type, optionally
// preceded by an object path: "Body/Arm:Health" means the Health component of Arm under Body,
// while "Health" alone means the one on the instance's root. The prefab resource itself is
// untouched, since the nodes changed here are copies.
void DocumentCompiler::ApplyOverrides(const nlohmann::json& overrides, int instanceRoot,
                                      const std::string& prefabPath) {
    if (!overrides.is_object()) {
        ctx.Fail("expected an object {\"ComponentType\": {...fields}}, got " +
                 DecodeContext::TypeName(overrides));
        return;
    }
    for (const auto& [key, value] : overrides.items()) {
        ctx.Push(key);
        // The last colon separates the two parts, so an object name may itself contain a colon.
        const size_t colon = key.rfind(':');
        const std::string objectPath = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        const int target = FindNode(instanceRoot, objectPath);
        Prototype::ComponentEntry* entry = nullptr;
        if (target < 0) {
            ctx.Fail("prefab '" + prefabPath + "' has no object '" + objectPath + "'");
        } else {
            // If an object has several components of the same type, the first one is changed; the
            // others cannot be reached by an override.
            for (auto& component : prototype.nodes[static_cast<size_t>(target)].components) {
                if (component.type->Name() == typeName) {
                    entry = &component;
                    break;
                }
            }
            if (!entry) {
                ctx.Fail("object '" + prototype.nodes[static_cast<size_t>(target)].name + "' of prefab '" +
                         prefabPath + "' has no " + typeName + " component");
            }
        }
        // Clearing the entry skips the decoding below while still reaching the Pop at the end of
        // the loop.
        if (entry && !value.is_object()) {
            ctx.Fail("expected an object of fields, got " + DecodeContext::TypeName(value));
            entry = nullptr;
        }
        if (entry) {
            if (value.contains("type")) {
                ctx.Push("type");
                ctx.Fail("the type of a component cannot be overridden");
                ctx.Pop();
            }
            // Decoded into separate lists first, because the old references must be filtered
            // before the new ones join them.
            std::vector<Prototype::Ref> refs;
            std::vector<std::string> assigned;
            std::vector<ComponentType::ComponentPatch> patches;
            ctx.BeginComponent(&refs, &assigned);
            entry->type->DecodeFields(value, ctx, patches);
            ctx.EndComponent();
            if (const auto enabled = value.find("enabled"); enabled != value.end()) {
                ctx.Push("enabled");
                bool on = true;
                if (DecodeValue(*enabled, ctx, on)) {
                    entry->enabled = on;
                }
                ctx.Pop();
            }
            // References the prefab set in slots the override replaces no longer apply.
            std::erase_if(entry->refs, [&](const Prototype::Ref& ref) {
                return std::any_of(assigned.begin(), assigned.end(),
                                   [&](const std::string& prefix) { return Covers(prefix, ref.key); });
            });
            // The new patches go after the prefab's own, which keeps them in the order they were
            // written: prefab first, override second.
            for (auto& patch : patches) {
                entry->patches.push_back(std::move(patch));
            }
            // These have no target yet. ResolveReferences looks their paths up from the root of
            // this document, not from the root of the prefab instance.
            for (auto& ref : refs) {
                entry->refs.push_back(std::move(ref));
            }
        }
        ctx.Pop();
    }
}

// Walks `path` one name at a time, each step looking only at direct children of the node found
// before. Returns the node's index, or -1 when a name has no match. An empty path gives `from`
// itself, but -1 when starting at the top of a scene, which is no object. If siblings share a
// name, the one with the lowest index is taken.
int DocumentCompiler::FindNode(int from, std::string_view path) const {
    int current = from;
    bool atTop = from < 0;  // in a scene, the first name picks a root object
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Without another slash the remainder becomes empty, which ends the loop after this name.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps from leading or doubled slashes are ignored, so "Body//Arm" is read as
        // "Body/Arm".
        if (part.empty()) {
            continue;
        }
        int found = -1;
        for (size_t i = 0; i < prototype.nodes.size(); ++i) {
            const Prototype::Node& node = prototype.nodes[i];
            if (node.parent == (atTop ? -1 : current) && node.name == part) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) {
            return -1;
        }
        current = found;
        atTop = false;
    }
    return atTop ? -1 : current;
}

// Turns the path of each collected reference into a node index. It has to run after the whole
// document is compiled, because a reference may name an object that comes later, or a component
// that an instance adds.
void DocumentCompiler::ResolveReferences() {
    // In a prefab, paths start below node 0, and an empty path means the root itself; in a scene,
    // the first name must be a root object.
    const int scope = scene ? -1 : 0;
    if (prototype.nodes.empty()) {
        return;
    }
    for (auto& node : prototype.nodes) {
        for (auto& component : node.components) {
            for (auto& ref : component.refs) {
                // A target that is already set came with an expanded prefab and was shifted into
                // place there. Resolving its path again would search from the wrong root. Absolute
                // references are not looked up in this document.
                if (ref.absolute || ref.target >= 0) {
                    continue;
                }
                const int target = FindNode(scope, ref.path);
                if (target < 0) {
                    // The place stored with the reference is used, as the context's own pointer
                    // has long moved on from the value.
                    ctx.Report(ref.file, ref.pointer,
                               "no object '" + ref.path + "' in this " + (scene ? "scene" : "prefab") +
                                   (scene ? " (paths start at a root object's name)"
                                          : " (paths are relative to the prefab's root)"));
                    continue;
                }
                // No objects exist yet, so the check runs on each component type's sample. One
                // acceptable component on the target is enough.
                if (ref.accepts) {
                    const auto& candidates = prototype.nodes[static_cast<size_t>(target)].components;
                    const bool found = std::any_of(candidates.begin(), candidates.end(), [&](const auto& c) {
                        return ref.accepts(c.type->Sample());
                    });
                    if (!found) {
                        ctx.Report(ref.file, ref.pointer, "object '" + ref.path + "' has no " + ref.wants);
                        continue;
                    }
                }
                // Set only once both checks pass; a failed reference has raised the error count,
                // so the prototype is not returned.
                ref.target = target;
            }
        }
    }
}

}  // namespace engine
