/*
 * Holds a shape's latest ray answers in a small ring: Find looks for an exact match among the
 * filled entries, Remember writes over the oldest once all are taken, and Forget only resets the
 * two counters.
 */
#include "engine/physics/ConvexRayMemo.h"

namespace engine {

ConvexRayMemo::Answer* ConvexRayMemo::Find(const btTransform& pose, const btVector3& from,
                                           const btVector3& to) {
    for (size_t i = 0; i < used; ++i) {
        Entry& e = entries[i];
        if (e.from == from && e.to == to && e.pose == pose) {
            return &e.answer;
        }
    }
    return nullptr;
}

ConvexRayMemo::Answer& ConvexRayMemo::Remember(const btTransform& pose, const btVector3& from,
                                               const btVector3& to, const Answer& answer) {
    Entry& e = entries[next];
    e = Entry{pose, from, to, answer};
    next = (next + 1) % kEntries;
    if (used < kEntries) {
        ++used;
    }
    // The reference points into the ring, so it holds until the fourth later call writes over this
    // entry.
    return e.answer;
}

void ConvexRayMemo::Forget() {
    used = 0;
    next = 0;
}

}  // namespace engine
