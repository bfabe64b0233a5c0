#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <typeindex>

namespace engine {

class ContentLibrary;
class DecodeContext;
class JsonFile;

// The non-template half of loading a record file {"record": "GateSettings", "fields": {...}}:
// checks the envelope and the registered type name, then lets `build` decode the fields.
class RecordLoader {
public:
    using Build = std::shared_ptr<const void> (*)(const nlohmann::json& fields, DecodeContext& ctx,
                                                  std::string_view typeName);

    // Whether `document` is a record file of the record type registered for `type`.
    static bool Claims(const ContentLibrary& library, const nlohmann::json& document, std::type_index type);
    static std::shared_ptr<const void> Load(ContentLibrary& library, const JsonFile& file,
                                            std::type_index type, Build build);
};

}  // namespace engine
