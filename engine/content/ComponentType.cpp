/*
 * Stores a component class as plain functions that create, cast and decode it.
 */
#include "engine/content/ComponentType.h"

namespace engine {

ComponentType::ComponentType(std::string typeName, std::type_index typeIndex, Creator create, SelfCast self,
                             Decoder decode)
    : name(std::move(typeName)), type(typeIndex), creator(create), selfCast(self), decoder(decode) {}

// The instance stays owned here, so the reference lasts as long as this type.
const Component& ComponentType::Sample() const {
    if (!sample) {
        sample = creator();
    }
    return *sample;
}

}  // namespace engine
