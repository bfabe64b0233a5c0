/*
 * Registers an authored parameter's fields with the schema and constructs parameters in code; the
 * value stays unchecked text in both cases.
 */
#include "game/services/AnalitycsParameter.h"

#include <utility>

namespace Tolvar {

void AnalitycsParameter::Describe(engine::Schema<AnalitycsParameter>& s) {
    s.Field("valueType", &AnalitycsParameter::valueType);
    s.Field("name", &AnalitycsParameter::name);
    s.Field("value", &AnalitycsParameter::value);
}

// valueType keeps its String default, so FromParameters will pass this value on without parsing
// it.
AnalitycsParameter::AnalitycsParameter(std::string parameterName, std::string parameterValue)
    : name(std::move(parameterName)), value(std::move(parameterValue)) {}

AnalitycsParameter::AnalitycsParameter(ParameterValueType type, std::string parameterName,
                                       std::string parameterValue)
    : valueType(type), name(std::move(parameterName)), value(std::move(parameterValue)) {}

}  // namespace Tolvar
