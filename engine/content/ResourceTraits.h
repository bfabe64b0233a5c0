/*
 * Gives each plain record type a ResourceKind whose callbacks hand the type's index to the shared
 * RecordLoader. Build is passed along as a function pointer, because decoding into patches and
 * creating the object need the concrete type R.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/RecordLoader.h"
#include "engine/content/ResourceKind.h"
#include "engine/content/Schema.h"

namespace engine {

// Plain records are resources too: a file {"record": "GateSettings", "fields": {...}} loads as
// a shared, immutable GateSettings once the type is registered with RegisterRecord.
template <class R>
requires RecordType<R>
struct ResourceTraits<R> {
    static const ResourceKind& Kind() {
        // One static per R, so its address stays valid when RecordRegistry keeps a pointer to it.
        static const ResourceKind kind{typeid(R), "record", ".json", &Claims, &FromJson, nullptr};
        return kind;
    }

    static bool Claims(const ContentLibrary& library, const nlohmann::json& document) {
        return RecordLoader::Claims(library, document, typeid(R));
    }

    static std::shared_ptr<const void> FromJson(ContentLibrary& library, const JsonFile& file,
                                                const std::string&) {
        return RecordLoader::Load(library, file, typeid(R), &Build);
    }

    static std::shared_ptr<const void> Build(const nlohmann::json& fields, DecodeContext& ctx,
                                             std::string_view typeName) {
        std::vector<Patch<R>> patches;
        // Fields are decoded before the record exists, so one bad field gives null, not a
        // half-filled record. An empty object yields no patches and leaves the C++ defaults.
        if (!DecodeFields<R>(fields, ctx, typeName, {}, patches)) {
            return nullptr;
        }
        auto record = std::make_shared<R>();
        for (const auto& patch : patches) {
            patch(*record);
        }
        return std::shared_ptr<const R>(std::move(record));
    }
};

}  // namespace engine
