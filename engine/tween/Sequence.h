#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks that plays as one tween (its own delay, loops, ease,
// callbacks). Added tweens become owned by the sequence; each plays its delay and loops (an
// endless one plays once) in its slot. A callback at time t runs in the frame in which the
// sequence's playhead reaches t, once per pass over it (backward yoyo passes included).
// Build the sequence before it starts; later edits are refused. The ease defaults to LINEAR.
class Sequence final : public Tween {
public:
    Sequence();
    ~Sequence() override;

    // Each returns false (leaving everything as it was) when the sequence already started, the
    // tween is not a fresh top-level tween of the same manager, or it is this sequence.
    bool Append(Tween& tween);
    // Starts with the item appended last.
    bool Join(Tween& tween);
    bool Insert(float atSeconds, Tween& tween);
    bool AppendInterval(float seconds);
    // Shifts everything already placed later by `seconds`.
    bool PrependInterval(float seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(float atSeconds, std::function<void()> callback);
    bool JoinCallback(std::function<void()> callback);

    bool CanEdit() const { return !started && !killed && !IsNested(); }

protected:
    void Render(int64_t loop, double loopTime, bool silent) override;
    void RewindRender() override;

private:
    struct Item {
        double at = 0.0;
        std::unique_ptr<Tween> tween;  // null for a callback
        std::function<void()> callback;
        double span = 0.0;
    };

    bool Accepts(const Tween& tween) const;
    void Place(double at, Tween& tween);
    void PlaceCallback(double at, std::function<void()> callback);
    void InsertItem(Item item);
    void Grow(double end);
    // Moves the playhead within the current pass, updating items and running callbacks.
    void Sweep(double to, bool silent);
    void RewindItems();
    double PassPosition(int64_t loop, double loopTime) const;
    int64_t ContentOffset() const;

    std::vector<Item> items;  // by start time, then in the order added
    double lastAppendAt = 0.0;
    int64_t pass = -1;      // loop being shown; -1 before the first Render
    double playhead = 0.0;  // position within the pass
};

}  // namespace engine
