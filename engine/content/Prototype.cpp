/*
 * Builds live objects from a compiled node list in two passes: first every object with its
 * components, then the references between them. The second pass walks nodes and component entries
 * in the same order as the first, which is how the flat component list lines up with the entries.
 * Both passes run between BeginBatch and EndBatch.
 */
#include "engine/content/Prototype.h"

#include "engine/content/ComponentType.h"
#include "engine/content/ErrorLog.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

bool Prototype::Instantiate(World& world, GameObject* parent, const std::optional<glm::vec3>& position,
                            const std::optional<glm::quat>& rotation, ErrorLog& log,
                            std::vector<GameObject*>& created) const {
    world.BeginBatch();
    created.clear();
    created.reserve(nodes.size());
    std::vector<Component*> components;
    for (const Node& node : nodes) {
        // An index into the objects made so far, so a node's parent must come earlier in the list:
        // a node with parent 0 hangs under created[0].
        GameObject* object = world.CreateObject(
            node.name, node.parent < 0 ? parent : created[static_cast<size_t>(node.parent)]);
        created.push_back(object);
        object->tag = node.tag;
        object->layer = node.layer;
        if (!node.active) {
            object->SetActive(false);  // before children exist, so they start inactive in the hierarchy
        }
        Transform& transform = object->GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalRotation(node.rotation);
        transform.SetLocalScale(node.scale);
        if (node.parent < 0) {
            // Set after the local pose, so the world value wins. Each is independent: a position
            // alone leaves the stored rotation in place.
            if (position) {
                transform.SetPosition(*position);
            }
            if (rotation) {
                transform.SetRotation(*rotation);
            }
            if (node.persistent) {
                world.DontDestroyOnLoad(object);
            }
        }
        for (const ComponentEntry& entry : node.components) {
            components.push_back(AttachComponent(*object, entry));
        }
    }

    // The whole tree exists now; references may point anywhere in it.
    const bool ok = WireReferences(world, created, components, log);
    // Reached even when wiring failed; a missing target costs its slot, not the tree.
    world.EndBatch();
    return ok;
}

Component* Prototype::AttachComponent(GameObject& object, const ComponentEntry& entry) {
    std::unique_ptr<Component> component = entry.type->Create();
    // Patches run before the object receives the component, so it is added with its settings
    // already decoded into it.
    for (const auto& patch : entry.patches) {
        patch(*component);
    }
    Component* attached = object.AddComponent(std::move(component), entry.type->Name());
    if (entry.enabled.has_value()) {
        attached->SetEnabled(*entry.enabled);
    }
    return attached;
}

bool Prototype::WireReferences(World& world, const std::vector<GameObject*>& created,
                               const std::vector<Component*>& components, ErrorLog& log) const {
    bool ok = true;
    size_t next = 0;
    for (const Node& node : nodes) {
        for (const ComponentEntry& entry : node.components) {
            // Needs exactly one component per entry, in node order: if the first node has two
            // entries and the second has one, they take indices 0, 1 and 2.
            Component& component = *components[next++];
            for (const Ref& ref : entry.refs) {
                GameObject* target =
                    ref.absolute ? world.Find(ref.path) : created[static_cast<size_t>(ref.target)];
                if (!target) {
                    log.Report(
                        {ref.file, ref.pointer, 0, "no object '" + ref.path + "' in the loaded scene"});
                    ok = false;
                    continue;
                }
                // The steps take untyped pointers, so the walk must start from the component as
                // its own type. Each step gets the address the last one returned.
                void* slot = entry.type->Self(component);
                for (const auto& step : ref.access) {
                    slot = step(slot);
                }
                // A target lacking what the slot needs also makes the result false, and the
                // remaining references are still tried.
                if (!ref.bind(slot, *target)) {
                    log.Report({ref.file, ref.pointer, 0,
                                "object '" + target->PathName() + "' has no " + ref.wants});
                    ok = false;
                }
            }
        }
    }
    return ok;
}

}  // namespace engine
