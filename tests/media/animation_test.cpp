/*
 * Checks how animation clips are sampled and how an animator turns them into scale, position and
 * opacity, first for single clips and then for the "character" graph. Clips are plain data owned
 * by the test and reached through pointers, so they must outlive the frames that play them. Scale
 * is judged against the rest value stored by CaptureRest, not against what the object holds when
 * playing starts. The graph tests build a small tree of named parts, set boolean parameters, run
 * frames and read the parts back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace vt {
namespace {

AnimationClip MakeClip(AnimationClip::Property p, std::vector<AnimationClip::Key> keys, bool loop = false) {
    AnimationClip c;
    c.property = p;
    c.keys = std::move(keys);
    c.loop = loop;
    return c;
}

TEST(AnimationClip, SamplesLinearlyHoldsOrLoops) {
    // The expected values follow from the neighbouring keys: 0.1 is halfway from 0 to 1.2, giving
    // 0.6, and 0.3 is halfway from 1.2 down to 1, giving 1.1. Times before the first key or after
    // the last hold that key's value.
    AnimationClip c = MakeClip(AnimationClip::Property::Scale, {{0, Vec3(0)}, {0.2f, Vec3(1.2f)}, {0.4f, Vec3(1)}});
    struct Case {
        double t;
        float want;
    } cases[] = {{-1, 0}, {0, 0}, {0.1, 0.6f}, {0.2, 1.2f}, {0.3, 1.1f}, {0.4, 1}, {5, 1}};
    for (const Case& k : cases) EXPECT_NEAR(c.Sample(k.t).x, k.want, 1e-5f) << "t=" << k.t;
    c.loop = true;
    // The last key is at 0.4, so a looping clip takes 0.5 as 0.1 and gives 0.6 again; without the
    // loop it would hold 1.
    EXPECT_NEAR(c.Sample(0.5).x, 0.6f, 1e-5f);
}

class AnimatorTest : public ::testing::Test {
protected:
    Engine engine;
    Object* object = nullptr;
    Animator* animator = nullptr;
    // The order matters: the scale of 2 is set before CaptureRest, which makes 2 the rest value
    // that the expected scales below are multiplied by. CaptureRest is called by hand because the
    // object is put together in code here.
    void Make(bool enabled) {
        object = engine.CreateObject("Element");
        object->SetLocalScale({2, 2, 2});
        object->Add<UiRect>();
        animator = static_cast<Animator*>(object->Add(std::make_unique<Animator>()));
        animator->SetEnabled(enabled);
        animator->CaptureRest();  // as when it joins the scene
    }
    // With the default step of 0.1 s, n frames advance an unscaled clip by n tenths of a second.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
};

TEST_F(AnimatorTest, EnablingPlaysTheClipFromTheStartRelativeToTheSceneValue) {
    AnimationClip pop = MakeClip(AnimationClip::Property::Scale, {{0, Vec3(0)}, {0.4f, Vec3(1)}});
    Make(false);
    animator->clip = &pop;
    // Set after CaptureRest, so the rest scale stays 2. Were the clip applied to the current scale
    // instead, zero times anything would keep the object invisible.
    object->SetLocalScale({0, 0, 0});  // scaled to zero before the pop-in, as a window does
    Frames(3);
    EXPECT_FLOAT_EQ(object->localScale().x, 0.0f) << "a disabled controller poses nothing";
    animator->SetEnabled(true);
    Frames(2);  // 0.2 s into the clip
    EXPECT_NEAR(object->localScale().x, 1.0f, 1e-4f);  // half of the scene's scale 2
    Frames(5);
    EXPECT_NEAR(object->localScale().x, 2.0f, 1e-4f);  // holds the last key
    // enabled again: from the start once more
    animator->SetEnabled(false);
    Frames(1);
    animator->SetEnabled(true);
    // One frame is 0.1 of the clip's 0.4 s, a quarter of scale 2, hence 0.5. Had the clip gone on
    // from where it was, the scale would still be 2.
    Frames(1);
    EXPECT_NEAR(object->localScale().x, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, AParameterStatePlaysWhileTrueAndRestoresAfter) {
    AnimationClip pulse = MakeClip(AnimationClip::Property::Scale, {{0, Vec3(1)}, {1, Vec3(2)}});
    Make(true);
    // The state pairs a parameter name with a clip. SetBool below must use the same string to
    // start it.
    animator->states.push_back({"scale", &pulse});
    Frames(2);
    EXPECT_FLOAT_EQ(object->localScale().x, 2.0f);
    animator->SetBool("scale", true);
    Frames(5);
    EXPECT_NEAR(object->localScale().x, 3.0f, 1e-4f);  // 2 x 1.5 at 0.5 s
    animator->SetBool("scale", false);
    // A single frame is enough to return to the rest scale, with no blend from 3 back to 2.
    Frames(1);
    EXPECT_FLOAT_EQ(object->localScale().x, 2.0f);
}

TEST_F(AnimatorTest, SpeedAndUnscaledTime) {
    AnimationClip slide = MakeClip(AnimationClip::Property::Position, {{0, Vec3(0)}, {1, Vec3(100, 0, 0)}});
    Make(true);
    animator->clip = &slide;
    animator->speed = 2;
    engine.SetTimeScale(0);  // the home screen: time stands still
    Frames(2);
    EXPECT_FLOAT_EQ(object->Get<UiRect>()->offset.x, 0.0f);
    animator->unscaledTime = true;
    // Two frames of 0.1 s at speed 2 make 0.4 s of clip time, so 40 of the 100 units. The frames
    // at time scale 0 added nothing.
    Frames(2);
    EXPECT_NEAR(object->Get<UiRect>()->offset.x, 40.0f, 1e-3f);  // 0.2 real s at speed 2
    animator->unscaledTime = false;
    engine.SetTimeScale(0.1);
    // Back on scaled time the clip goes on from 40: 2 x 0.1 s x 0.1 x speed 2 is 0.04 s, which
    // adds 4.
    Frames(2);
    EXPECT_NEAR(object->Get<UiRect>()->offset.x, 44.0f, 1e-3f);
}

TEST_F(AnimatorTest, OpacityClipDrivesTheGroup) {
    AnimationClip fade = MakeClip(AnimationClip::Property::Opacity, {{0, Vec3(0)}, {1, Vec3(1)}});
    // Starts disabled so that the group and the clip are in place before the first frame that
    // plays.
    Make(false);
    auto* group = object->Add<CanvasGroup>();
    group->alpha = 1;
    animator->clip = &fade;
    animator->SetEnabled(true);
    Frames(3);
    EXPECT_NEAR(group->alpha, 0.3f, 1e-4f);
}

TEST(CharacterGraph, ParametersPoseTheParts) {
    Engine engine;
    Object* root = engine.CreateObject("Player");
    Object* rig = engine.CreateObject("Rig");
    rig->SetParent(root, false);
    // The animator is handed no pointers to the parts; they are children under the root with the
    // names the graph works with, so renaming one here would change the test.
    Object* legL = engine.CreateObject("LegL");
    legL->SetParent(rig, false);
    Object* legR = engine.CreateObject("LegR");
    legR->SetParent(rig, false);
    auto* a = root->Add<Animator>();
    a->graph = "character";
    a->SetBool("run", true);
    std::vector<float> left, right;
    // Both angles are recorded over a third of a second, because legs that swing in opposite
    // directions also pass each other; one frame with a wide gap is enough.
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(1.0 / 60);
        left.push_back(legL->LocalEulerAngles().x);
        right.push_back(legR->LocalEulerAngles().x);
    }
    bool swung = false;
    // Adding 180, wrapping and taking 180 off again folds the difference into the shortest signed
    // angle. For 350 and 20 the raw difference is 330; 510 wraps to 150, which gives -30, a real
    // gap of 30 degrees.
    for (size_t i = 0; i < left.size(); ++i) swung = swung || std::abs(WrapAngle(left[i] - right[i] + 180) - 180) > 20;
    EXPECT_TRUE(swung) << "the legs swing apart while running";
    EXPECT_NEAR(root->localPosition().y, 0.0f, 1e-6f) << "the root stays where the game puts it";

    a->SetBool("run", false);
    a->SetBool("fall", true);
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);
    float pitch = WrapAngle(rig->LocalEulerAngles().x + 180) - 180;
    EXPECT_GT(std::abs(pitch), 60.0f) << "the figure lies down when it falls";
    EXPECT_LT(rig->localPosition().y, -0.3f);

    a->SetBool("fall", false);
    // One frame after the parameter clears, the rig must already be within 5 degrees of upright.
    engine.RunFrame(1.0 / 60);
    EXPECT_LT(std::abs(WrapAngle(rig->LocalEulerAngles().x + 180) - 180), 5.0f) << "standing again from rest";
}

// The finish sets "run" false and a celebration true in every frame (which
// restarts the state's clock); the celebration still moves: the figure hops
// with its arms up.
TEST(CharacterGraph, TheCelebrationMovesWhileTheFinishSetsItEveryFrame) {
    Engine engine;
    Object* root = engine.CreateObject("Player");
    Object* rig = engine.CreateObject("Rig");
    rig->SetParent(root, false);
    Object* arm = engine.CreateObject("ArmL");
    arm->SetParent(rig, false);
    auto* a = root->Add<Animator>();
    a->graph = "character";
    // Both start beyond any height the rig can reach, so the first frame replaces them.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        // Flipping "run" on and off changes a parameter in each pass, yet the frame itself runs
        // with it false and only the celebration true.
        a->SetBool("run", true);
        a->SetBool("run", false);
        a->SetBool("celebrate3", true);
        engine.RunFrame(1.0 / 60);
        lowest = std::min(lowest, rig->localPosition().y);
        highest = std::max(highest, rig->localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.2f) << "the figure hops";
    // Folds the angle to between 0 and 180, whichever way the arm turns: 240 becomes 120. An arm
    // held straight out would give about 90, below the bound.
    float raised = std::abs(WrapAngle(arm->LocalEulerAngles().z + 180) - 180);
    EXPECT_GT(raised, 110.0f) << "the arm is up, not out in a T";
}

// A part left where the last pose put it is not posed again; anything else
// that moves it between frames must not outlast the next pose. Two figures
// run side by side, one of them disturbed: after every frame their parts
// stand exactly alike.
TEST(CharacterGraph, APartMovedBetweenFramesIsPosedAgain) {
    // "Rig" must stay first: the constructor hangs the other parts on parts["Rig"], which would
    // still be null if one of them came earlier. The array is static because a local class cannot
    // use an automatic variable of the enclosing function.
    static const char* kParts[] = {"Rig", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    // Each figure has its own engine, so disturbing one cannot reach the other and both clocks
    // advance by the same steps.
    struct Figure {
        Engine engine;
        Animator* animator = nullptr;
        std::map<std::string, Object*> parts;
        Figure() {
            Object* root = engine.CreateObject("Player");
            for (const char* name : kParts) {
                Object* part = engine.CreateObject(name);
                part->SetParent(std::string(name) == "Rig" ? root : parts["Rig"], false);
                part->SetLocalPosition({0.1f, 0.5f, -0.2f});
                part->SetLocalRotation(FromEuler({5, 10, 0}));
                parts[name] = part;
            }
            animator = root->Add<Animator>();
            animator->graph = "character";
        }
    };
    Figure plain, disturbed;
    // Steps run in order on the same two figures and parameters are not reset between them: "run"
    // stays true through the later steps, including the fall.
    struct Step {
        const char* what;
        std::function<void(Figure&)> act;  // on both figures
        std::function<void(Figure&)> disturb;  // on the disturbed one only
    } steps[] = {
        {"standing", [](Figure&) {}, [](Figure&) {}},
        {"a still part turned", [](Figure&) {}, [](Figure& f) { f.parts["Head"]->SetLocalRotation(FromEuler({0, 90, 0})); }},
        {"a still part moved", [](Figure&) {}, [](Figure& f) { f.parts["ArmL"]->SetLocalPosition({3, 0, 0}); }},
        {"running", [](Figure& f) { f.animator->SetBool("run", true); }, [](Figure&) {}},
        {"running, a still part turned", [](Figure&) {},
         [](Figure& f) { f.parts["Body"]->SetLocalEulerAngles({0, 0, 45}); }},
        {"running, a still part scaled", [](Figure&) {}, [](Figure& f) { f.parts["Head"]->SetLocalScale({2, 2, 2}); }},
        {"running, a still part placed in world space", [](Figure&) {},
         [](Figure& f) { f.parts["Head"]->SetPosition({4, 4, 4}); }},
        {"falling", [](Figure& f) { f.animator->SetBool("fall", true); }, [](Figure&) {}},
        {"fallen, the rig turned", [](Figure&) {}, [](Figure& f) { f.parts["Rig"]->SetLocalRotation(Quat(1, 0, 0, 0)); }},
    };
    for (const Step& s : steps) {
        s.act(plain);
        s.act(disturbed);
        s.disturb(disturbed);
        for (int frame = 0; frame < 40; ++frame) {
            plain.engine.RunFrame(1.0 / 60);
            disturbed.engine.RunFrame(1.0 / 60);
            for (const char* name : kParts) {
                Vec3 pa = plain.parts[name]->localPosition(), pb = disturbed.parts[name]->localPosition();
                Quat ra = plain.parts[name]->localRotation(), rb = disturbed.parts[name]->localRotation();
                // Compared byte for byte, with no tolerance, from the first frame after the
                // disturbance. A part that drifts back over several frames therefore fails too.
                ASSERT_EQ(std::memcmp(&pa, &pb, sizeof(Vec3)), 0) << s.what << ", frame " << frame << ", " << name;
                ASSERT_EQ(std::memcmp(&ra, &rb, sizeof(Quat)), 0) << s.what << ", frame " << frame << ", " << name;
            }
        }
    }
}

}  // namespace
}  // namespace vt
