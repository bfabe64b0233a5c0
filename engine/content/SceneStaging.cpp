/*
 * Builds the objects of a compiled scene in batches, then connects the references between them.
 * CreateNext works in node order, so the size of the created list is both the progress and the
 * index of the next node. Wire hands the prototype whatever has been created so far and sums up
 * newly logged errors in one message.
 */
#include "engine/content/SceneStaging.h"

#include <algorithm>

#include "engine/content/ComponentType.h"
#include "engine/content/ErrorLog.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

SceneStaging::SceneStaging(Prototype compiled, std::shared_ptr<ErrorLog> errors)
    : prototype(std::move(compiled)), log(std::move(errors)) {
    created.reserve(prototype.nodes.size());
}

void SceneStaging::CreateNext(World& world, GameObject& holder, size_t budget) {
    // A budget of 0 still creates one object, so repeated calls finish. With 10 nodes, 8 created
    // and a budget of 5, end is 10.
    const size_t end = std::min(prototype.nodes.size(), created.size() + std::max<size_t>(budget, 1));
    while (created.size() < end) {
        const Prototype::Node& node = prototype.nodes[created.size()];
        // The parent is an index into the created list, so a parent node must come before its
        // children. A negative index marks a root, placed under the holder.
        GameObject* object = world.CreateObject(
            node.name, node.parent < 0 ? &holder : created[static_cast<size_t>(node.parent)]);
        created.push_back(object);
        object->tag = node.tag;
        object->layer = node.layer;
        // Done before components are attached, so they join an object that is already inactive and
        // do not wake yet.
        if (!node.active) {
            object->SetActive(false);
        }
        Transform& transform = object->GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalRotation(node.rotation);
        transform.SetLocalScale(node.scale);
        if (node.parent < 0) {
            roots.push_back({object, node.persistent});
        }
        for (const Prototype::ComponentEntry& entry : node.components) {
            components.push_back(Prototype::AttachComponent(*object, entry));
        }
    }
}

bool SceneStaging::Wire(World& world, std::string& error) const {
    // The log may already hold errors from elsewhere; this count marks where the ones from this
    // call begin.
    const size_t before = log->Count();
    if (prototype.WireReferences(world, created, components, *log)) {
        error.clear();
        return true;
    }
    const auto& all = log->All();
    error = all.size() > before ? all[before].ToString() : std::string();
    if (const size_t more = all.size() - before; more > 1) {
        error += " (and " + std::to_string(more - 1) + " more)";
    }
    return false;
}

}  // namespace engine
