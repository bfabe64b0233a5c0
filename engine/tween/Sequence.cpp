/*
 * Plays owned tweens and callbacks along one timeline. The editing calls put items into a list
 * sorted by start time and lengthen the duration as needed. Render then finishes the passes
 * skipped since the last frame, turns the loop's time into a position and gives it to Sweep, which
 * moves the playhead there, sends tweens to their local times and fires the callbacks crossed. The
 * pass and playhead carry over from one Render to the next.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Lies before every real position, so a callback at time 0 counts as crossed by the first sweep.
constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();
}

Sequence::Sequence() : Tween(0.0f) {
    ease = EnEase::LINEAR;
}

Sequence::~Sequence() = default;

bool Sequence::Accepts(const Tween& tween) const {
    // Two tweens without a manager would compare as equal, hence the null test; Place needs the
    // manager to release the tween.
    return CanEdit() && &tween != this && manager != nullptr && tween.manager == manager &&
           !tween.IsNested() && !tween.started && !tween.killed;
}

void Sequence::Grow(double end) {
    duration = std::max(duration, static_cast<float>(end));
}

void Sequence::InsertItem(Item item) {
    // upper_bound lands behind items with an equal time; lower_bound would reverse the order in
    // which they were added.
    const auto at = std::upper_bound(items.begin(), items.end(), item.at,
                                     [](double value, const Item& other) { return value < other.at; });
    items.insert(at, std::move(item));
}

void Sequence::Place(double at, Tween& tween) {
    // Ownership passes from the manager to the item. The span is measured once, here, and decides
    // how far the sequence grows.
    std::unique_ptr<Tween> owned = manager->Release(tween);
    owned->parent = this;
    Item item;
    item.at = at;
    item.span = owned->Span();
    item.tween = std::move(owned);
    Grow(at + item.span);
    InsertItem(std::move(item));
}

void Sequence::PlaceCallback(double at, std::function<void()> callback) {
    Item item;
    item.at = at;
    item.callback = std::move(callback);
    Grow(at);
    InsertItem(std::move(item));
}

bool Sequence::Append(Tween& tween) {
    if (!Accepts(tween)) {
        return false;
    }
    // Kept for Join: after a first tween of 2 seconds, the next Append starts at 2 and a Join
    // after it starts at 2 as well. Insert and AppendInterval leave this value alone.
    lastAppendAt = duration;
    Place(lastAppendAt, tween);
    return true;
}

bool Sequence::Join(Tween& tween) {
    if (!Accepts(tween)) {
        return false;
    }
    Place(lastAppendAt, tween);
    return true;
}

bool Sequence::Insert(float atSeconds, Tween& tween) {
    if (!Accepts(tween)) {
        return false;
    }
    Place(std::max(0.0f, atSeconds), tween);
    return true;
}

bool Sequence::AppendInterval(float seconds) {
    // Written as a negated test so that NaN is refused along with negative lengths.
    if (!CanEdit() || !(seconds >= 0.0f)) {
        return false;
    }
    duration += seconds;
    return true;
}

bool Sequence::PrependInterval(float seconds) {
    if (!CanEdit() || !(seconds >= 0.0f)) {
        return false;
    }
    // Shifting all items by the same amount keeps them sorted; lastAppendAt must move too, or a
    // later Join would miss its partner.
    for (Item& item : items) {
        item.at += seconds;
    }
    lastAppendAt += seconds;
    duration += seconds;
    return true;
}

bool Sequence::AppendCallback(std::function<void()> callback) {
    if (!CanEdit()) {
        return false;
    }
    lastAppendAt = duration;
    PlaceCallback(lastAppendAt, std::move(callback));
    return true;
}

bool Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!CanEdit()) {
        return false;
    }
    PlaceCallback(std::max(0.0f, atSeconds), std::move(callback));
    return true;
}

bool Sequence::JoinCallback(std::function<void()> callback) {
    if (!CanEdit()) {
        return false;
    }
    PlaceCallback(lastAppendAt, std::move(callback));
    return true;
}

double Sequence::PassPosition(int64_t loop, double loopTime) const {
    const double length = duration;
    if (length <= 0.0) {
        return 0.0;
    }
    // LINEAR stays in double instead of passing through the float progress. In a sequence of 4
    // seconds, loopTime 1 gives 1 going forward and 3 going backward. Other eases are clamped
    // because some overshoot the timeline.
    if (ease == EnEase::LINEAR) {
        return IsForwardLoop(loop) ? loopTime : length - loopTime;
    }
    return std::clamp(static_cast<double>(EasedProgress(loop, loopTime)), 0.0, 1.0) * length;
}

int64_t Sequence::ContentOffset() const {
    // The pass is -1 before the first Render, which must count as the first pass.
    return IncrementSteps(std::max<int64_t>(0, pass));
}

void Sequence::RewindItems() {
    const int64_t offset = ContentOffset();
    // Goes last to first, so where several tweens drive one target, the earliest is rewound last
    // and its start value remains.
    for (size_t i = items.size(); i-- > 0;) {
        Tween* tween = items[i].tween.get();
        if (tween && !tween->killed) {
            tween->passOffset = offset;
            tween->Rewind();
        }
    }
}

void Sequence::RewindRender() {
    pass = 0;
    RewindItems();
    playhead = kBeforeStart;
}

void Sequence::Render(int64_t loop, double loopTime, bool silent) {
    bool quiet = silent;
    if (pass < 0) {
        pass = 0;
        playhead = kBeforeStart;
    } else if (loop < pass) {
        // Only rewinds go back across passes; they are shown, not replayed.
        RewindRender();
        quiet = true;
    }
    const double length = duration;
    // A long frame may skip whole passes. Going from pass 0 to loop 2 sweeps passes 0 and 1 to
    // their ends first, so their callbacks are not lost.
    while (pass < loop) {
        Sweep(IsForwardLoop(pass) ? length : 0.0, quiet);
        if (Interrupted()) {
            return;
        }
        ++pass;
        // A yoyo pass sets out from where the last one ended, so its items and playhead stay;
        // other loop types start again from the beginning.
        if (loopType != EnLoopType::YOYO) {
            RewindItems();
            playhead = kBeforeStart;
        }
    }
    Sweep(PassPosition(loop, loopTime), quiet);
}

void Sequence::Sweep(double to, bool silent) {
    const double from = playhead;
    playhead = to;
    const int64_t offset = ContentOffset();
    if (to >= from) {
        for (Item& item : items) {
            if (item.at > to + kTimeEpsilon) {
                break;
            }
            if (item.tween) {
                Tween& tween = *item.tween;
                // Capped at the span: an item at 1 with span 2 gets local time 2 when the playhead
                // is at 5. A started tween already at that time is skipped, so finished ones are
                // not updated every frame.
                const double local = std::min(to - item.at, item.span);
                if (tween.killed || (tween.started && tween.time == local)) {
                    continue;
                }
                tween.passOffset = offset;
                tween.Goto(local, silent);
            } else if (!silent && item.at > from + kTimeEpsilon) {
                Fire(item.callback);
            }
            if (Interrupted()) {
                return;
            }
        }
        return;
    }
    // Backward the items run last to first, so later tweens are undone before the earlier ones
    // they followed.
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (item.tween) {
            Tween& tween = *item.tween;
            const double local = std::clamp(to - item.at, 0.0, item.span);
            // A tween that has not started has nothing to undo, and one at or before the local
            // time needs no step back.
            if (tween.killed || !tween.started || tween.time <= local) {
                continue;
            }
            tween.passOffset = offset;
            tween.Goto(local, silent);
        } else if (!silent && item.at < from - kTimeEpsilon && item.at >= to - kTimeEpsilon) {
            Fire(item.callback);
        }
        if (Interrupted()) {
            return;
        }
    }
}

}  // namespace engine
