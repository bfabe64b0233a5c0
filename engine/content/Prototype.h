#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Component;
class ComponentType;
class ErrorLog;
class GameObject;
class World;

// A scene or prefab document compiled for instantiation: its objects in creation order
// (parents before children, nested prefab instances expanded in place), each component with
// its field values already decoded, and references inside the document resolved to nodes.
class Prototype {
public:
    // An object reference waiting for its target.
    struct Ref {
        std::string key;             // pointer of the slot inside the component ("/targets/1")
        std::filesystem::path file;  // where it was written, for messages
        std::string pointer;         // full pointer in that file
        std::string path;            // object path as written
        bool absolute = false;       // "/Root/Child": looked up in the world when instantiated
        int target = -1;             // node index once resolved (relative paths only)
        // Steps from the component (as its own type) down to the slot.
        std::vector<std::function<void*(void*)>> access;
        // Whether a component of this kind can fill the slot (load-time check); null: any object can.
        bool (*accepts)(const Component& sample) = nullptr;
        // Fills the slot from the target; false when the target lacks what the slot needs.
        bool (*bind)(void* slot, GameObject& target) = nullptr;
        std::string wants;  // "Ball component", for messages
    };

    struct ComponentEntry {
        std::shared_ptr<const ComponentType> type;
        std::vector<std::function<void(Component&)>> patches;  // applied in order
        std::vector<Ref> refs;
        std::optional<bool> enabled;
    };

    struct Node {
        std::string name = "GameObject";
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        bool persistent = false;  // scene roots marked to survive scene loads
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int parent = -1;  // index of the parent node, -1 for a root
        std::vector<ComponentEntry> components;
    };

    std::vector<Node> nodes;

    // Creates every node (roots under `parent`, with local poses as stored) inside a world batch,
    // then wires the references, so Awake already sees them. `position` and `rotation`, when
    // given, are world values that replace the roots' stored ones. `created` receives the objects
    // in node order. Returns false when an absolute reference found no target: that is reported
    // to `log` and the slot stays empty.
    bool Instantiate(World& world, GameObject* parent, const std::optional<glm::vec3>& position,
                     const std::optional<glm::quat>& rotation, ErrorLog& log,
                     std::vector<GameObject*>& created) const;

    // The two halves of instantiation, shared with background scene loading:
    // builds one component of a node on `object` with its decoded settings...
    static Component* AttachComponent(GameObject& object, const ComponentEntry& entry);
    // ...and, once every node exists, wires the references of `components` (node order).
    bool WireReferences(World& world, const std::vector<GameObject*>& created,
                        const std::vector<Component*>& components, ErrorLog& log) const;
};

}  // namespace engine
