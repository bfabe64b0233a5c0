/*
 * Turns JSON values into typed patches, small functions that later write a decoded value into a
 * target. The codec is picked by C++ type: scalar codecs check and capture a value, while list,
 * array and record codecs use the codecs of their parts and join the results. The context is
 * shared down this recursion, and each Push or PushAccess is undone before the next element, so
 * errors carry the right position. When Decode returns false, its patch must not be applied.
 * Object references differ: their patch just clears the slot, and a Bind function fills it once
 * the target object is known.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/DecodeContext.h"
#include "engine/content/EnumNames.h"
#include "engine/content/InterfaceRef.h"
#include "engine/content/ResourceKind.h"
#include "engine/content/Schema.h"
#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

// Codecs for every value type a Schema field may have. Each one checks the JSON, reports a
// precise error through the context, and produces a Patch holding the decoded value.

namespace engine {

template <class V>
Patch<V> AssignPatch(V value) {
    // The lambda is not mutable, so the assignment copies the captured value and the same patch
    // can be applied to many targets.
    return [value = std::move(value)](V& target) { target = value; };
}

// Decodes straight into `out` (for values that are not component fields).
template <class V>
bool DecodeValue(const nlohmann::json& value, DecodeContext& ctx, V& out) {
    Patch<V> patch;
    // The patch is applied only after a successful decode, so on failure out keeps what it held.
    if (!FieldCodec<V>::Decode(value, ctx, patch)) {
        return false;
    }
    patch(out);
    return true;
}

template <>
struct FieldCodec<bool> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<bool>& out) {
        // Nothing is converted: 0, 1 and the string "true" are refused.
        if (!value.is_boolean()) {
            return ctx.Fail("expected true or false, got " + DecodeContext::TypeName(value));
        }
        out = AssignPatch(value.get<bool>());
        return true;
    }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<I>& out) {
        // A number written with a fraction or exponent is stored as floating point and refused
        // here, so 3.0 does not pass for 3.
        if (!value.is_number_integer()) {
            return ctx.Fail("expected an integer, got " +
                            (value.is_number() ? value.dump() : DecodeContext::TypeName(value)));
        }
        bool inRange;
        // nlohmann keeps parsed non-negative integers as unsigned. They are compared as uint64_t,
        // since reading one above the int64_t maximum as signed would turn it negative. For
        // uint8_t, 300 is above 255 and fails.
        if (value.is_number_unsigned()) {
            inRange = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max());
        } else {
            const int64_t v = value.get<int64_t>();
            if constexpr (std::is_signed_v<I>) {
                inRange = v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                          v <= static_cast<int64_t>(std::numeric_limits<I>::max());
            } else {
                inRange = v >= 0 &&
                          static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<I>::max());
            }
        }
        if (!inRange) {
            return ctx.Fail(value.dump() + " is out of range (" +
                            std::to_string(std::numeric_limits<I>::min()) + " to " +
                            std::to_string(std::numeric_limits<I>::max()) + ")");
        }
        out = AssignPatch(value.get<I>());
        return true;
    }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<F>& out) {
        if (!value.is_number()) {
            return ctx.Fail("expected a number, got " + DecodeContext::TypeName(value));
        }
        // Past the type's range the cast is undefined; an infinity would poison every sum it meets.
        const double number = value.get<double>();
        // For float the limit is about 3.4e38, so 1e39 is finite as a double yet is refused.
        if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<F>::max())) {
            return ctx.Fail("the number is too large (" + value.dump().substr(0, 24) + ")");
        }
        out = AssignPatch(static_cast<F>(number));
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<std::string>& out) {
        if (!value.is_string()) {
            return ctx.Fail("expected a string, got " + DecodeContext::TypeName(value));
        }
        out = AssignPatch(value.get<std::string>());
        return true;
    }
};

// Reads exactly N numbers from a JSON array into `out`.
template <glm::length_t N, class T, glm::qualifier Q>
bool DecodeNumbers(const nlohmann::json& value, DecodeContext& ctx, glm::vec<N, T, Q>& out,
                   const char* expected) {
    if (!value.is_array()) {
        return ctx.Fail(std::string("expected ") + expected + ", got " + DecodeContext::TypeName(value));
    }
    // Checked before the loop, which indexes value[i] for each of the N components without a
    // further bounds test.
    if (value.size() != static_cast<size_t>(N)) {
        return ctx.Fail(std::string("expected ") + expected + ", got " + std::to_string(value.size()) +
                        " elements");
    }
    bool ok = true;
    for (glm::length_t i = 0; i < N; ++i) {
        ctx.Push(static_cast<size_t>(i));
        // The decode stands left of && so that it runs even after a failure and one pass reports
        // each bad number: [1, "a", "b"] gives two errors. Good components are already in out by
        // then, so callers must drop it on false.
        ok = DecodeValue(value[static_cast<size_t>(i)], ctx, out[i]) && ok;
        ctx.Pop();
    }
    return ok;
}

// glm vectors are JSON arrays; a float vec4 (engine::Color) may also be "#RRGGBB" or "#RRGGBBAA".
template <glm::length_t N, class T, glm::qualifier Q>
struct FieldCodec<glm::vec<N, T, Q>> {
    using Vec = glm::vec<N, T, Q>;
    // Only a float vec4 takes the hex form; a vec3 or an integer vec4 accepts arrays alone.
    static constexpr bool kColor = N == 4 && std::is_same_v<T, float>;

    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<Vec>& out) {
        Vec result{};
        if constexpr (kColor) {
            if (value.is_string()) {
                const auto color = ParseHexColor(value.get<std::string>());
                if (!color) {
                    return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + value.dump());
                }
                out = AssignPatch(Vec(*color));
                return true;
            }
        }
        static const std::string expected =
            "an array of " + std::to_string(N) + " numbers" + (kColor ? " or a colour \"#RRGGBB[AA]\"" : "");
        if (!DecodeNumbers(value, ctx, result, expected.c_str())) {
            return false;
        }
        out = AssignPatch(result);
        return true;
    }
};

// Rotations are written as Euler angles in degrees, [x, y, z], applied z, then x, then y.
template <>
struct FieldCodec<glm::quat> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<glm::quat>& out) {
        glm::vec3 degrees(0.0f);
        if (!DecodeNumbers(value, ctx, degrees, "Euler angles in degrees [x, y, z]")) {
            return false;
        }
        // The three angles become one quaternion, so a document replaces the whole rotation and
        // cannot patch a single axis.
        out = AssignPatch(QuatFromEuler(degrees));
        return true;
    }
};

// Enumerations by name (see EnumNames) or by integer value.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    // Stops an enum without names here, with a readable message, rather than deeper in the codec.
    static_assert(NamedEnum<E>, "declare engine::EnumNames<E> for enums used in content");

    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<E>& out) {
        constexpr auto& names = EnumNames<E>::names;
        if (value.is_string()) {
            // Names must match exactly, including case, as EnumFromName compares with ==.
            if (const auto parsed = EnumFromName<E>(value.get<std::string>())) {
                out = AssignPatch(*parsed);
                return true;
            }
            return ctx.Fail("unknown value " + value.dump() + " (expected one of " + NameList() + ")");
        }
        if (value.is_number_integer()) {
            const bool negative =
                value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() < 0;
            // A negative number is mapped to names.size(), the first invalid index, so the one
            // check below refuses it too. With two names, -1 becomes 2 and fails, while 1 passes.
            const uint64_t index = negative ? names.size() : value.get<uint64_t>();
            if (index >= names.size()) {
                return ctx.Fail("value " + value.dump() + " is out of range (0 to " +
                                std::to_string(names.size() - 1) + ")");
            }
            // The cast relies on the names being in value order from 0, so entry i must name value
            // i.
            out = AssignPatch(static_cast<E>(index));
            return true;
        }
        return ctx.Fail("expected one of " + NameList() + ", got " + DecodeContext::TypeName(value));
    }

    static std::string NameList() {
        std::string list;
        for (const std::string_view name : EnumNames<E>::names) {
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        return list;
    }
};

// Any-length arrays: the document's list replaces the default one.
template <class X, class A>
struct FieldCodec<std::vector<X, A>> {
    using List = std::vector<X, A>;

    // Builds a fresh list and assigns it whole. Each element starts from X{}, not from the element
    // the target's list has at that index, so nothing of the old elements carries over.
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<List>& out) {
        if (!value.is_array()) {
            return ctx.Fail("expected an array, got " + DecodeContext::TypeName(value));
        }
        List result;
        result.reserve(value.size());
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i) {
            ctx.Push(i);
            if constexpr (std::is_same_v<X, bool>) {
                ctx.PushAccess([](void*) -> void* { return nullptr; });  // no references in bits
            } else {
                // Adds the step from the list's address to element i. It holds an index rather
                // than a pointer, because the local result is not the list that will finally hold
                // the elements.
                ctx.PushAccess([i](void* self) -> void* { return &(*static_cast<List*>(self))[i]; });
            }
            Patch<X> element;
            X item{};
            if (FieldCodec<X>::Decode(value[i], ctx, element)) {
                element(item);
            } else {
                ok = false;
            }
            // A failed element is pushed as a default, but the whole list is then dropped because
            // ok is false.
            result.push_back(std::move(item));
            ctx.PopAccess();
            ctx.Pop();
        }
        if (ok) {
            out = AssignPatch(std::move(result));
        }
        return ok;
    }
};

// Fixed-length arrays: exactly N elements, each patched in place.
template <class X, size_t N>
struct FieldCodec<std::array<X, N>> {
    using Array = std::array<X, N>;

    // Elements are patched rather than the array replaced, so a record element keeps the fields
    // its JSON object does not name. The JSON must still give all N entries.
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<Array>& out) {
        if (!value.is_array()) {
            return ctx.Fail("expected an array of " + std::to_string(N) + " elements, got " +
                            DecodeContext::TypeName(value));
        }
        if (value.size() != N) {
            return ctx.Fail("expected an array of " + std::to_string(N) + " elements, got " +
                            std::to_string(value.size()));
        }
        std::vector<Patch<X>> elements(N);
        bool ok = true;
        for (size_t i = 0; i < N; ++i) {
            ctx.Push(i);
            // Elements whose patch overwrites them whole are marked here; types patched in place
            // skip this at element level.
            if constexpr (!PatchedInPlace<X>::value) {
                ctx.MarkAssigned();
            }
            ctx.PushAccess([i](void* self) -> void* { return &(*static_cast<Array*>(self))[i]; });
            ok = FieldCodec<X>::Decode(value[i], ctx, elements[i]) && ok;
            ctx.PopAccess();
            ctx.Pop();
        }
        if (ok) {
            // Made only when all N elements decoded, so no entry is an unset patch when this runs.
            out = [elements = std::move(elements)](Array& target) {
                for (size_t i = 0; i < N; ++i) {
                    elements[i](target[i]);
                }
            };
        }
        return ok;
    }
};

// Plain records: a JSON object naming some of the record's fields.
template <class R>
requires RecordType<R>
struct FieldCodec<R> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<R>& out) {
        std::vector<Patch<R>> fields;
        if (!DecodeFields<R>(value, ctx, ctx.TypeLabel(typeid(R)), {}, fields)) {
            return false;
        }
        // Applies the collected field patches in order. Fields without a patch keep the value the
        // target already has.
        out = [fields = std::move(fields)](R& target) {
            for (const auto& field : fields) {
                field(target);
            }
        };
        return true;
    }
};

// Object references: a GameObject, its Transform, or its first component of type T.
template <class T>
struct FieldCodec<Handle<T>> {
    static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                  "object references point at a GameObject, a Transform or a component");
    static constexpr bool kAnyObject =
        std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> || std::is_same_v<T, Component>;

    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<Handle<T>>& out) {
        // Set before the null test, so null and a reference both start by clearing the handle. For
        // null that is the whole job; otherwise Bind sets the handle later.
        out = [](Handle<T>& target) { target.Reset(); };
        if (value.is_null()) {
            return true;
        }
        if constexpr (kAnyObject) {
            // No Accepts test is passed, since these targets do not call for a particular
            // component type.
            return ctx.Reference(value, nullptr, &Bind, "object");
        } else {
            return ctx.Reference(value, &Accepts, &Bind, ctx.TypeLabel(typeid(T)) + " component");
        }
    }

    // Tests by dynamic_cast, so a class derived from T is accepted as well as T itself.
    static bool Accepts(const Component& sample) { return dynamic_cast<const T*>(&sample) != nullptr; }

    // The slot must be the address of a Handle<T>, as the cast from void* is unchecked. Returns
    // false when the handle is still empty afterwards, as when GetComponent finds no T.
    static bool Bind(void* slot, GameObject& target) {
        auto& handle = *static_cast<Handle<T>*>(slot);
        if constexpr (std::is_same_v<T, GameObject>) {
            handle.Reset(&target);
        } else if constexpr (std::is_same_v<T, Transform>) {
            handle.Reset(&target.GetTransform());
        } else {
            handle.Reset(target.GetComponent<T>());
        }
        return handle.Get() != nullptr;
    }
};

// A component found by an interface it implements.
template <class I>
struct FieldCodec<InterfaceRef<I>> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<InterfaceRef<I>>& out) {
        // Works as for Handle: the patch empties the reference, null stops there, and Bind fills
        // it later.
        out = [](InterfaceRef<I>& target) { target.Reset(); };
        if (value.is_null()) {
            return true;
        }
        return ctx.Reference(value, &Accepts, &Bind,
                             "component implementing " + DecodeContext::Demangle(typeid(I)));
    }

    static bool Accepts(const Component& sample) { return dynamic_cast<const I*>(&sample) != nullptr; }

    static bool Bind(void* slot, GameObject& target) {
        auto& ref = *static_cast<InterfaceRef<I>*>(slot);
        ref = InterfaceRef<I>::FirstOn(target);
        return static_cast<bool>(ref);
    }
};

// Resources by path relative to content/resources, without extension; loaded with the document.
template <class R>
struct FieldCodec<Asset<R>> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<Asset<R>>& out) {
        if (value.is_null()) {
            // Null is a real value here: it replaces a default asset with an empty one.
            out = [](Asset<R>& target) { target = Asset<R>(); };
            return true;
        }
        if (!value.is_string()) {
            return ctx.Fail("expected a resource path or null, got " + DecodeContext::TypeName(value));
        }
        std::string path = value.get<std::string>();
        // The pointer cast is unchecked, so Kind() must name the kind whose loaded objects are of
        // type R.
        auto resource = std::static_pointer_cast<const R>(ctx.Acquire(ResourceTraits<R>::Kind(), path));
        if (!resource) {
            return false;
        }
        // The path is moved only now, after Acquire has used it. The patch carries the resource
        // pointer itself, so applying it needs no second lookup.
        out = AssignPatch(Asset<R>(std::move(path), std::move(resource)));
        return true;
    }
};

}  // namespace engine

#include "engine/content/ResourceTraits.h"
