#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Sequence;

// A TweenHandle to a sequence, with the building calls. A tween added here leaves the manager's
// top level and belongs to the sequence (its handle stays valid). Build the whole sequence in
// the frame it is made; additions after it started are ignored. Times are seconds from the
// sequence's start.
//   auto pop = tweens.NewSequence();
//   pop.Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1.0f, 0.1f)).AppendCallback(done);
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(Sequence* sequence);

    SequenceHandle& Append(const TweenHandle& tween);
    // Starts together with the item appended last.
    SequenceHandle& Join(const TweenHandle& tween);
    SequenceHandle& Insert(float atSeconds, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float atSeconds, std::function<void()> callback);
    SequenceHandle& JoinCallback(std::function<void()> callback);

private:
    Sequence* Editable() const;
};

}  // namespace engine
