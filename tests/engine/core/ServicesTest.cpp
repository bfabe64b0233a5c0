/*
 * Registers small services by type and follows their lifetimes through a shared list of destroyed
 * names. The container owns what it is given and hands back a plain pointer, which stays good
 * until that service is replaced, removed or cleared. The three service types differ only in type,
 * since that is what picks the slot.
 */
#include "engine/core/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Notes its name in a shared list when it goes.
struct Noted {
    Noted(std::string name, std::vector<std::string>* gone) : name(std::move(name)), gone(gone) {}
    virtual ~Noted() { gone->push_back(name); }
    std::string name;
    std::vector<std::string>* gone;
};
struct Store final : Noted {
    using Noted::Noted;
};
struct Trace final : Noted {
    using Noted::Noted;
};
struct Audio final : Noted {
    using Noted::Noted;
};

TEST(Services, EachTypeHoldsOneServiceUntilReplacedRemovedOrCleared) {
    // Declared before the container so that it outlives it: service destructors write to this
    // list.
    std::vector<std::string> gone;
    Services services;
    EXPECT_EQ(services.Get<Store>(), nullptr);
    Store* first = services.Set(std::make_unique<Store>("store 1", &gone));
    Trace* trace = services.Set(std::make_unique<Trace>("trace", &gone));
    services.Set(std::make_unique<Audio>("audio", &gone));
    EXPECT_EQ(services.Get<Store>(), first);
    EXPECT_EQ(services.Get<Trace>(), trace);

    // Replacing destroys the old service within Set, so first must not be followed from here on.
    Store* second = services.Set(std::make_unique<Store>("store 2", &gone));
    EXPECT_EQ(services.Get<Store>(), second);
    EXPECT_EQ(gone, (std::vector<std::string>{"store 1"}));
    EXPECT_EQ(services.Get<Trace>(), trace) << "replacing one service leaves the others";

    services.Remove<Trace>();
    EXPECT_EQ(services.Get<Trace>(), nullptr);
    EXPECT_EQ(services.Get<Store>(), second);
    services.Remove<Trace>();  // nothing left to remove
    EXPECT_EQ(gone, (std::vector<std::string>{"store 1", "trace"}));

    // Removal gave up the old place, so this one joins at the end, behind audio, and is the first
    // to go in Clear.
    services.Set(std::make_unique<Trace>("trace 2", &gone));
    services.Clear();
    EXPECT_EQ(services.Get<Store>(), nullptr);
    EXPECT_EQ(services.Get<Audio>(), nullptr);
    // Last set, first gone; a replaced service keeps its place.
    EXPECT_EQ(gone, (std::vector<std::string>{"store 1", "trace", "trace 2", "audio", "store 2"}));
}

}  // namespace
}  // namespace engine
