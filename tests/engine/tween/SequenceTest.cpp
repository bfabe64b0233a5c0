/*
 * Checks how sequences lay tweens, intervals, callbacks and other sequences on one timeline and
 * play them. A test builds its sequence first, because edits are refused once it has started, then
 * advances it with Run and reads transforms and the frames that Mark recorded. With frames of 0.02
 * s, an event at time t runs in the first frame whose end reaches t: 0.1 in frame 5, 0.05 in frame
 * 3. Linear easing is used where a position is checked midway.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/engine/tween/TweenWorldTest.h"

using engine::EnEase;
using engine::EnLoopType;
using engine::SequenceHandle;
using engine::TweenHandle;
using engine::Tweens;

namespace {

class SequenceTest : public TweenWorldTest {
protected:
    // Records the frames in which each named callback ran.
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { runs[name].push_back(frame); };
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the tick, so a callback due at time 0 records frame 1.
            ++frame;
            world.Tick(kFrame);
        }
    }
    TweenHandle Linear(TweenHandle tween) { return tween.SetEase(EnEase::LINEAR); }

    int frame = 0;
    // A callback that did not run leaves no entry, so comparing the whole map also catches missing
    // and repeated runs. Reading runs[name] adds an empty list.
    std::map<std::string, std::vector<int>> runs;
};

}  // namespace

TEST_F(SequenceTest, CallbacksRunInTheFrameThePlayheadReachesThem) {
    SequenceHandle sequence = tweens.NewSequence();
    // The move fills 0 to 0.1 and the interval 0.1 to 0.16, which frame 8 reaches first.
    // JoinCallback takes the start of the move and AppendCallback the end of what is there so far;
    // InsertCallback names its time outright.
    sequence.Append(Tweens::MoveX(transform, 1.0f, 0.1f))
        .JoinCallback(Mark("with move"))
        .AppendCallback(Mark("after move"))
        .AppendInterval(0.06f)
        .AppendCallback(Mark("after interval"))
        .InsertCallback(0.0f, Mark("at start"))
        .InsertCallback(0.05f, Mark("at 0.05"))
        .InsertCallback(0.1f, Mark("at 0.1"))
        .OnComplete(Mark("complete"));
    Run(20);
    const std::map<std::string, std::vector<int>> expected = {
        {"at start", {1}},   {"with move", {1}},      {"at 0.05", {3}},  {"at 0.1", {5}},
        {"after move", {5}}, {"after interval", {8}}, {"complete", {8}},
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(transform.Position().x, 1.0f);
}

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
    SequenceHandle sequence = tweens.NewSequence();
    // X runs from 0 to 0.1 and Y from 0.1 to 0.2. Join starts Z together with Y, so it is done at
    // 0.14, and Insert puts the scale at 0.04 to 0.08 without lengthening the whole.
    sequence.Append(Linear(Tweens::MoveX(transform, 1.0f, 0.1f)))
        .Append(Linear(Tweens::MoveY(transform, 1.0f, 0.1f)))
        .Join(Linear(Tweens::MoveZ(transform, 1.0f, 0.04f)))
        .Insert(0.04f, Linear(Tweens::Scale(transform, 3.0f, 0.04f)));
    EXPECT_NEAR(sequence.Duration(), 0.2f, 1e-6f);
    Run(2);  // 0.04: X halfway, scale about to start
    EXPECT_NEAR(transform.Position().x, 0.4f, 1e-4f);
    EXPECT_EQ(transform.LocalScale().x, 1.0f);
    Run(2);  // 0.08: scale done
    EXPECT_EQ(transform.LocalScale().x, 3.0f);
    EXPECT_EQ(transform.Position().y, 0.0f);
    Run(3);  // 0.14: Y and Z started together at 0.1
    EXPECT_NEAR(transform.Position().y, 0.4f, 1e-4f);
    EXPECT_EQ(transform.Position().z, 1.0f);
    Run(3);
    EXPECT_EQ(transform.Position(), glm::vec3(1.0f));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ANestedTweensDelayAndLoopsAreItsSlot) {
    SequenceHandle sequence = tweens.NewSequence();
    sequence
        .Append(Linear(Tweens::MoveX(transform, 1.0f, 0.04f)).SetDelay(0.04f).SetLoops(2, EnLoopType::YOYO))
        .AppendCallback(Mark("end"));
    // 0.04 of delay and two passes of 0.04. X is therefore 0 until 0.04, 1 at 0.08, halfway back
    // at 0.10 and 0 again at 0.12, in frame 6.
    EXPECT_NEAR(sequence.Duration(), 0.12f, 1e-6f);
    Run(2);
    EXPECT_EQ(transform.Position().x, 0.0f);
    Run(2);
    EXPECT_EQ(transform.Position().x, 1.0f);
    Run(1);
    EXPECT_NEAR(transform.Position().x, 0.5f, 1e-4f);
    Run(5);
    EXPECT_EQ(runs["end"], std::vector<int>{6});
    EXPECT_EQ(transform.Position().x, 0.0f);
}

TEST_F(SequenceTest, PrependIntervalShiftsEverything) {
    SequenceHandle sequence = tweens.NewSequence();
    // Prepending comes last and still moves what is already there: the move now takes 0.06 to
    // 0.10, so its end callback runs in frame 5, not 2.
    sequence.Append(Tweens::MoveX(transform, 1.0f, 0.04f)).AppendCallback(Mark("end")).PrependInterval(0.06f);
    Run(2);
    EXPECT_EQ(transform.Position().x, 0.0f);
    Run(10);
    EXPECT_EQ(runs["end"], std::vector<int>{5});
}

TEST_F(SequenceTest, LoopsReplayCallbacksOncePerPass) {
    struct Case {
        const char* name;
        EnLoopType type;
        std::vector<int> start, middle, end;
        float x;
    };
    // 0.08 s passes: X 0 -> 1 linear; callbacks at 0, 0.04 and 0.08; three loops. A pass ending
    // in a frame hands over to the next one in that same frame.
    const Case cases[] = {
        {"restart", EnLoopType::RESTART, {1, 4, 8}, {2, 6, 10}, {4, 8, 12}, 1.0f},
        // Going back, a pass meets the end first; the turn points run once.
        {"yoyo", EnLoopType::YOYO, {1, 8}, {2, 6, 10}, {4, 12}, 1.0f},
        {"incremental", EnLoopType::INCREMENTAL, {1, 4, 8}, {2, 6, 10}, {4, 8, 12}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the recorded runs, the frame count and the position are
        // put back by hand.
        runs.clear();
        frame = 0;
        transform.SetPosition(glm::vec3(0.0f));
        SequenceHandle sequence = tweens.NewSequence();
        sequence.Append(Linear(Tweens::MoveX(transform, 1.0f, 0.08f)))
            .InsertCallback(0.0f, Mark("start"))
            .InsertCallback(0.04f, Mark("middle"))
            .InsertCallback(0.08f, Mark("end"))
            .SetLoops(3, c.type);
        Run(6);  // 0.12 s: second pass, 0.04 s in
        // Restart is halfway up again and yoyo halfway down, both at 0.5; incremental adds the
        // finished first pass and is at 1.5.
        EXPECT_NEAR(transform.Position().x, c.type == EnLoopType::INCREMENTAL ? 1.5f : 0.5f, 1e-4f);
        // Sixteen frames in all, past the end of the third pass at 0.24 s in frame 12, so a
        // callback running too often would show.
        Run(10);
        EXPECT_EQ(runs["start"], c.start);
        EXPECT_EQ(runs["middle"], c.middle);
        EXPECT_EQ(runs["end"], c.end);
        EXPECT_NEAR(transform.Position().x, c.x, 1e-4f);
        EXPECT_FALSE(sequence.IsActive());
    }
}

TEST_F(SequenceTest, EndlessSequenceKeepsLooping) {
    SequenceHandle sequence = tweens.NewSequence();
    int beats = 0;
    sequence.Append(Tweens::Scale(transform, 1.5f, 0.04f))
        .Append(Tweens::Scale(transform, 1.0f, 0.04f))
        .AppendCallback([&] { ++beats; })
        .SetLoops(-1);
    // A pass takes 0.08 s, or four frames: ten full passes and one frame of the eleventh, which
    // has begun to grow the scale again.
    Run(41);
    EXPECT_EQ(beats, 10);
    EXPECT_TRUE(sequence.IsActive());
    // Each pass starts from the rewound first tween.
    EXPECT_GT(transform.LocalScale().x, 1.0f);
}

TEST_F(SequenceTest, NestedTweensBelongToTheSequence) {
    const TweenHandle inner = Tweens::MoveX(transform, 1.0f, 0.1f);
    SequenceHandle sequence = tweens.NewSequence();
    sequence.Append(inner);
    // Once appended, the tween no longer counts by itself; the sequence is the one active entry.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_TRUE(inner.IsActive());
    Run(2);
    // Control goes through the sequence; the nested tween ignores it.
    inner.Complete();
    inner.Pause();
    // Being short of 1 shows that Complete had no effect, and arriving at 1 three frames later
    // shows the same for Pause.
    EXPECT_LT(transform.Position().x, 1.0f);
    Run(3);
    EXPECT_EQ(transform.Position().x, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(inner.IsActive());
    // The handle is inactive in the frame that finishes the sequence; after one more frame it no
    // longer leads to a tween.
    Run(1);
    EXPECT_EQ(inner.Get(), nullptr);
}

TEST_F(SequenceTest, NestedSequencesPlayInTheirSlot) {
    SequenceHandle inner = tweens.NewSequence();
    inner.Append(Linear(Tweens::MoveX(transform, 1.0f, 0.04f))).AppendCallback(Mark("inner end"));
    SequenceHandle outer = tweens.NewSequence();
    // A pass lasts 0.12 s: the interval, the inner sequence from 0.04 to 0.08, then Y. The inner
    // callback thus runs in frame 4, and six frames later in the second pass.
    outer.AppendInterval(0.04f)
        .Append(inner)
        .Append(Linear(Tweens::MoveY(transform, 1.0f, 0.04f)))
        .SetLoops(2);
    Run(3);
    EXPECT_NEAR(transform.Position().x, 0.5f, 1e-4f);
    Run(9);
    EXPECT_EQ(runs["inner end"], (std::vector<int>{4, 10}));
    EXPECT_EQ(transform.Position(), glm::vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(SequenceTest, EditsAfterTheStartAndInvalidTweensAreRefused) {
    SequenceHandle sequence = tweens.NewSequence();
    sequence.Append(Tweens::MoveX(transform, 1.0f, 0.04f));
    sequence.Append(sequence);  // itself
    const TweenHandle started = Tweens::MoveY(transform, 1.0f, 1.0f);
    // This frame starts both the sequence and the separate tween, which is what makes the later
    // appends invalid. The refusals show in the durations: the first stays at 0.04 and the other
    // at 0.
    Run(1);
    sequence.Append(Tweens::MoveZ(transform, 1.0f, 1.0f)).AppendInterval(5.0f);
    EXPECT_NEAR(sequence.Duration(), 0.04f, 1e-6f);
    SequenceHandle other = tweens.NewSequence();
    other.Append(started);
    EXPECT_EQ(other.Duration(), 0.0f);
    EXPECT_TRUE(started.IsActive());
}

TEST_F(SequenceTest, KillingTheSequenceFromItsCallbackStopsTheRest) {
    SequenceHandle sequence = tweens.NewSequence();
    // The three callbacks all fall at time 0, so the kill has to stop one that is due in the very
    // same frame.
    sequence.AppendCallback(Mark("first"))
        .AppendCallback([&] { sequence.Kill(); })
        .AppendCallback(Mark("never"))
        .Append(Tweens::MoveX(transform, 1.0f, 0.04f))
        .OnKill(Mark("killed"));
    Run(5);
    EXPECT_EQ(runs["first"], std::vector<int>{1});
    EXPECT_EQ(runs["killed"], std::vector<int>{1});
    EXPECT_TRUE(runs["never"].empty());
    EXPECT_EQ(transform.Position().x, 0.0f);
}

TEST_F(SequenceTest, CompleteJumpsToTheEndRunningTheCallbacksOnTheWay) {
    SequenceHandle sequence = tweens.NewSequence();
    sequence.Append(Tweens::MoveX(transform, 1.0f, 0.1f))
        .AppendCallback(Mark("middle"))
        .Append(Tweens::MoveY(transform, 2.0f, 0.1f))
        .OnComplete(Mark("complete"));
    Run(1);
    // Called between frames, so the callbacks it runs record frame 1, and both moves jump to their
    // ends, including the one that had not begun.
    sequence.Complete();
    EXPECT_EQ(transform.Position(), glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(runs["middle"], std::vector<int>{1});
    EXPECT_EQ(runs["complete"], std::vector<int>{1});
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ADeadNestedTargetIsSkippedWhileTheRestPlays) {
    engine::GameObject* doomed = world.CreateObject("Doomed");
    SequenceHandle sequence = tweens.NewSequence();
    sequence.Append(Tweens::MoveX(doomed->GetTransform(), 1.0f, 0.1f))
        .Join(Tweens::MoveX(transform, 1.0f, 0.1f))
        .AppendCallback(Mark("end"));
    Run(1);
    // The destroyed object's tween keeps its slot on the timeline: the callback still runs at 0.1
    // s, in frame 5, and the joined move finishes as planned.
    world.Destroy(doomed);
    Run(10);
    EXPECT_EQ(runs["end"], std::vector<int>{5});
    EXPECT_EQ(transform.Position().x, 1.0f);
}
