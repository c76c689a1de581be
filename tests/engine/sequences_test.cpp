// Timed sequences: when each kind of wait ends under time scales 1, 0.1 and
// 0, and what ends a sequence (its object, not its behaviour; a scene load).

#include <gtest/gtest.h>

#include "tests/engine/recorder.h"

namespace vt::test {
namespace {

using Log = std::vector<std::string>;
using nlohmann::json;
using Kind = SequenceWait::Kind;

// Lives outside the tests because the condition made in MakeWait captures nothing. The test that
// uses it sets it before each frame.
bool g_condition = false;

// Turns a wait kind into the matching awaiter, so a table of cases can drive one coroutine. The
// seconds count for the two timed kinds and are ignored by the others.
SequenceAwaiter MakeWait(Kind kind, double seconds) {
    switch (kind) {
        case Kind::ScaledSeconds: return WaitSeconds(seconds);
        case Kind::RealSeconds: return WaitRealSeconds(seconds);
        case Kind::Until: return WaitUntil([] { return g_condition; });
        case Kind::NextFrame: break;
    }
    return NextFrame();
}

// Writes the frame number after the wait ends, so the target keeps its old value for as long as
// the sequence waits. The target must outlive the sequence.
Sequence WaitOnce(Kind kind, double seconds, uint64_t* resumedIn) {
    co_await MakeWait(kind, seconds);
    *resumedIn = Engine::Current().frame();
}

// Logs "NAME" in every frame it resumes in.
Sequence EveryFrame(std::string name) {
    // Never ends by itself, so whatever stops it comes from outside. It waits before it logs, so
    // starting it adds nothing to the log. The name is taken by value and lives in the coroutine's
    // frame across the waits.
    for (;;) {
        co_await NextFrame();
        HookLog().push_back(name);
    }
}

class Sequences : public RecordingTest {};

// A sequence that starts sequences as it runs (and ones that start another
// inside their own start): the list of sequences grows under every resumption.
Sequence Grandchild(int i) {
    HookLog().push_back("seq: grandchild " + std::to_string(i) + " starts");
    co_await NextFrame();
    HookLog().push_back("seq: grandchild " + std::to_string(i) + " resumes");
}

Sequence Child(Recorder* owner, int i) {
    HookLog().push_back("seq: child " + std::to_string(i) + " starts");
    // Comes after the child's own "starts" entry and runs the grandchild up to its first wait, so
    // the log reads child 8, grandchild 8, child 9. Of 40 children in a round, 0, 8, 16, 24 and 32
    // start one.
    if (i % 8 == 0) owner->StartSequence(Grandchild(i));
    co_await NextFrame();
    HookLog().push_back("seq: child " + std::to_string(i) + " resumes");
}

Sequence Parent(Recorder* owner, int children) {
    for (int round = 0; round < 2; ++round) {
        co_await NextFrame();
        HookLog().push_back("seq: round " + std::to_string(round));
        // Numbers go on across rounds: with 40 children, round 0 starts 0 to 39 and round 1 starts
        // 40 to 79. The "started" entry after the loop shows that the parent went on in the same
        // resumption.
        for (int i = 0; i < children; ++i) owner->StartSequence(Child(owner, round * children + i));
        HookLog().push_back("seq: round " + std::to_string(round) + " started");
    }
    // Three frames of 1/60 s, which keeps the parent waiting after its last children have ended,
    // so the test can find it as the one sequence left.
    co_await WaitSeconds(0.05);
    HookLog().push_back("seq: parent ends");
}

TEST_F(Sequences, WaitsEndInTheFrameTheirTimeIsUp) {
    // Frames count from 1, so 0 can mean that the sequence has not resumed.
    constexpr uint64_t kNever = 0;
    struct Case {
        Kind kind;
        double seconds;
        double scale;
        uint64_t frame;  // the frame it resumes in, started before frame 1 (frames of 1/60 s)
    } cases[] = {
        {Kind::ScaledSeconds, 0.5, 1.0, 30},    {Kind::ScaledSeconds, 0.5, 0.1, 300},
        {Kind::ScaledSeconds, 0.5, 0.0, kNever}, {Kind::ScaledSeconds, 0.0, 1.0, 1},
        {Kind::ScaledSeconds, 0.0, 0.0, 1},      {Kind::RealSeconds, 0.5, 1.0, 30},
        {Kind::RealSeconds, 0.5, 0.1, 30},       {Kind::RealSeconds, 0.5, 0.0, 30},
        {Kind::RealSeconds, 0.0, 1.0, 1},        {Kind::Until, 0, 1.0, 10},
        {Kind::Until, 0, 0.1, 10},               {Kind::Until, 0, 0.0, 10},
        {Kind::NextFrame, 0, 1.0, 1},            {Kind::NextFrame, 0, 0.0, 1},
    };
    for (const Case& c : cases) {
        auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
        engine->SetTimeScale(c.scale);
        // The Until cases leave the flag set, and without this reset the next one would begin with
        // its condition already true.
        g_condition = false;
        uint64_t resumed = kNever;
        SequenceHandle h = RecorderOf(*engine, "owner")->StartSequence(WaitOnce(c.kind, c.seconds, &resumed));
        // Holds for waits of 0 seconds too: they end in frame 1, not inside StartSequence.
        EXPECT_TRUE(h.Running());
        // Stops at the first resumption. The limit lies well above the longest finite wait, 0.5 s
        // at scale 0.1, which takes 30 / 0.1 = 300 frames, so running through all 1000 counts as
        // never.
        for (int f = 1; f <= 1000 && resumed == kNever; ++f) {
            g_condition = f >= 10;  // holds from frame 10 on
            engine->RunFrame();
        }
        EXPECT_EQ(resumed, c.frame) << "wait kind " << static_cast<int>(c.kind) << " of " << c.seconds
                                    << " s at time scale " << c.scale;
        // Nothing follows the wait but the write, so a sequence that resumed has also ended; the
        // one that never resumes must still be running.
        EXPECT_EQ(h.Running(), c.frame == kNever);
    }
}

TEST_F(Sequences, RunAtOnceUpToTheFirstWait) {
    auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
    engine->RunFrame();
    auto steps = [](std::string) -> Sequence {
        HookLog().push_back("before the wait");
        co_await NextFrame();
        HookLog().push_back("after the wait");
    };
    // Empties the log of what the first frame recorded, so the next check can compare the whole
    // log with a single entry.
    TakeLog();
    SequenceHandle h = RecorderOf(*engine, "owner")->StartSequence(steps(""));
    EXPECT_EQ(TakeLog(), Log{"before the wait"});
    engine->RunFrame();
    // A frame also logs the recorder's own hooks, so the log is filtered to the two names. The
    // first is listed as well, to show that the body did not begin again.
    EXPECT_EQ(Hooks(TakeLog(), {"before the wait", "after the wait"}), Log{"after the wait"});
    EXPECT_FALSE(h.Running());

    // One with no wait at all ends inside StartSequence.
    auto none = [](std::string) -> Sequence {
        HookLog().push_back("done");
        co_return;
    };
    SequenceHandle done = RecorderOf(*engine, "owner")->StartSequence(none(""));
    EXPECT_EQ(TakeLog(), Log{"done"});
    EXPECT_FALSE(done.Running());
    // Counts over the whole engine: neither the sequence that waited nor the one that ended at
    // once may stay in the list.
    EXPECT_EQ(engine->runningSequences(), 0u);
}

// What ends a sequence that resumes every frame, acted on between frames 3 and 4.
TEST_F(Sequences, OnlyTheirObjectOrALoadEndsThem) {
    // Two recorders on one object let one case switch off the first and another its neighbour. The
    // parent around them lets other cases act from above.
    json owner = {{"id", "owner"},
                  {"components", {{{"type", "Recorder"}, {"label", "owner"}}, {{"type", "Recorder"}, {"label", "other"}}}}};
    json parent = {{"id", "parent"}, {"children", {owner}}};
    struct Case {
        const char* what;
        std::function<void(Engine&, Object& parent, Object& owner, SequenceHandle&)> act;
        bool runsOn;
        // A sequence that runs on ticks once a frame, so the cases that expect this leave the
        // default.
        size_t ticksAfter = 3;  // in the 3 frames after the act
    };
    Case cases[] = {
        {"its behaviour switched off", [](Engine&, Object&, Object& o, SequenceHandle&) {
             o.components()[0]->SetEnabled(false);
         }, true},
        {"another behaviour of the object switched off", [](Engine&, Object&, Object& o, SequenceHandle&) {
             o.components()[1]->SetEnabled(false);
         }, true},
        {"its object deactivated", [](Engine&, Object&, Object& o, SequenceHandle&) { o.SetActive(false); }, false, 0},
        {"its object deactivated and at once activated again",
         [](Engine&, Object&, Object& o, SequenceHandle&) {
             // No frame runs between the two calls, so this shows that the sequence ends at the
             // deactivation itself, not at a later look at the object's state, and that activating
             // again does not bring it back.
             o.SetActive(false);
             o.SetActive(true);
         },
         false, 0},
        {"the parent deactivated", [](Engine&, Object& p, Object&, SequenceHandle&) { p.SetActive(false); }, false, 0},
        {"its object destroyed", [](Engine& e, Object&, Object& o, SequenceHandle&) { e.Destroy(&o); }, false, 0},
        {"the parent destroyed", [](Engine& e, Object& p, Object&, SequenceHandle&) { e.Destroy(&p); }, false, 0},
        // the load comes at the end of the next frame, after its sequence phase
        {"a scene load", [](Engine& e, Object&, Object&, SequenceHandle&) { e.LoadScene("test"); }, false, 1},
        {"a scene load, the object kept alive",
         [](Engine& e, Object& p, Object&, SequenceHandle&) {
             // The object survives the load but its sequence does not, so the expected numbers are
             // those of a plain load.
             e.KeepAlive(&p);
             e.LoadScene("test");
         },
         false, 1},
        {"stopped through its handle", [](Engine&, Object&, Object&, SequenceHandle& h) { h.Stop(); }, false, 0},
    };
    for (const Case& c : cases) {
        auto engine = MakeEngine({{"objects", {parent}}});
        Object* p = engine->FindBySceneId("parent");
        Object* o = engine->FindBySceneId("owner");
        SequenceHandle h = o->Get<Recorder>()->StartSequence(EveryFrame("tick"));
        for (int i = 0; i < 3; ++i) engine->RunFrame();
        // Taking the log also empties it, so the count further down covers just the frames after
        // the act.
        EXPECT_EQ(Hooks(TakeLog(), {"tick"}).size(), 3u);
        // The act may destroy the parent and the owner at once or in a later frame, so neither
        // pointer is used after this line. The handle still is, and must answer for a sequence
        // that is gone.
        c.act(*engine, *p, *o, h);
        for (int i = 0; i < 3; ++i) engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"tick"}).size(), c.ticksAfter) << c.what;
        EXPECT_EQ(h.Running(), c.runsOn) << c.what;
    }
}

TEST_F(Sequences, DeactivatingItsOwnObjectEndsItAfterThisResumption) {
    auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
    Object* owner = engine->FindBySceneId("owner");
    // The object is passed as a parameter, which is copied into the coroutine's frame. A capture
    // would stay in the lambda object and be reached through it after each wait.
    auto seq = [](Object* o) -> Sequence {
        co_await NextFrame();
        // Ends the sequence from inside its own resumption. The coroutine's frame has to last
        // until control returns to the engine at the next co_await, so the log line below still
        // runs.
        o->SetActive(false);
        HookLog().push_back("rest of the resumption");
        co_await NextFrame();
        HookLog().push_back("never");
    };
    SequenceHandle h = owner->Get<Recorder>()->StartSequence(seq(owner));
    engine->RunFrame();
    // Makes the object active again before the next frames, so the missing "never" entry comes
    // from the sequence having ended and not from the object being inactive.
    owner->SetActive(true);
    engine->RunFrame();
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"rest of the resumption", "never"}), Log{"rest of the resumption"});
    EXPECT_FALSE(h.Running());
}

TEST_F(Sequences, StartOnAnInactiveObjectRunsNothing) {
    json sleeper = RecorderObject("sleeper");
    sleeper["active"] = false;
    auto engine = MakeEngine({{"objects", {sleeper}}});
    Object* o = engine->FindBySceneId("sleeper");
    // The start is refused, not put off: the handle is not running, and activating the object
    // afterwards yields no tick.
    SequenceHandle h = o->Get<Recorder>()->StartSequence(EveryFrame("tick"));
    EXPECT_FALSE(h.Running());
    o->SetActive(true);
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"tick"}), Log{});
}

// The time scale read by a scaled wait is the one of each frame it waits through.
TEST_F(Sequences, ScaledWaitFollowsTimeScaleChangesWhileWaiting) {
    auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
    uint64_t resumed = 0;
    // The handle is dropped, which does not stop the sequence.
    RecorderOf(*engine, "owner")->StartSequence(WaitOnce(Kind::ScaledSeconds, 0.2, &resumed));
    // 6 frames at full speed (0.1 s), then slow motion: 0.1 s more takes 60 frames
    for (int f = 1; f <= 6; ++f) engine->RunFrame();
    // Had the wait kept the scale from its start, the remaining 0.1 s would take just 6 more
    // frames instead of the 60 expected.
    engine->SetTimeScale(0.1);
    int frames = 0;
    while (resumed == 0 && frames < 1000) {
        engine->RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 60);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Counts the live copies of itself.
struct Counted {
    // Goes up in both constructors and down in the destructor, so it is back at 0 only when each
    // object was destroyed exactly once; a second destruction would take it below.
    static inline int live = 0;
    Counted() { ++live; }
    // Declaring this leaves the type without a move constructor, so a move would be counted as a
    // copy.
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

// What a condition must look at is kept in the sequence and reached by pointer.
Sequence WaitOnOwnedValue(bool* ready, int* liveWhileWaiting) {
    // A local of the coroutine, so it is kept in its frame across the wait and released when the
    // frame is destroyed.
    auto owned = std::make_shared<Counted>();
    const Counted* seen = owned.get();
    // The condition holds plain pointers and shares no ownership. The value outlasts it because
    // the engine asks the condition while the sequence, and so its frame, still exists.
    co_await WaitUntil([ready, seen] { return *ready && seen != nullptr; });
    *liveWhileWaiting = Counted::live;
}

TEST_F(Sequences, AValueKeptBesideAConditionLivesUntilTheSequenceEnds) {
    auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
    bool ready = false;
    // No count of live objects should be -1, so it shows whether the sequence got past its wait.
    int liveWhileWaiting = -1;
    RecorderOf(*engine, "owner")->StartSequence(WaitOnOwnedValue(&ready, &liveWhileWaiting));
    // The condition is still false, so the sequence goes on waiting with its one value alive. The
    // next frame finds it true, resumes the sequence and lets it end.
    engine->RunFrame();
    EXPECT_EQ(Counted::live, 1);
    ready = true;
    engine->RunFrame();
    EXPECT_EQ(liveWhileWaiting, 1);
    EXPECT_EQ(Counted::live, 0) << "destroyed once, with the sequence";
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Sequences started by a running sequence run at once up to their first wait,
// then from the next frame on, in the order they were started; the one that
// started them goes on from where it was, however far the list grew.
TEST_F(Sequences, StartedFromRunningSequencesTheyRunFromTheNextFrameInOrder) {
    auto engine = MakeEngine({{"objects", {RecorderObject("owner")}}});
    engine->RunFrame();
    Recorder* owner = RecorderOf(*engine, "owner");
    constexpr int kChildren = 40;
    // Keeps the entries that begin with "seq: " and cuts off those 5 characters, which drops the
    // recorder's own hooks from the comparison.
    auto sequenceLog = [] {
        Log out;
        for (const std::string& e : TakeLog())
            if (e.rfind("seq: ", 0) == 0) out.push_back(e.substr(5));
        return out;
    };
    auto started = [](int from, int to, const char* what) {
        Log out;
        for (int i = from; i < to; ++i) {
            out.push_back("child " + std::to_string(i) + " " + what);
            // A grandchild follows its child in both lists: it starts within the child's start,
            // and counts as started after it when the two resume.
            if (i % 8 == 0) out.push_back("grandchild " + std::to_string(i) + " " + what);
        }
        return out;
    };
    auto join = [](std::initializer_list<Log> parts) {
        Log out;
        for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    TakeLog();
    SequenceHandle parent = owner->StartSequence(Parent(owner, kChildren));
    // The parent waits before its first entry, so starting it logs nothing.
    EXPECT_EQ(sequenceLog(), Log{});
    engine->RunFrame();
    // All 40 children and their 5 grandchildren start within the parent's one resumption, and none
    // of them resumes in that frame although they are now in the list.
    EXPECT_EQ(sequenceLog(), join({{"round 0"}, started(0, kChildren, "starts"), {"round 0 started"}}));
    engine->RunFrame();
    // The parent is older than its children, so it resumes first and starts round 1 before those
    // of round 0 resume.
    EXPECT_EQ(sequenceLog(), join({{"round 1"}, started(kChildren, 2 * kChildren, "starts"), {"round 1 started"},
                                   started(0, kChildren, "resumes")}));
    engine->RunFrame();
    EXPECT_EQ(sequenceLog(), started(kChildren, 2 * kChildren, "resumes"));
    EXPECT_TRUE(parent.Running());
    // Both rounds have ended by now, 2 * 45 sequences, and left the list; the parent is still in
    // its timed wait.
    EXPECT_EQ(engine->runningSequences(), 1u);
    // The wait began in frame 2 of this run, so it should end about two frames from here. The
    // limit of 10 turns a wait that never ends into a failed check instead of a hang.
    for (int f = 0; f < 10 && parent.Running(); ++f) engine->RunFrame();
    EXPECT_EQ(sequenceLog(), Log{"parent ends"});
    EXPECT_EQ(engine->runningSequences(), 0u);
}

}  // namespace
}  // namespace vt::test
