#include "engine/core/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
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

// Answers are remembered per type; they must never cross from one list to another, not even to a
// list built later in the same storage, and a service going away must see the list as it is.
TEST(Services, RememberedAnswersStayWithTheirList) {
    std::vector<std::string> gone;
    Services a;
    Services b;
    Store* inA = a.Set(std::make_unique<Store>("a", &gone));
    EXPECT_EQ(a.Get<Store>(), inA);
    EXPECT_EQ(b.Get<Store>(), nullptr);
    Store* inB = b.Set(std::make_unique<Store>("b", &gone));
    EXPECT_EQ(a.Get<Store>(), inA);
    EXPECT_EQ(b.Get<Store>(), inB);

    alignas(Services) unsigned char storage[sizeof(Services)];
    auto* first = new (storage) Services;
    first->Set(std::make_unique<Trace>("first", &gone));
    EXPECT_NE(first->Get<Trace>(), nullptr);
    first->~Services();
    auto* second = new (storage) Services;
    EXPECT_EQ(second->Get<Trace>(), nullptr);
    second->~Services();

    // Asked from a destructor while the list empties: what went first is no longer there.
    Services c;
    bool storeSeen = true;
    struct Reporter final : Noted {
        Reporter(Services& list, bool& seen, std::vector<std::string>* gone)
            : Noted("reporter", gone), list(list), seen(seen) {}
        ~Reporter() override { seen = list.Get<Store>() != nullptr; }
        Services& list;
        bool& seen;
    };
    c.Set(std::make_unique<Reporter>(c, storeSeen, &gone));
    c.Set(std::make_unique<Store>("c 2", &gone));
    EXPECT_NE(c.Get<Store>(), nullptr);
    c.Clear();  // the store goes first, then the reporter asks
    EXPECT_FALSE(storeSeen);
}

}  // namespace
}  // namespace engine
