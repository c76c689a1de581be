// Contact volumes and bodies in small scenes built in memory: which pairs
// touch (exact shapes, any orientation), the begin and stay sequence, what
// ends a contact, which pairs are tested at all, who hears of it, and how
// bodies move at the fixed step.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/body.h"
#include "engine/contact_volume.h"
#include "engine/engine.h"

namespace vt {
namespace {

constexpr double kStep = 0.02;  // a frame of exactly one physics step

// Every behaviour of this kind writes to one log: "STEP OBJECT EVENT OTHER".
std::vector<std::string> g_log;
int g_step = 0;

class ContactsTestRecorder : public Behaviour {
    VT_CLASS(ContactsTestRecorder)
public:
    bool destroyOtherOnBegin = false;
    bool logTicks = false;

    static void DescribeFields(FieldTable<ContactsTestRecorder>& t) {
        t.Field("destroyOtherOnBegin", &ContactsTestRecorder::destroyOtherOnBegin);
        t.Field("logTicks", &ContactsTestRecorder::logTicks);
    }
    void OnPhysics() override {
        if (logTicks) Write("tick", nullptr);
        if (onPhysics) onPhysics(*this);
    }
    void OnContactBegin(ContactVolume& other) override {
        Write("begin", &other);
        if (destroyOtherOnBegin) engine().Destroy(&other.object());
    }
    void OnContactStay(ContactVolume& other) override { Write("stay", &other); }

    std::function<void(ContactsTestRecorder&)> onPhysics;

private:
    void Write(const char* what, ContactVolume* other) {
        std::string line = std::to_string(g_step) + " " + object().name + " " + what;
        if (other) line += " " + other->object().name;
        g_log.push_back(line);
    }
};
VT_REGISTER(ContactsTestRecorder, 0)

// Counts the physics steps; its tick comes before every other one.
class ContactsTestClock : public Behaviour {
    VT_CLASS(ContactsTestClock)
public:
    static void DescribeFields(FieldTable<ContactsTestClock>&) {}
    void OnPhysics() override { ++g_step; }
};
VT_REGISTER(ContactsTestClock, -1000)

// --- scene building ------------------------------------------------------------

Json Obj(const std::string& name, Vec3 position, Json components, Json extra = Json::object()) {
    // a braced single component arrives as the object itself with some compilers
    if (components.is_object()) components = Json::array({components});
    Json o = {{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", components}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}
Json Box(Vec3 size = Vec3(1)) { return {{"type", "ContactVolume"}, {"shape", "Box"}, {"size", {size.x, size.y, size.z}}}; }
Json Sphere(float radius) { return {{"type", "ContactVolume"}, {"shape", "Sphere"}, {"radius", radius}}; }
Json Capsule(float radius, float height, const char* axis) {
    return {{"type", "ContactVolume"}, {"shape", "Capsule"}, {"radius", radius}, {"height", height}, {"direction", axis}};
}
Json Cylinder(float radius, float height, const char* axis) {
    return {{"type", "ContactVolume"}, {"shape", "Cylinder"}, {"radius", radius}, {"height", height}, {"direction", axis}};
}
Json BodyC(Json fields = Json::object()) {
    Json b = {{"type", "Body"}};
    for (auto& [k, v] : fields.items()) b[k] = v;
    return b;
}
Json Recorder(Json fields = Json::object()) {
    Json r = {{"type", "ContactsTestRecorder"}};
    for (auto& [k, v] : fields.items()) r[k] = v;
    return r;
}

// A probe: a body with a sphere of radius 0.25 and a recorder.
Json Probe(Vec3 position, Json volume = Sphere(0.25f), Json extra = Json::object()) {
    return Obj("probe", position, {BodyC(), volume, Recorder()}, extra);
}

struct Scene {
    Engine engine;

    explicit Scene(Json objects) {
        g_log.clear();
        g_step = 0;
        auto content = std::make_shared<Content>();
        std::vector<std::string> errors;
        Json all = Json::array({{{"name", "clock"}, {"components", {{{"type", "ContactsTestClock"}}}}}});
        for (const auto& o : objects) all.push_back(o);
        content->AddDocument("contacts.json", {{"objects", all}}, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        engine.UseContent(content);
        engine.Start();
    }
    Object& Find(const std::string& name) {
        Object* o = engine.FindByName(name);
        if (!o) {
            // inactive objects are not found by name
            for (Object* r : engine.roots())
                if (r->name == name) o = r;
        }
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T>
    T& Get(const std::string& name) {
        return *Find(name).Get<T>();
    }
    // Runs frames of exactly one physics step; returns the log of those steps.
    std::vector<std::string> Steps(int n = 1) {
        g_log.clear();
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
        return g_log;
    }
};

using Log = std::vector<std::string>;

// --- shapes ------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    Json target;  // the object named "target"
    Json probe;
    bool touching;
};

Json Target(Json volume, Vec3 rotation = Vec3(0), Vec3 scale = Vec3(1), Vec3 position = Vec3(0)) {
    return Obj("target", position, {volume, Recorder()},
               {{"rotation", {rotation.x, rotation.y, rotation.z}}, {"scale", {scale.x, scale.y, scale.z}}});
}

TEST(ContactShapes, ExactOverlapForEveryShapeAndOrientation) {
    const Vec3 yaw45(0, 45, 0);
    Json centred = Box();
    centred["center"] = {2, 0, 0};
    const ShapeCase cases[] = {
        // a unit box reaches 0.5 along x; a bounding sphere would reach 0.87
        {"box face, gap", Target(Box()), Probe({0.85f, 0, 0}), false},
        {"box face, overlap", Target(Box()), Probe({0.7f, 0, 0}), true},
        // turned 45 degrees, its corner reaches 0.707 along x
        {"turned box, corner", Target(Box(), yaw45), Probe({0.85f, 0, 0}), true},
        {"turned box, face on the diagonal", Target(Box(), yaw45), Probe({0.6f, 0, 0.6f}), false},
        {"box corner, diagonal gap", Target(Box()), Probe({0.72f, 0.72f, 0}), false},
        {"scaled box", Target(Box(), Vec3(0), {2, 1, 1}), Probe({1.2f, 0, 0}), true},
        {"scaled box, gap", Target(Box(), Vec3(0), {2, 1, 1}), Probe({1.3f, 0, 0}), false},
        {"box with an offset centre", Target(centred), Probe({1.3f, 0, 0}), true},
        {"box with an offset centre, at its object", Target(centred), Probe({0.6f, 0, 0}), false},
        // a turned box probe against an upright box
        {"turned probe box", Target(Box()), Probe({1.15f, 0, 0}, Box(), {{"rotation", {0, 45, 0}}}), true},
        {"upright probe box", Target(Box()), Probe({1.15f, 0, 0}, Box()), false},
        // capsules of radius 0.25 and 2 tip to tip
        {"capsule X, at its tip", Target(Capsule(0.25f, 2, "X")), Probe({1.2f, 0, 0}), true},
        {"capsule X, beside it", Target(Capsule(0.25f, 2, "X")), Probe({0, 0.6f, 0}), false},
        {"capsule Y, beside it", Target(Capsule(0.25f, 2, "Y")), Probe({1.2f, 0, 0}), false},
        {"capsule Y, at its tip", Target(Capsule(0.25f, 2, "Y")), Probe({0, 1.2f, 0}), true},
        {"capsule Z, at its tip", Target(Capsule(0.25f, 2, "Z")), Probe({0, 0, -1.2f}), true},
        {"capsule Z, beside it", Target(Capsule(0.25f, 2, "Z")), Probe({1.2f, 0, 0}), false},
        {"capsule Y turned onto x", Target(Capsule(0.25f, 2, "Y"), {0, 0, 90}), Probe({1.2f, 0, 0}), true},
        // the tip is round: a probe off the axis near the end misses a capsule
        {"capsule Y, off the round tip", Target(Capsule(0.25f, 2, "Y")), Probe({0.42f, 1.08f, 0}), false},
        // ... and touches a cylinder of the same size, whose end is flat
        {"cylinder Y, at its flat end's rim", Target(Cylinder(0.25f, 2, "Y")), Probe({0.42f, 1.08f, 0}), true},
        {"cylinder Y, past its end", Target(Cylinder(0.25f, 2, "Y")), Probe({0, 1.3f, 0}), false},
        {"cylinder X, at its end", Target(Cylinder(0.25f, 2, "X")), Probe({1.2f, 0, 0}), true},
        {"cylinder X, beside it", Target(Cylinder(0.25f, 2, "X")), Probe({0, 0.6f, 0}), false},
        {"cylinder Z turned onto y", Target(Cylinder(0.25f, 2, "Z"), {90, 0, 0}), Probe({0, 1.2f, 0}), true},
        // a sphere's radius follows its largest scale
        {"scaled sphere", Target(Sphere(0.5f), Vec3(0), {1, 3, 1}), Probe({1.6f, 0, 0}), true},
        {"scaled sphere, gap", Target(Sphere(0.5f), Vec3(0), {1, 3, 1}), Probe({1.8f, 0, 0}), false},
        // a capsule's length follows the scale along its axis, its radius the largest across
        {"capsule stretched along its axis", Target(Capsule(0.25f, 2, "X"), Vec3(0), {2, 1, 1}), Probe({2.2f, 0, 0}),
         true},
        {"capsule widened across", Target(Capsule(0.25f, 2, "X"), Vec3(0), {1, 1, 3}), Probe({0, 0.9f, 0}), true},
        {"far away", Target(Box()), Probe({0, 0, 10}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(Json::array({c.target, c.probe}));
        Log log = s.Steps(1);
        if (c.touching)
            EXPECT_EQ(log, (Log{"1 target begin probe", "1 probe begin target"}));
        else
            EXPECT_EQ(log, Log{});
    }
}

TEST(ContactShapes, VolumesFollowAParentsTransform) {
    // the box sits under a parent turned 45 degrees and scaled 2 along its own x
    Json parent = Obj("parent", {0, 0, 0}, Json::array(), {{"rotation", {0, 45, 0}}, {"scale", {2, 1, 1}}});
    parent["children"] = Json::array({Obj("target", {0, 0, 0}, {Box(), Recorder()})});
    Scene s(Json::array({parent, Probe({0, 0, 5})}));
    Object& probe = s.Find("probe");
    // the box reaches 1 along the parent's local x, 45 degrees off the world's
    Vec3 along = s.Find("parent").Rotation() * kRight;
    ASSERT_NEAR(std::abs(along.x), 0.7071f, 1e-4f);
    probe.SetPosition(along * 1.2f);
    EXPECT_EQ(s.Steps(1), (Log{"1 target begin probe", "1 probe begin target"}));
    probe.SetPosition(along * 1.3f);
    EXPECT_EQ(s.Steps(1), Log{});
    // turning the parent back carries the child along
    s.Find("parent").SetLocalRotation(Quat(1, 0, 0, 0));
    probe.SetPosition({1.2f, 0, 0});
    EXPECT_EQ(s.Steps(1), (Log{"3 target begin probe", "3 probe begin target"}));
}

TEST(ContactShapes, ChangedVolumeValuesTakeEffect) {
    Scene s(Json::array({Target(Box()), Probe({1.2f, 0, 0})}));
    EXPECT_EQ(s.Steps(1), Log{});
    s.Get<ContactVolume>("target").size = Vec3(2);
    EXPECT_EQ(s.Steps(1), (Log{"2 target begin probe", "2 probe begin target"}));
    s.Get<ContactVolume>("target").shape = ContactVolume::Shape::Sphere;  // radius 0.5
    EXPECT_EQ(s.Steps(1), Log{});
    s.Find("target").SetLocalScale(Vec3(2));
    EXPECT_EQ(s.Steps(1), (Log{"4 target begin probe", "4 probe begin target"}));
}

// A box under no body that moves, turns or grows between two steps is seen
// where it is at the step a body comes near it, however far it was before,
// and whichever of the two moved last.
TEST(ContactShapes, MovingBoxesAreWhereTheyAreWhenABodyComesNear) {
    struct Step {
        const char* what;
        Vec3 position;  // of the target, a unit box; left alone when as before
        float yaw;
        float size;
        float probeX;  // the probe, a sphere of radius 0.25
        bool touching;
    };
    // with the probe at x = 0.85 the unit box reaches it only when turned
    // (a corner then reaches 0.7 along x)
    const Step steps[] = {
        {"far, turning", {0, 0, 10}, 10, 1, 0.85f, false},
        {"far, turning on", {0, 0, 9}, 30, 1, 0.85f, false},
        {"at the probe, turned to its corner", {0, 0, 0}, 45, 1, 0.85f, true},
        {"turned back: its face stays short of the probe", {0, 0, 0}, 0, 1, 0.85f, false},
        {"turned again", {0, 0, 0}, 40, 1, 0.85f, true},
        {"away while turning", {0, 0, -10}, 20, 1, 0.85f, false},
        {"back, unturned, grown", {0, 0, 0}, 0, 1.5f, 0.85f, true},
        {"away, shrunk back", {5, 0, 0}, 0, 1, 0.85f, false},
        {"back, unturned", {0, 0, 0}, 0, 1, 0.85f, false},
        {"moved next to the probe", {0.3f, 0, 0}, 0, 1, 0.85f, true},
        {"away from the probe", {6, 0, 0}, 0, 1, 0.85f, false},
        {"still; the probe comes to it", {6, 0, 0}, 0, 1, 6.7f, true},
        {"still; the probe stays", {6, 0, 0}, 0, 1, 6.7f, true},
        {"turned away from the probe where it is", {6, 0, 0}, 45, 0.2f, 6.7f, false},
    };
    Scene s(Json::array({Target(Box()), Probe({0.85f, 0, 0})}));
    Object& target = s.Find("target");
    Object& probe = s.Find("probe");
    auto& volume = s.Get<ContactVolume>("target");
    const Step* before = nullptr;
    int step = 0;
    for (const Step& st : steps) {
        std::string at = std::to_string(++step);
        if (!before || st.position != before->position || st.yaw != before->yaw || st.size != before->size) {
            target.SetLocalPosition(st.position);
            target.SetLocalEulerAngles({0, st.yaw, 0});
            volume.size = Vec3(st.size);
        }
        probe.SetLocalPosition({st.probeX, 0, 0});
        Log expected;
        if (st.touching) {
            std::string what = before && before->touching ? " stay " : " begin ";
            expected = {at + " target" + what + "probe", at + " probe" + what + "target"};
        }
        EXPECT_EQ(s.Steps(1), expected) << st.what;
        before = &st;
    }
}

// --- the begin and stay sequence ------------------------------------------------------

TEST(ContactSequence, BeginOnTheFirstStepThenAStayEveryStepWhileTouching) {
    // the probe crosses a unit box at 0.1 per step: it touches while |x| < 0.75
    Json probe = Probe({-1.0f, 0, 0});
    probe["components"][0]["velocity"] = {5, 0, 0};
    probe["components"][2]["logTicks"] = true;
    Scene s(Json::array({Target(Box()), probe}));
    Log log = s.Steps(20);
    Log expected;
    for (int step = 1; step <= 20; ++step) {
        expected.push_back(std::to_string(step) + " probe tick");
        float x = -1.0f + 0.1f * step;
        if (std::abs(x) >= 0.75f) continue;
        const char* what = step == 3 ? "begin" : "stay";
        expected.push_back(std::to_string(step) + " target " + what + " probe");
        expected.push_back(std::to_string(step) + " probe " + what + " target");
    }
    EXPECT_EQ(log, expected);

    // back through the box: a new contact, a new begin
    s.Get<Body>("probe").velocity = Vec3(-5, 0, 0);
    log = s.Steps(4);
    EXPECT_EQ(log[0], "21 probe tick");
    EXPECT_EQ(log[1], "22 probe tick");
    EXPECT_EQ(log[2], "23 probe tick");
    EXPECT_EQ(log[3], "23 target begin probe");
}

TEST(ContactSequence, TimeScaleSetsHowManyStepsReport) {
    Scene s(Json::array({Target(Box()), Probe({0, 0, 0})}));
    int begins = 0, stays = 0;
    s.engine.SetTimeScale(0.1);
    g_log.clear();
    for (int i = 0; i < 60; ++i) s.engine.RunFrame(1.0 / 60.0);  // one real second: 0.1 s scaled, 5 steps
    for (const auto& line : g_log) {
        begins += line.find(" begin ") != std::string::npos;
        stays += line.find(" stay ") != std::string::npos;
    }
    EXPECT_EQ(g_step, 5);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(stays, 8);
    s.engine.SetTimeScale(0);
    EXPECT_EQ(s.Steps(10), Log{});
}

// --- what ends a contact -------------------------------------------------------

TEST(ContactEnd, DisablingAVolumeEndsItsContactsAndEnablingBeginsAgain) {
    Scene s(Json::array({Target(Box()), Probe({0, 0, 0})}));
    auto& volume = s.Get<ContactVolume>("target");
    s.Steps(2);
    volume.SetEnabled(false);
    EXPECT_EQ(s.Steps(2), Log{});
    volume.SetEnabled(true);
    EXPECT_EQ(s.Steps(2), (Log{"5 target begin probe", "5 probe begin target", "6 target stay probe",
                               "6 probe stay target"}));
    // switched off and on between two steps still ends the contact
    volume.SetEnabled(false);
    volume.SetEnabled(true);
    EXPECT_EQ(s.Steps(1), (Log{"7 target begin probe", "7 probe begin target"}));
    // the probe's own volume likewise
    auto& own = s.Get<ContactVolume>("probe");
    own.SetEnabled(false);
    EXPECT_EQ(s.Steps(1), Log{});
    own.SetEnabled(true);
    EXPECT_EQ(s.Steps(1), (Log{"9 target begin probe", "9 probe begin target"}));
}

TEST(ContactEnd, AnInactiveObjectEndsTheContactsOfItsVolumes) {
    Json parent = Obj("parent", {0, 0, 0}, Json::array());
    parent["children"] = Json::array({Obj("target", {0, 0, 0}, {Box(), Recorder()})});
    Scene s(Json::array({parent, Probe({0, 0, 0})}));
    s.Steps(1);
    Object& p = s.Find("parent");
    p.SetActive(false);
    EXPECT_EQ(s.Steps(1), Log{});
    p.SetActive(true);
    EXPECT_EQ(s.Steps(1), (Log{"3 target begin probe", "3 probe begin target"}));
    p.SetActive(false);
    p.SetActive(true);
    EXPECT_EQ(s.Steps(1), (Log{"4 target begin probe", "4 probe begin target"}));
    EXPECT_EQ(s.engine.physics().testedVolumes(), 2u);
    // an inactive body object takes its volumes out
    s.Find("probe").SetActive(false);
    EXPECT_EQ(s.Steps(1), Log{});
    EXPECT_EQ(s.engine.physics().testedVolumes(), 1u);
}

TEST(ContactEnd, AnObjectPendingDestructionIsNoLongerTested) {
    // two steps in one frame; the first begin destroys the target, which
    // stays in the scene until the end of the frame
    Scene s(Json::array({Target(Box()), Probe({0, 0, 0}, Sphere(0.25f))}));
    s.Get<ContactsTestRecorder>("probe").destroyOtherOnBegin = true;
    g_log.clear();
    s.engine.RunFrame(2 * kStep);
    EXPECT_EQ(g_log, (Log{"1 target begin probe", "1 probe begin target"}));
    EXPECT_EQ(s.engine.FindByName("target"), nullptr);
    EXPECT_EQ(s.Steps(2), Log{});
}

// --- which pairs are tested ------------------------------------------------------------

TEST(ContactPairs, OnlyPairsWithABodyOnOneSideAndNeverWithinOneBody) {
    Json body = Obj("body", {0, 0, 0}, {BodyC(), Box(), Recorder()});
    body["children"] = {Obj("bodyChildA", {0, 0, 0}, {Sphere(0.5f), Recorder()}),
                        Obj("bodyChildB", {0, 0, 0.2f}, {Capsule(0.25f, 1, "Z"), Recorder()})};
    Scene s(Json::array({
        Obj("staticA", {5, 0, 0}, {Box(), Recorder()}),
        Obj("staticB", {5, 0, 0.3f}, {Sphere(0.5f), Recorder()}),  // overlaps staticA, but neither has a body
        body,
    }));
    EXPECT_EQ(s.Steps(3), Log{});
    // the body object's child volumes touch a fixed volume like the body's own
    s.Find("body").SetPosition({5, 0, 0});
    Log log = s.Steps(1);
    EXPECT_EQ(log, (Log{
                       "4 staticA begin body",
                       "4 body begin staticA",
                       "4 staticA begin bodyChildA",
                       "4 bodyChildA begin staticA",
                       "4 staticA begin bodyChildB",
                       "4 bodyChildB begin staticA",
                       "4 staticB begin body",
                       "4 body begin staticB",
                       "4 staticB begin bodyChildA",
                       "4 bodyChildA begin staticB",
                       "4 staticB begin bodyChildB",
                       "4 bodyChildB begin staticB",
                   }));
}

TEST(ContactPairs, TwoBodiesTouchEachOther) {
    Scene s(Json::array({Obj("a", {0, 0, 0}, {BodyC(), Sphere(0.5f), Recorder()}),
                         Obj("b", {0.8f, 0, 0}, {BodyC(), Sphere(0.5f), Recorder()})}));
    EXPECT_EQ(s.Steps(1), (Log{"1 a begin b", "1 b begin a"}));
}

TEST(ContactPairs, MovingAVolumeUnderOrOutOfABodyChangesWhatIsTested) {
    Scene s(Json::array({Obj("a", {0, 0, 0}, {BodyC(), Sphere(0.5f), Recorder()}),
                         Obj("b", {0.8f, 0, 0}, {Sphere(0.5f), Recorder()}),
                         Obj("x", {0, 5, 0}, {Sphere(0.5f), Recorder()}),
                         Obj("y", {0, 5.5f, 0}, {Sphere(0.5f), Recorder()})}));
    EXPECT_EQ(s.Steps(1), (Log{"1 a begin b", "1 b begin a"}));
    // b goes under a: two volumes of one body
    Object& a = s.Find("a");
    s.Find("b").SetParent(&a);
    EXPECT_EQ(s.Steps(1), Log{});
    s.Find("b").SetParent(nullptr);
    EXPECT_EQ(s.Steps(1), (Log{"3 a begin b", "3 b begin a"}));
    // y goes under a, where it stays: now it is tested against x, which it has overlapped all along
    s.Find("y").SetParent(&a);
    EXPECT_EQ(s.Steps(1), (Log{"4 a stay b", "4 b stay a", "4 x begin y", "4 y begin x"}));
}

TEST(ContactPairs, EventOrderFollowsCreationOrderWhateverTheMemoryLayout) {
    // the body is created between the fixed volumes; later volumes are clones
    Json probe = Obj("probe", {0, 0, 0}, {BodyC(), Sphere(3), Recorder()});
    Scene s(Json::array({Obj("first", {1, 0, 0}, {Box(), Recorder()}), probe,
                         Obj("third", {-1, 0, 0}, {Box(), Recorder()})}));
    Object* clone = s.engine.Clone(s.Find("first"));
    clone->name = "fourth";
    Object* earlier = s.engine.Clone(s.Find("third"));
    earlier->name = "fifth";
    Log expected = {"1 first begin probe", "1 probe begin first", "1 probe begin third", "1 third begin probe",
                    "1 probe begin fourth", "1 fourth begin probe", "1 probe begin fifth", "1 fifth begin probe"};
    EXPECT_EQ(s.Steps(1), expected);
    for (auto& line : expected) {
        line[0] = '2';
        line.replace(line.find("begin"), 5, "stay");
    }
    EXPECT_EQ(s.Steps(1), expected);
}

// --- bodies --------------------------------------------------------------------

struct BodyCase {
    const char* name;
    Json body;                                       // Body field values
    std::function<void(Body&, int step)> onPhysics;  // run in each physics tick
    int steps;
    Vec3 position;
    Vec3 velocity;
};

TEST(BodyIntegration, ForcesGravityDragAndKinematicBodies) {
    auto none = [](Body&, int) {};
    // n steps of gravity from rest: v = g n dt, y = g dt^2 n (n + 1) / 2
    const float g = -9.81f;
    const BodyCase cases[] = {
        {"at rest", {}, none, 10, Vec3(0), Vec3(0)},
        {"velocity", {{"velocity", {1, 0, 2}}}, none, 10, {0.2f, 0, 0.4f}, {1, 0, 2}},
        {"gravity", {{"useGravity", true}}, none, 50, {0, g * 0.0004f * 1275, 0}, {0, g, 0}},
        {"gravity off", {{"useGravity", false}}, none, 50, Vec3(0), Vec3(0)},
        {"own gravity", {{"useGravity", true}, {"gravity", {0, 0, 1}}}, none, 50, {0, 0, 0.0004f * 1275}, {0, 0, 1}},
        // v *= 1 - drag dt each step
        {"drag", {{"velocity", {10, 0, 0}}, {"drag", 1}}, none, 50, {0.2f * (0.98f - std::pow(0.98f, 51.f)) / 0.02f, 0, 0},
         {10 * std::pow(0.98f, 50.f), 0, 0}},
        {"drag past one step stops", {{"velocity", {10, 0, 0}}, {"drag", 100}}, none, 3, Vec3(0), Vec3(0)},
        // a continuous force lasts one step: F / m over 0.02 s
        {"force for one step", {{"mass", 2}},
         [](Body& b, int step) {
             if (step == 1) b.AddForce({0, 1200, 0});
         },
         3, {0, 12 * 0.02f * 3, 0}, {0, 12, 0}},
        {"force every step", {{"mass", 2}}, [](Body& b, int) { b.AddForce({0, 100, 0}); }, 2, {0, 0.02f + 0.04f, 0},
         {0, 2, 0}},
        {"acceleration ignores mass", {{"mass", 4}}, [](Body& b, int) { b.AddForce({0, 100, 0}, Body::ForceMode::Acceleration); },
         1, {0, 0.04f, 0}, {0, 2, 0}},
        {"impulse", {{"mass", 2}},
         [](Body& b, int step) {
             if (step == 1) b.AddForce({0, 10, 0}, Body::ForceMode::Impulse);
         },
         1, {0, 0.1f, 0}, {0, 5, 0}},
        {"velocity change", {{"mass", 2}},
         [](Body& b, int step) {
             if (step == 1) b.AddForce({3, 0, 0}, Body::ForceMode::VelocityChange);
         },
         1, {0.06f, 0, 0}, {3, 0, 0}},
        // the launch: forward speed set every tick, a lift force on top, gravity pulling
        {"launch", {{"mass", 1}, {"useGravity", true}},
         [](Body& b, int) {
             b.velocity = {0, 0, 50};
             b.AddForce({0, 1200, 0});
         },
         10, {0, 10 * (1200 + g) * 0.0004f, 10}, {0, (1200 + g) * 0.02f, 50}},
        {"kinematic", {{"isKinematic", true}, {"useGravity", true}, {"velocity", {1, 0, 0}}},
         [](Body& b, int) { b.AddForce({0, 100, 0}); }, 10, Vec3(0), {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json body = BodyC(c.body);
        Scene s(Json::array({Obj("body", {0, 0, 0}, {body, Recorder()})}));
        Body& b = s.Get<Body>("body");
        int step = 0;
        s.Get<ContactsTestRecorder>("body").onPhysics = [&](ContactsTestRecorder&) { c.onPhysics(b, ++step); };
        s.Steps(c.steps);
        EXPECT_EQ(step, c.steps);
        Vec3 p = s.Find("body").Position();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], c.position[i], 1e-3f) << "position " << i;
            EXPECT_NEAR(b.velocity[i], c.velocity[i], 1e-3f) << "velocity " << i;
        }
    }
}

TEST(BodyIntegration, TimeScaleGivesItsShareOfSteps) {
    struct Run {
        double scale;
        int frames;
        int steps;
    };
    for (Run r : {Run{1, 60, 50}, Run{0.1, 60, 5}, Run{0.1, 600, 50}, Run{0, 60, 0}}) {
        SCOPED_TRACE(r.scale);
        Scene s(Json::array({Obj("body", {0, 0, 0}, {BodyC({{"velocity", {1, 0, 0}}}), Recorder()})}));
        s.engine.SetTimeScale(r.scale);
        for (int i = 0; i < r.frames; ++i) s.engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(g_step, r.steps);
        EXPECT_NEAR(s.Find("body").Position().x, r.steps * 0.02, 1e-4);
    }
}

TEST(BodyIntegration, AnInactiveBodyDoesNotMove) {
    Scene s(Json::array({Obj("body", {0, 0, 0}, {BodyC({{"velocity", {1, 0, 0}}})})}));
    s.Find("body").SetActive(false);
    s.Steps(5);
    EXPECT_EQ(s.Find("body").Position(), Vec3(0));
}

// --- content errors --------------------------------------------------------------

TEST(PhysicsContent, BadBodyAndVolumeValuesAreLoadErrors) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vantrel-contacts-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scene");
    Json scene = {{"objects",
                   {{{"id", "hero"},
                     {"components",
                      {{{"type", "Body"}, {"mass", 0}, {"drag", -1}},
                       {{"type", "ContactVolume"}, {"radius", -0.5}, {"size", {1, -1, 1}}}}}}}}};
    std::ofstream(dir / "scene" / "main.json") << scene.dump();
    EngineConfig config;
    config.contentDir = dir.string();
    Engine engine(config);
    try {
        engine.LoadContent();
        ADD_FAILURE() << "bad values loaded";
    } catch (const ContentError& e) {
        std::string all;
        for (const auto& line : e.errors) all += line + "\n";
        EXPECT_NE(all.find("main.json"), std::string::npos) << all;
        EXPECT_NE(all.find("'hero'"), std::string::npos) << all;
        for (const char* field : {"'Body.mass'", "'Body.drag'", "'ContactVolume.radius'", "'ContactVolume.size'"})
            EXPECT_NE(all.find(field), std::string::npos) << field << " in\n" << all;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vt
