#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/DecodeContext.h"
#include "engine/content/FieldRange.h"
#include "engine/core/Component.h"

namespace engine {

// A decoded value waiting to be written into a fresh object.
template <class V>
using Patch = std::function<void(V&)>;

// Turns the JSON of one field into a Patch; specialised per value type in FieldCodec.h.
template <class V>
struct FieldCodec;

// The serialized fields of a component or a plain record, declared once in a static function:
//   static void Describe(engine::Schema<Ball>& s) { s.Field("speed", &Ball::speed); }
// Defaults are the C++ member initialisers; a document overrides only the fields it names.
// A numeric field with sane bounds states them as a third argument (see FieldRange).
// Describe may live in the .cpp: a reference field to a component type needs that type complete.
template <class T>
class Schema {
public:
    using Decoder = std::function<bool(const nlohmann::json&, DecodeContext&, Patch<T>&)>;
    struct Entry {
        std::string name;
        Decoder decode;
    };

    template <class V, class Owner>
    requires std::is_base_of_v<Owner, T> Schema& Field(std::string name, V Owner::*member,
                                                       FieldRange range = {});

    const std::vector<Entry>& Entries() const { return entries; }
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries) {
            if (e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }

private:
    std::vector<Entry> entries;
};

template <class T>
concept Describable = requires(Schema<T>& s) {
    T::Describe(s);
};

// A plain struct with fields of its own, read from a JSON object.
template <class T>
concept RecordType = Describable<T> && !std::is_base_of_v<Component, T>;

// Values whose patch edits the existing value field by field (records, fixed arrays) rather
// than replacing it; overrides then replace only the fields they name.
template <class V>
struct PatchedInPlace : std::bool_constant<RecordType<V>> {};
template <class X, size_t N>
struct PatchedInPlace<std::array<X, N>> : std::true_type {};

template <class T>
const Schema<T>& SchemaOf() {
    static const Schema<T> schema = [] {
        Schema<T> s;
        if constexpr (Describable<T>) {
            T::Describe(s);
        }
        return s;
    }();
    return schema;
}

template <class T>
template <class V, class Owner>
requires std::is_base_of_v<Owner, T> Schema<T>
&Schema<T>::Field(std::string name, V Owner::*member, FieldRange range) {
    entries.push_back(
        {std::move(name), [member, range](const nlohmann::json& value, DecodeContext& ctx, Patch<T>& out) {
             if (range.Limits() && !range.Check(value, ctx)) {
                 return false;
             }
             if constexpr (!PatchedInPlace<V>::value) {
                 ctx.MarkAssigned();
             }
             ctx.PushAccess([member](void* self) -> void* { return &(static_cast<T*>(self)->*member); });
             Patch<V> inner;
             const bool ok = FieldCodec<V>::Decode(value, ctx, inner);
             ctx.PopAccess();
             if (ok) {
                 out = [member, inner = std::move(inner)](T& target) { inner(target.*member); };
             }
             return ok;
         }});
    return *this;
}

// Decodes the keys of `object` against T's schema into one patch per field. Keys in `reserved`
// belong to the caller; any other unknown key is an error (a typo must not pass silently).
template <class T>
bool DecodeFields(const nlohmann::json& object, DecodeContext& ctx, std::string_view label,
                  std::initializer_list<std::string_view> reserved, std::vector<Patch<T>>& out) {
    if (!object.is_object()) {
        return ctx.Fail("expected an object, got " + DecodeContext::TypeName(object));
    }
    const Schema<T>& schema = SchemaOf<T>();
    bool ok = true;
    for (const auto& [key, value] : object.items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) {
            continue;
        }
        ctx.Push(key);
        if (const auto* entry = schema.Find(key)) {
            Patch<T> patch;
            if (entry->decode(value, ctx, patch)) {
                out.push_back(std::move(patch));
            } else {
                ok = false;
            }
        } else {
            std::string known;
            for (const auto& e : schema.Entries()) {
                known += (known.empty() ? "" : ", ") + e.name;
            }
            ctx.Fail("unknown field '" + key + "' for " + std::string(label) +
                     (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
            ok = false;
        }
        ctx.Pop();
    }
    return ok;
}

}  // namespace engine

#include "engine/content/FieldCodec.h"
