// The services a test runs with: a fresh, empty in-memory store and no outside services; a
// test adds the fakes it needs. Declare it before the world (or game) that uses it, so that it
// outlives it:
//
//     TestServices services;
//     World world;
//     world.SetServices(services);
//     services.links = &fakeLinks;
#pragma once

#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"

namespace fc::test {

struct TestServices : Services {
    MemoryStore memory;
    TestServices() { store = &memory; }
};

// A world of its own with a fresh store, for tests of stored values that build no scene.
struct StoreWorld {
    TestServices services;
    World world;
    StoreWorld() { world.SetServices(services); }
    KeyValueStore& store() { return services.memory; }
};

}  // namespace fc::test
