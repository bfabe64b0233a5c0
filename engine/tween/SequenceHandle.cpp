/*
 * Lets the calls that build a sequence be chained on a handle. Each one asks Editable for the
 * sequence, forwards to the Sequence method of the same name, drops its bool answer and returns
 * this handle, so a refused edit is skipped silently and the chain goes on.
 */
#include "engine/tween/SequenceHandle.h"

#include "engine/tween/Sequence.h"

namespace engine {

SequenceHandle::SequenceHandle(Sequence* sequence) : TweenHandle(sequence) {}

Sequence* SequenceHandle::Editable() const {
    // Only a Sequence is ever wrapped by this handle.
    auto* sequence = static_cast<Sequence*>(Get());
    // Null also once the sequence has started, was killed or became part of another one.
    return sequence && sequence->CanEdit() ? sequence : nullptr;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    Sequence* sequence = Editable();
    // Both handles must yield a tween; Append itself still decides whether this one is accepted.
    if (Tween* t = tween.Get(); sequence && t) {
        sequence->Append(*t);
    }
    return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    Sequence* sequence = Editable();
    if (Tween* t = tween.Get(); sequence && t) {
        sequence->Join(*t);
    }
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) {
    Sequence* sequence = Editable();
    if (Tween* t = tween.Get(); sequence && t) {
        sequence->Insert(atSeconds, *t);
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (Sequence* sequence = Editable()) {
        sequence->AppendInterval(seconds);
    }
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (Sequence* sequence = Editable()) {
        sequence->PrependInterval(seconds);
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (Sequence* sequence = Editable()) {
        // The callback moves on only if there is a sequence to take it; otherwise it is destroyed
        // on return without having run.
        sequence->AppendCallback(std::move(callback));
    }
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (Sequence* sequence = Editable()) {
        sequence->InsertCallback(atSeconds, std::move(callback));
    }
    return *this;
}

SequenceHandle& SequenceHandle::JoinCallback(std::function<void()> callback) {
    if (Sequence* sequence = Editable()) {
        sequence->JoinCallback(std::move(callback));
    }
    return *this;
}

}  // namespace engine
