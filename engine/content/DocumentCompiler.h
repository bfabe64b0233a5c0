#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/DecodeContext.h"
#include "engine/content/Prototype.h"

namespace engine {

class ContentLibrary;
class JsonFile;

// Compiles one scene or prefab document into a Prototype: checks every key and value, expands
// nested prefab instances with their overrides, and resolves the relative object references
// against the document's own tree. Every problem is reported; a document with any gives nothing.
//
// Object document:
//   {"name", "tag", "layer" (name or index), "active", "position", "rotation" (Euler degrees),
//    "scale", "components": [{"type": "Ball", "enabled": true, ...fields}], "children": [...]}
// Prefab instance (as a child, a scene object, or a prefab's root):
//   {"prefab": "Towers/Big3", "name", "tag", "layer", "active", "position", "rotation", "scale",
//    "overrides": {"Tower": {...fields}, "Lid/Hinge:Spring": {...fields}},
//    "components": [...added to the instance root], "children": [...added under it]}
// An override key is a component type on the instance root, or "Path/In/Instance:Type".
// Scene root objects may carry "dontDestroyOnLoad": true.
class DocumentCompiler {
public:
    DocumentCompiler(ContentLibrary& library, const JsonFile& file);

    // A prefab file; the root is named `defaultName` unless the document names it.
    std::optional<Prototype> CompilePrefab(const std::string& defaultName);
    // A scene file {"objects": [...]}; references are relative to the scene (first path element
    // is a root object's name).
    std::optional<Prototype> CompileScene();

private:
    void CompileObject(const nlohmann::json& object, int parent, const std::string& defaultName,
                       bool sceneRoot);
    void CompileInstance(const nlohmann::json& object, int parent, bool sceneRoot);
    void ReadObjectSettings(const nlohmann::json& object, int node, bool sceneRoot);
    void CompileComponents(const nlohmann::json& list, int node);
    void CompileChildren(const nlohmann::json& list, int node);
    void ApplyOverrides(const nlohmann::json& overrides, int instanceRoot, const std::string& prefabPath);
    void ResolveReferences();
    // Node at `path` below `from` (-1: the scene's roots); -1 when there is none.
    int FindNode(int from, std::string_view path) const;

    ContentLibrary& library;
    const JsonFile& file;
    DecodeContext ctx;
    Prototype prototype;
    bool scene = false;
};

}  // namespace engine
