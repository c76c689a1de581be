// The hooks of DESIGN §4 in the order one frame calls them: creation,
// first-frame steps by execution order then creation order, physics with its
// contacts, frame ticks, sequences, after-frame ticks, deferred removals and
// the scene load at the end of the frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/contact_volume.h"
#include "tests/engine/recorder.h"

namespace vt::test {
namespace {

using Log = std::vector<std::string>;
using nlohmann::json;

// Runs small scenes frame by frame and compares the hook calls, which the behaviours write to one
// shared log as label.hook, with the expected order. A test builds its scene with MakeEngine,
// drives it with RunFrame and empties the log with TakeLog, at times just to drop lines it does
// not compare. Hooks cuts a log down to the named hooks. Recorder::react, a static callback, gets
// the recorder and the hook name, so a test can destroy, clone or load in the middle of a phase.
class FrameOrder : public RecordingTest {};

// The rows share one engine and build on each other: b stays inactive from its deactivation until
// the load brings it back, so rows cannot be moved or run alone.
TEST_F(FrameOrder, OneFrameCallsEveryHookInItsPhase) {
    json a = RecorderObject("a", "EarlyRecorder", {{"label", "early"}, {"tickSequence", true}});
    // Only a has a Body, which is enough for the pair to be tested. b lies 0.5 along x, and two
    // spheres of radius 1 overlap up to a distance of 2, so they touch from frame 1. c has no
    // volume and so no contact lines. The label of a is early, so its own lines start with early
    // while b's contact lines name the object, a.
    a["components"].push_back({{"type", "Body"}});
    a["components"].push_back({{"type", "ContactVolume"}, {"shape", "Sphere"}, {"radius", 1.0}});
    json b = RecorderObject("b", "Recorder", {{"tickSequence", true}});
    b["position"] = {0.5, 0, 0};
    b["components"].push_back({{"type", "ContactVolume"}, {"shape", "Sphere"}, {"radius", 1.0}});
    json c = RecorderObject("c", "LateRecorder", {{"label", "late"}, {"tickSequence", true}});
    auto engine = MakeEngine({{"objects", {a, b, c}}});
    // One physics step per frame.
    constexpr double kStep = 0.02;

    struct Frame {
        const char* what;
        std::function<void()> before;
        Log expected;
    };
    Log ticks = {"early.Frame", "b.Frame", "late.Frame"};
    // The first row has nothing to run: MakeEngine has already loaded the scene and left these
    // lines in the log.
    Frame frames[] = {
        {"start: creation steps in scene order, then the scene-load notice", [] {},
         {"early.Create", "b.Create", "late.Create", "early.SceneLoaded", "b.SceneLoaded", "late.SceneLoaded"}},
        {"frame 1: first-frame steps, physics and contact begin, ticks; sequences wait a frame",
         [&] { engine->RunFrame(kStep); },
         {"early.FirstFrame", "b.FirstFrame", "late.FirstFrame", "early.Physics", "b.Physics", "late.Physics",
          "early.ContactBegin(b)", "b.ContactBegin(a)", "early.Frame", "b.Frame", "late.Frame", "early.AfterFrame",
          "b.AfterFrame", "late.AfterFrame"}},
        {"frame 2: contact stay; sequences resume between frame and after-frame ticks",
         [&] { engine->RunFrame(kStep); },
         {"early.Physics", "b.Physics", "late.Physics", "early.ContactStay(b)", "b.ContactStay(a)", "early.Frame",
          "b.Frame", "late.Frame", "early.Seq", "b.Seq", "late.Seq", "early.AfterFrame", "b.AfterFrame",
          "late.AfterFrame"}},
        {"frame 3: platform events come first",
         [&] {
             // Both events are posted before the frame. The first goes to all three recorders
             // before the second is delivered: three Pause lines, then three Focus lines, then
             // physics.
             engine->Post({PlatformEvent::Kind::Pause});
             engine->Post({PlatformEvent::Kind::FocusLost});
             engine->RunFrame(kStep);
         },
         {"early.Pause(1)", "b.Pause(1)", "late.Pause(1)", "early.Focus(0)", "b.Focus(0)", "late.Focus(0)",
          "early.Physics", "b.Physics", "late.Physics", "early.ContactStay(b)", "b.ContactStay(a)", "early.Frame",
          "b.Frame", "late.Frame", "early.Seq", "b.Seq", "late.Seq", "early.AfterFrame", "b.AfterFrame",
          "late.AfterFrame"}},
        {"deactivation is immediate", [&] { engine->FindBySceneId("b")->SetActive(false); }, {"b.Deactivate"}},
        {"frame 4: an inactive object gets nothing, its sequence is gone, its volume touches nothing",
         [&] { engine->RunFrame(kStep); },
         {"early.Physics", "late.Physics", "early.Frame", "late.Frame", "early.Seq", "late.Seq", "early.AfterFrame",
          "late.AfterFrame"}},
        {"frame 5: a load requested in a frame tick comes after the whole frame",
         [&] {
             // The load is requested in the first Frame tick, yet the sequences and after-frame
             // ticks of both live recorders still run before their Deactivate. b was inactive
             // already and writes no Deactivate, but the loaded scene creates it anew as active.
             Recorder::react = [&](Recorder& r, const std::string& hook) {
                 if (r.label == "early" && hook == "Frame") engine->LoadScene("test");
             };
             engine->RunFrame(kStep);
             // Left set, react would request another load in frame 6 and add Deactivate and Create
             // lines to its log.
             Recorder::react = nullptr;
         },
         {"early.Physics", "late.Physics", "early.Frame", "late.Frame", "early.Seq", "late.Seq", "early.AfterFrame",
          "late.AfterFrame", "early.Deactivate", "late.Deactivate", "early.Create", "b.Create", "late.Create",
          "early.SceneLoaded", "b.SceneLoaded", "late.SceneLoaded"}},
        {"frame 6: the new scene starts over", [&] { engine->RunFrame(kStep); },
         {"early.FirstFrame", "b.FirstFrame", "late.FirstFrame", "early.Physics", "b.Physics", "late.Physics",
          "early.ContactBegin(b)", "b.ContactBegin(a)", "early.Frame", "b.Frame", "late.Frame", "early.AfterFrame",
          "b.AfterFrame", "late.AfterFrame"}},
    };
    for (auto& f : frames) {
        f.before();
        EXPECT_EQ(TakeLog(), f.expected) << f.what;
    }
}

TEST_F(FrameOrder, FirstFrameStepsGoByExecutionOrderThenCreationOrder) {
    // The scene lists a late recorder first. Creation follows the scene, while the phases of a
    // frame sort by execution order, and creation order decides between equals: early1 before
    // early2, b1 before b2.
    auto engine = MakeEngine({{"objects",
                               {RecorderObject("late1", "LateRecorder"), RecorderObject("b1"),
                                RecorderObject("early1", "EarlyRecorder"), RecorderObject("b2"),
                                RecorderObject("early2", "EarlyRecorder")}}});
    EXPECT_EQ(Hooks(TakeLog(), {"Create"}), (Log{"late1.Create", "b1.Create", "early1.Create", "b2.Create",
                                                  "early2.Create"}));
    engine->RunFrame();
    Log order = {"early1", "early2", "b1", "b2", "late1"};
    Log log = TakeLog();
    Log first, frame;
    for (const auto& id : order) {
        first.push_back(id + ".FirstFrame");
        frame.push_back(id + ".Frame");
    }
    EXPECT_EQ(Hooks(log, {"FirstFrame"}), first);
    EXPECT_EQ(Hooks(log, {"Frame"}), frame);
}

// Every way a behaviour stops being active and enabled sends one deactivation.
TEST_F(FrameOrder, DeactivationComesOnceForEveryWayOfStopping) {
    json parent = {{"id", "parent"}, {"children", {RecorderObject("x")}}};
    struct Case {
        const char* what;
        std::function<void(Engine&, Object& parent, Object& x)> act;
        Log expected;  // Deactivate and Create hooks of the act and one frame after it
    };
    Case cases[] = {
        {"disable the behaviour", [](Engine&, Object&, Object& x) { x.Get<Recorder>()->SetEnabled(false); },
         {"x.Deactivate"}},
        {"deactivate the object", [](Engine&, Object&, Object& x) { x.SetActive(false); }, {"x.Deactivate"}},
        {"deactivate the parent", [](Engine&, Object& p, Object&) { p.SetActive(false); }, {"x.Deactivate"}},
        {"destroy the object", [](Engine& e, Object&, Object& x) { e.Destroy(&x); }, {"x.Deactivate"}},
        {"destroy the parent", [](Engine& e, Object& p, Object&) { e.Destroy(&p); }, {"x.Deactivate"}},
        {"load the scene", [](Engine& e, Object&, Object&) { e.LoadScene("test"); },
         {"x.Deactivate", "x.Create"}},
        {"disable, then deactivate and destroy",
         [](Engine& e, Object& p, Object& x) {
             // Only the first of the three calls finds x both active and enabled; the others add
             // nothing, and neither does the removal at the end of the frame.
             x.Get<Recorder>()->SetEnabled(false);
             p.SetActive(false);
             e.Destroy(&p);
         },
         {"x.Deactivate"}},
        {"deactivate the parent, then the object, then disable",
         [](Engine&, Object& p, Object& x) {
             p.SetActive(false);
             x.SetActive(false);
             x.Get<Recorder>()->SetEnabled(false);
         },
         {"x.Deactivate"}},
        {"disable a behaviour whose object is already inactive",
         [](Engine&, Object& p, Object& x) {
             p.SetActive(false);
             // Drops the Deactivate written when the parent was switched off, so the empty
             // expectation covers only the SetEnabled that follows.
             TakeLog();
             x.Get<Recorder>()->SetEnabled(false);
         },
         {}},
        {"disabling and deactivating, then loading, stops only once more for the live ones",
         [](Engine& e, Object&, Object& x) {
             // The old x gets its Deactivate here, so the load adds none; the Create comes from
             // the new x that the scene brings.
             x.Get<Recorder>()->SetEnabled(false);
             e.LoadScene("test");
         },
         {"x.Deactivate", "x.Create"}},
    };
    for (const Case& c : cases) {
        // Each case needs a new engine, since the acts destroy or reload objects. The frame before
        // the act takes x past its first-frame step.
        auto engine = MakeEngine({{"objects", {parent}}});
        engine->RunFrame();
        TakeLog();
        Object* p = engine->FindBySceneId("parent");
        c.act(*engine, *p, *p->children()[0]);
        // Destroy and LoadScene take effect at the end of a frame; without this one their
        // Deactivate and Create lines would be missing.
        engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"Deactivate", "Create"}), c.expected) << c.what;
    }
}

TEST_F(FrameOrder, InactiveObjectsAreCreatedOnFirstActivation) {
    json sleeper = RecorderObject("sleeper");
    sleeper["active"] = false;
    sleeper["children"] = Json::array({RecorderObject("child")});
    json held = RecorderObject("held");
    held["components"][0]["enabled"] = false;
    auto engine = MakeEngine({{"objects", {held, sleeper}}});
    // a switched-off behaviour is created; an inactive object's are not
    EXPECT_EQ(TakeLog(), (Log{"held.Create", "held.SceneLoaded"}));
    engine->RunFrame();
    EXPECT_EQ(TakeLog(), Log{});

    // Creation happens inside SetActive, before it returns, parent before child. No SceneLoaded
    // line follows, as that notice went out with the load.
    engine->FindBySceneId("sleeper")->SetActive(true);
    EXPECT_EQ(TakeLog(), (Log{"sleeper.Create", "child.Create"}));
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"Create", "FirstFrame", "Frame"}),
              (Log{"sleeper.FirstFrame", "child.FirstFrame", "sleeper.Frame", "child.Frame"}));

    // Off and on again: no second creation or first-frame step.
    engine->FindBySceneId("sleeper")->SetActive(false);
    engine->FindBySceneId("sleeper")->SetActive(true);
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"Create", "FirstFrame", "Deactivate"}), (Log{"sleeper.Deactivate", "child.Deactivate"}));
}

TEST_F(FrameOrder, HeldBehaviourGetsItsFirstFrameStepWhenFirstEnabled) {
    // The early behaviour holds the later one in its own first-frame step,
    // before the later one's turn.
    auto engine = MakeEngine({{"objects", {RecorderObject("obstacle"), RecorderObject("pattern", "EarlyRecorder")}}});
    Recorder* obstacle = RecorderOf(*engine, "obstacle");
    Recorder::react = [&](Recorder& r, const std::string& hook) {
        if (r.label == "pattern" && hook == "FirstFrame") obstacle->SetEnabled(false);
        // released in a frame tick of frame 3: its first-frame step comes in frame 4
        if (r.label == "pattern" && hook == "Frame" && engine->frame() == 3) obstacle->SetEnabled(true);
    };
    TakeLog();
    // In frame 3 obstacle is enabled before its place among the Frame ticks, but a behaviour that
    // has not had its first-frame step gets no ticks, so that row still lacks it. Its Deactivate
    // in frame 1 comes although it had no first-frame step yet.
    Log expected[] = {
        {"pattern.FirstFrame", "obstacle.Deactivate", "pattern.Frame", "pattern.AfterFrame"},
        {"pattern.Frame", "pattern.AfterFrame"},
        {"pattern.Frame", "pattern.AfterFrame"},
        {"obstacle.FirstFrame", "pattern.Frame", "obstacle.Frame", "pattern.AfterFrame", "obstacle.AfterFrame"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"FirstFrame", "Frame", "AfterFrame", "Deactivate"}), expected[i])
            << "frame " << i + 1;
    }
}

TEST_F(FrameOrder, ClonesStartInTheFirstFramePhaseTheyJoin) {
    json tpl = RecorderObject("clone");
    json doc = {{"objects", {RecorderObject("early", "EarlyRecorder"), RecorderObject("b"),
                             RecorderObject("late", "LateRecorder")}},
                {"templates", {tpl}}};
    struct Case {
        const char* what;
        std::string cloner, hook;
        Log frame1, frame2;
    };
    // The Create line is written inside Clone, right after the line of the hook that called it. In
    // the first case the clone's first-frame step comes after late's, because it joins behind
    // those already in line. From the Frame ticks on it has its sorted place, after b and before
    // late.
    Case cases[] = {
        {"cloned in a first-frame step: its own comes in the same frame", "early", "FirstFrame",
         {"early.FirstFrame", "clone.Create", "b.FirstFrame", "late.FirstFrame", "clone.FirstFrame", "early.Frame",
          "b.Frame", "clone.Frame", "late.Frame", "early.AfterFrame", "b.AfterFrame", "clone.AfterFrame",
          "late.AfterFrame"},
         {"early.Frame", "b.Frame", "clone.Frame", "late.Frame", "early.AfterFrame", "b.AfterFrame",
          "clone.AfterFrame", "late.AfterFrame"}},
        {"cloned in a frame tick: nothing more this frame, its first-frame step in the next", "early", "Frame",
         {"early.FirstFrame", "b.FirstFrame", "late.FirstFrame", "early.Frame", "clone.Create", "b.Frame",
          "late.Frame", "early.AfterFrame", "b.AfterFrame", "late.AfterFrame"},
         {"clone.FirstFrame", "early.Frame", "b.Frame", "clone.Frame", "late.Frame", "early.AfterFrame",
          "b.AfterFrame", "clone.AfterFrame", "late.AfterFrame"}},
        {"cloned in an after-frame tick", "late", "AfterFrame",
         {"early.FirstFrame", "b.FirstFrame", "late.FirstFrame", "early.Frame", "b.Frame", "late.Frame",
          "early.AfterFrame", "b.AfterFrame", "late.AfterFrame", "clone.Create"},
         {"clone.FirstFrame", "early.Frame", "b.Frame", "clone.Frame", "late.Frame", "early.AfterFrame",
          "b.AfterFrame", "clone.AfterFrame", "late.AfterFrame"}},
    };
    for (const Case& c : cases) {
        HookLog().clear();
        auto engine = MakeEngine(doc);
        // The Frame and AfterFrame hooks come again in frame 2; this flag keeps them from cloning
        // a second time.
        bool cloned = false;
        Recorder::react = [&](Recorder& r, const std::string& hook) {
            if (!cloned && r.label == c.cloner && hook == c.hook) {
                cloned = true;
                engine->Clone(*engine->content().FindTemplate("clone"));
            }
        };
        TakeLog();
        engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"Create", "FirstFrame", "Frame", "AfterFrame"}), c.frame1) << c.what;
        engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"Create", "FirstFrame", "Frame", "AfterFrame"}), c.frame2) << c.what;
        // react holds references to engine, cloned and c, which end with this pass of the loop. It
        // must be cleared before they go, or the Create hooks of the next MakeEngine would call
        // it.
        Recorder::react = nullptr;
    }
}

TEST_F(FrameOrder, DestroyedObjectStaysUntilTheRemovalPhaseButGetsNoMoreTicks) {
    // The other field is a reference, given in the scene by id; through it late can still reach b
    // after Destroy.
    auto engine = MakeEngine({{"objects", {RecorderObject("early", "EarlyRecorder"), RecorderObject("b"),
                                           RecorderObject("late", "LateRecorder", {{"other", "b"}})}}});
    engine->RunFrame();
    TakeLog();
    Recorder::react = [&](Recorder& r, const std::string& hook) {
        // early runs before b, so b already loses its Frame tick in the frame that destroys it.
        // Its Deactivate waits for the removal, after the last AfterFrame.
        if (r.label == "early" && hook == "Frame") engine->Destroy(engine->FindBySceneId("b"));
        if (r.label == "late" && hook == "AfterFrame" && r.other && r.other->destroyPending())
            HookLog().push_back("late.sees b pending");
    };
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"Frame", "AfterFrame", "Deactivate", "sees b pending"}),
              (Log{"early.Frame", "late.Frame", "early.AfterFrame", "late.AfterFrame", "late.sees b pending",
                   "b.Deactivate"}));
    // Once b is removed the reference reads as null, without anyone assigning to it.
    EXPECT_FALSE(RecorderOf(*engine, "late")->other);
    EXPECT_EQ(engine->FindByName("b"), nullptr);
}

TEST_F(FrameOrder, RemovalHooksMayDestroyAndCloneMore) {
    json tpl = RecorderObject("spawned");
    auto engine = MakeEngine({{"objects", {RecorderObject("a"), RecorderObject("b"), RecorderObject("c")}},
                              {"templates", {tpl}}});
    engine->RunFrame();
    // a's removal takes b (before it in no list walk) and brings a new object
    Recorder::react = [&](Recorder& r, const std::string& hook) {
        if (r.label == "a" && hook == "Deactivate") {
            // b is not marked when the removal phase starts. Destroyed from a's hook, it is still
            // removed in the same phase, while twenty new objects join the scene.
            engine->Destroy(engine->FindBySceneId("b"));
            for (int i = 0; i < 20; ++i) engine->Clone(*engine->content().FindTemplate("spawned"));
        }
    };
    // a child parented under c after c was destroyed goes with it
    Object* late = engine->CreateObject("late");
    late->Add<Recorder>()->label = "late";
    engine->Destroy(engine->FindBySceneId("c"));
    engine->Destroy(engine->FindBySceneId("a"));
    late->SetParent(engine->FindBySceneId("c"));
    TakeLog();
    engine->RunFrame();
    Log log = Hooks(TakeLog(), {"Deactivate"});
    // Sorting leaves the order of removal open and checks only that each of the three stops once.
    // late is gone too, but has no Deactivate line in this log.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"a.Deactivate", "b.Deactivate", "c.Deactivate"}));
    EXPECT_EQ(engine->FindBySceneId("b"), nullptr);
    EXPECT_EQ(engine->FindByName("late"), nullptr);
    EXPECT_EQ(engine->FindAll<Recorder>().size(), 20u);
    Recorder::react = nullptr;
    // The clones arrived after the previous frame's first-frame phase, so their first-frame steps
    // fall into this one.
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"FirstFrame"}).size(), 20u);
}

TEST_F(FrameOrder, KeptAliveObjectsOutliveTheLoadWithTheirValues) {
    auto engine = MakeEngine({{"objects", {RecorderObject("keeper"), RecorderObject("plain")}}});
    engine->RunFrame();
    Object* keeper = engine->FindBySceneId("keeper");
    engine->KeepAlive(keeper);
    // Both counts are set to 7 to tell a kept recorder from a new one: after the load keeper still
    // has 7, while the new plain has 0.
    keeper->Get<Recorder>()->count = 7;
    RecorderOf(*engine, "plain")->count = 7;
    TakeLog();
    engine->LoadScene("test");
    engine->RunFrame();
    // The scene brings its own new keeper; the kept one is not created again
    // and hears the notice first (lower creation order).
    EXPECT_EQ(Hooks(TakeLog(), {"Create", "Deactivate", "SceneLoaded"}),
              (Log{"plain.Deactivate", "keeper.Create", "plain.Create", "keeper.SceneLoaded", "keeper.SceneLoaded",
                   "plain.SceneLoaded"}));
    // The handle still resolves to the same address, so the object itself outlived the load and
    // was not replaced by a copy.
    EXPECT_EQ(handles::Resolve(keeper->handle()), keeper);
    EXPECT_EQ(keeper->Get<Recorder>()->count, 7);
    EXPECT_EQ(RecorderOf(*engine, "plain")->count, 0);
    EXPECT_EQ(engine->FindAllByTag("").size(), 3u);
    engine->RunFrame();
    // One keeper line, not two: the kept one had its first-frame step before the load, so this one
    // comes from the scene's new keeper.
    EXPECT_EQ(Hooks(TakeLog(), {"FirstFrame"}), (Log{"keeper.FirstFrame", "plain.FirstFrame"}));

    // A child given to the kept object later stays with it.
    Object* child = engine->CreateObject("child");
    // Only keeper was passed to KeepAlive; the child survives the load through its parent.
    child->SetParent(keeper);
    engine->LoadScene("test");
    engine->RunFrame();
    EXPECT_EQ(handles::Resolve(child->handle()), child);
    EXPECT_EQ(child->parent(), keeper);
    EXPECT_EQ(keeper->children(), Object::ChildList{child});
}

// Behaviours with some of the ticking hooks and not others: the frame steps
// pass over a behaviour whose class has no body for a hook, and must still
// reach every one that has, through its own class or a base.
class HookProbe : public Behaviour {
    VT_CLASS(HookProbe)
public:
    std::string label;
    static void DescribeFields(FieldTable<HookProbe>& t) { Describe(t); }

protected:
    // Each probe class fills a table of its own type, so the shared field is described through a
    // template.
    template <class T>
    static void Describe(FieldTable<T>& t) {
        // The expression &HookProbe::label is a pointer to a member of HookProbe, whatever T is.
        // The cast makes it a pointer to a member of T, which is the class the table is for; this
        // direction is valid because T is HookProbe or derives from it.
        t.Field("label", static_cast<std::string T::*>(&HookProbe::label));
    }
    void Record(const char* hook) { HookLog().push_back(label + "." + hook); }
};
class FrameProbe : public HookProbe {
    VT_CLASS(FrameProbe)
public:
    static void DescribeFields(FieldTable<FrameProbe>& t) { Describe(t); }
    void OnFrame() override { Record("Frame"); }
};
class AfterFrameProbe : public HookProbe {
    VT_CLASS(AfterFrameProbe)
public:
    static void DescribeFields(FieldTable<AfterFrameProbe>& t) { Describe(t); }
    void OnAfterFrame() override { Record("AfterFrame"); }
};
class PhysicsProbe : public HookProbe {
    VT_CLASS(PhysicsProbe)
public:
    static void DescribeFields(FieldTable<PhysicsProbe>& t) { Describe(t); }
    void OnPhysics() override { Record("Physics"); }
};
// Declares no hook and gets OnFrame from FrameProbe, so a check of the class's own functions alone
// would miss it.
class InheritedFrameProbe : public FrameProbe {
    VT_CLASS(InheritedFrameProbe)
public:
    static void DescribeFields(FieldTable<InheritedFrameProbe>& t) { Describe(t); }
};
// All five share execution order 0, so among themselves the probes tick in creation order.
VT_REGISTER(HookProbe, 0)
VT_REGISTER(FrameProbe, 0)
VT_REGISTER(AfterFrameProbe, 0)
VT_REGISTER(PhysicsProbe, 0)
VT_REGISTER(InheritedFrameProbe, 0)

TEST_F(FrameOrder, ClassesKnowWhichTickingHooksTheyGiveABody) {
    struct Case {
        const ClassInfo& cls;
        bool frame, afterFrame, physics;
    } cases[] = {
        {HookProbe::StaticClass(), false, false, false},
        {FrameProbe::StaticClass(), true, false, false},
        {AfterFrameProbe::StaticClass(), false, true, false},
        {PhysicsProbe::StaticClass(), false, false, true},
        {InheritedFrameProbe::StaticClass(), true, false, false},
        {Recorder::StaticClass(), true, true, true},
        {LateRecorder::StaticClass(), true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cls.hasOnFrame, c.frame) << c.cls.name;
        EXPECT_EQ(c.cls.hasOnAfterFrame, c.afterFrame) << c.cls.name;
        EXPECT_EQ(c.cls.hasOnPhysics, c.physics) << c.cls.name;
    }
}

TEST_F(FrameOrder, EveryHookWithABodyIsCalledAsBehavioursComeAndGo) {
    // The id doubles as the label, so a log line names its object. Clones of one template share
    // the label and look the same in the log.
    auto probe = [](const std::string& id, const std::string& type) {
        return json{{"id", id}, {"components", {{{"type", type}, {"label", id}}}}};
    };
    json doc = {{"objects",
                 {probe("q1", "HookProbe"), probe("f1", "FrameProbe"), probe("q2", "HookProbe"),
                  probe("a1", "AfterFrameProbe"), probe("p1", "PhysicsProbe"), probe("i1", "InheritedFrameProbe"),
                  RecorderObject("r1"), probe("q3", "HookProbe")}},
                {"templates", {probe("clone", "PhysicsProbe"), probe("iclone", "InheritedFrameProbe")}}};
    auto engine = MakeEngine(doc);
    constexpr double kStep = 0.02;  // one physics step per frame
    engine->RunFrame(kStep);
    TakeLog();
    const std::set<std::string> ticks = {"Physics", "Frame", "AfterFrame"};
    struct Step {
        const char* what;
        std::function<void()> act;
        Log expected;  // ticks of the frame after the act
    };
    Step steps[] = {
        {"all in place", [] {},
         {"p1.Physics", "r1.Physics", "f1.Frame", "i1.Frame", "r1.Frame", "a1.AfterFrame", "r1.AfterFrame"}},
        {"the first behaviours go: the rest move down the list",
         [&] {
             // Destroyed objects leave at the end of a frame, so the act runs one itself and drops
             // its log. The loop then compares a frame in which they are gone from the start.
             engine->Destroy(engine->FindBySceneId("q1"));
             engine->Destroy(engine->FindBySceneId("f1"));
             engine->Destroy(engine->FindBySceneId("q2"));
             engine->RunFrame(kStep);
             TakeLog();
         },
         {"p1.Physics", "r1.Physics", "i1.Frame", "r1.Frame", "a1.AfterFrame", "r1.AfterFrame"}},
        {"clones join at the end",
         [&] {
             engine->Clone(*engine->content().FindTemplate("clone"));
             engine->Clone(*engine->content().FindTemplate("iclone"));
             engine->RunFrame(kStep);
             TakeLog();
         },
         {"p1.Physics", "r1.Physics", "clone.Physics", "i1.Frame", "r1.Frame", "iclone.Frame", "a1.AfterFrame",
          "r1.AfterFrame"}},
        {"one goes from the middle while another comes",
         [&] {
             // a1 was the only probe with an after-frame tick, so r1 alone remains in that phase.
             // The second clone of the same template adds a second clone.Physics line.
             engine->Destroy(engine->FindBySceneId("a1"));
             engine->Clone(*engine->content().FindTemplate("clone"));
             engine->RunFrame(kStep);
             TakeLog();
         },
         {"p1.Physics", "r1.Physics", "clone.Physics", "clone.Physics", "i1.Frame", "r1.Frame", "iclone.Frame",
          "r1.AfterFrame"}},
        {"a switched-off behaviour with a body is passed over",
         [&] { RecorderOf(*engine, "r1")->SetEnabled(false); },
         {"p1.Physics", "clone.Physics", "clone.Physics", "i1.Frame", "iclone.Frame"}},
    };
    // The steps share one engine, and each starts from what the last one left. Disabling r1 acts
    // at once, so that step runs no frame of its own.
    for (const Step& s : steps) {
        s.act();
        engine->RunFrame(kStep);
        EXPECT_EQ(Hooks(TakeLog(), ticks), s.expected) << s.what;
    }
}

// Physics steps on scaled time: a tenth of the steps at 0.1, none at 0.
TEST_F(FrameOrder, PhysicsStepsFollowTheTimeScale) {
    // 600 frames of 1/60 s are 10 s of real time. At scale 1 that makes 10 / 0.02 = 500 steps; at
    // 0.1 only 1 s passes in scaled time, giving 50; at 2 it is 20 s, giving 1000.
    struct Case {
        double scale;
        int steps;  // in 600 frames of 1/60 s
    } cases[] = {{1.0, 500}, {0.1, 50}, {0.0, 0}, {2.0, 1000}};
    for (const Case& c : cases) {
        auto engine = MakeEngine({{"objects", {RecorderObject("r")}}});
        engine->SetTimeScale(c.scale);
        // At scale 1 a frame of about 0.0167 s is shorter than a step of 0.02 s, so the steps come
        // out right only if unused time carries over to later frames.
        for (int i = 0; i < 600; ++i) engine->RunFrame();
        EXPECT_EQ(Hooks(TakeLog(), {"Physics"}).size(), static_cast<size_t>(c.steps)) << "time scale " << c.scale;
    }
}

TEST_F(FrameOrder, FrameTimes) {
    auto engine = MakeEngine({{"objects", json::array()}});
    // The measured time is limited to between 0 and 1/3 s first and scaled afterwards. With scale
    // 0.5 and 1 s measured, realDt is 1/3 and dt is 0.5 / 3; scaling first would give 0.5, which
    // the cap would turn into 1/3.
    struct Case {
        double scale, measured;
        double dt, realDt;
    } cases[] = {
        {1.0, 1.0 / 60, 1.0 / 60, 1.0 / 60},
        {0.1, 1.0 / 60, 0.1 / 60, 1.0 / 60},
        {0.0, 1.0 / 60, 0.0, 1.0 / 60},
        {1.0, 2.5, 1.0 / 3, 1.0 / 3},  // a long stall is capped
        {0.5, 1.0, 0.5 / 3, 1.0 / 3},
        {1.0, -0.5, 0.0, 0.0},  // a clock stepping back
    };
    // One engine serves all cases and its clocks keep adding up, so each case compares the growth
    // since its own start.
    for (const Case& c : cases) {
        engine->SetTimeScale(c.scale);
        double before = engine->time().time, realBefore = engine->time().realTime;
        engine->RunFrame(c.measured);
        EXPECT_DOUBLE_EQ(engine->time().dt, c.dt) << c.scale << " " << c.measured;
        EXPECT_DOUBLE_EQ(engine->time().realDt, c.realDt) << c.scale << " " << c.measured;
        EXPECT_DOUBLE_EQ(engine->time().time - before, c.dt);
        EXPECT_DOUBLE_EQ(engine->time().realTime - realBefore, c.realDt);
        // The scale changes how many physics steps run, not how long a step is.
        EXPECT_DOUBLE_EQ(engine->time().fixedDt, 0.02);
    }
    engine->RunFrame();  // headless frames are exactly 1/60 s
    EXPECT_EQ(engine->time().realDt, 1.0 / 60.0);
}

}  // namespace
}  // namespace vt::test
