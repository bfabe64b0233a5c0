#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

// Cache of the managers found or created by Singleton<T>::Instance, one per world, so that
// each scene has its own and tests never see another world's manager.
class SingletonCache {
public:
    // Managers are asked for many times a frame and a world has a dozen: a short list whose type
    // objects are compared by address first beats hashing the type's name. A slot keeps its
    // address while others are added (a manager's Awake may ask for another).
    engine::Handle<engine::Component>& Slot(const std::type_info& type) {
        for (const auto& entry : slots) {
            if (entry->type == &type) {
                return entry->slot;
            }
        }
        // The same type may have more than one type object (across shared libraries).
        for (const auto& entry : slots) {
            if (*entry->type == type) {
                return entry->slot;
            }
        }
        slots.push_back(std::make_unique<Entry>(Entry{&type, {}}));
        return slots.back()->slot;
    }

private:
    struct Entry {
        const std::type_info* type;
        engine::Handle<engine::Component> slot;
    };
    std::vector<std::unique_ptr<Entry>> slots;
};

// Full type name with namespaces joined by dots ("MissionSystem.MissionsManager").
std::string SingletonTypeName(const std::type_info& type);

// Base of the scene-wide managers: Instance finds the manager in the running scene or creates
// one on the spot. It neither keeps the manager alive across scene loads nor polices duplicates.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        engine::Handle<engine::Component>* slot = FoundSlot();
        if (!slot) {
            return nullptr;
        }
        if (!*slot) {
            engine::World* world = engine::World::Current();
            engine::GameObject* object = world->CreateObject("(singleton) " + SingletonTypeName(typeid(T)));
            slot->Reset(object->AddComponent<T>());
        }
        return static_cast<T*>(slot->Get());
    }

    // The manager of the running scene, or null when there is none. Never creates one: for
    // watchers (the autopilot, the tally) that must not leave a manager behind by looking.
    static T* Find() {
        engine::Handle<engine::Component>* slot = FoundSlot();
        return slot ? static_cast<T*>(slot->Get()) : nullptr;
    }

protected:
    Singleton() = default;

private:
    // The cache slot of T in the running world, refreshed from the scene when it is empty.
    static engine::Handle<engine::Component>* FoundSlot() {
        engine::World* world = engine::World::Current();
        if (!world) {
            return nullptr;
        }
        SingletonCache* cache = world->services.Get<SingletonCache>();
        if (!cache) {
            cache = world->services.Set(std::make_unique<SingletonCache>());
        }
        engine::Handle<engine::Component>& slot = cache->Slot(typeid(T));
        if (!slot || slot->IsDestroying()) {
            slot.Reset(world->FindObjectOfType<T>());
        }
        return &slot;
    }
};
