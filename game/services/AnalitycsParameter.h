#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "game/services/ParameterValueType.h"

namespace Tolvar {

// An analytics parameter as authored: its value is text, converted by `valueType` when the event
// is built.
class AnalitycsParameter {
public:
    static void Describe(engine::Schema<AnalitycsParameter>& s);

    AnalitycsParameter() = default;
    // A String parameter.
    AnalitycsParameter(std::string name, std::string value);
    AnalitycsParameter(ParameterValueType valueType, std::string name, std::string value);

    ParameterValueType valueType = ParameterValueType::String;
    std::string name;
    std::string value;
};

}  // namespace Tolvar
