// Scene nodes: local and world transforms through a hierarchy, turning about
// own and world axes, orbiting, looking at a point, activity, and lookups by
// name and tag.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

#include "tests/engine/recorder.h"

namespace vt::test {
namespace {

using nlohmann::json;
// Wide enough for rounding through a few levels of parents. Tests that need exact values compare
// bytes instead.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tol = kTol) {
    // Written so that a NaN counts as a failure, since it compares false with any tolerance.
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// parent at (10, 0, 0), turned 90 degrees about y, scaled 2; child at local (1, 0, 0)
json Family() {
    json child = {{"id", "child"}, {"tag", "kid"}, {"position", {1, 0, 0}}};
    json parent = {{"id", "parent"}, {"position", {10, 0, 0}}, {"rotation", {0, 90, 0}}, {"scale", {2, 2, 2}},
                   {"children", {child}}};
    return {{"objects", {parent}}};
}

TEST(SceneNode, WorldTransformGoesThroughTheParent) {
    auto engine = MakeEngine(Family());
    Object* parent = engine->FindBySceneId("parent");
    Object* child = engine->FindBySceneId("child");
    EXPECT_TRUE(Near(child->localPosition(), {1, 0, 0}));
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by the
    // parent's (10, 0, 0).
    EXPECT_TRUE(Near(child->Position(), {10, 0, -2}));  // the parent's right is world back
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));

    // A world place is stored as a local one: the offset from the parent is (0, 4, 0), the turn
    // about y leaves it alone, and the scale of 2 halves it to (0, 2, 0).
    child->SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(child->localPosition(), {0, 2, 0}));
    EXPECT_TRUE(Near(child->Position(), {10, 4, 0}));
    // Facing world forward under a parent turned by 90 takes a local turn of -90, which reads back
    // as 270.
    child->SetEulerAngles({0, 0, 0});
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 270, 0}));
    EXPECT_TRUE(Near(child->Forward(), {0, 0, 1}));
    // Only the local place is stored, so the child follows its parent: (0, 2, 0) scaled by 2 from
    // the origin is (0, 4, 0).
    parent->SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->Position(), {0, 4, 0}));
    EXPECT_TRUE(Near(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3}));
    // The matrix must carry the local origin to the same place that Position reports.
    Vec4 w = child->WorldMatrix() * Vec4(0, 0, 0, 1);
    EXPECT_TRUE(Near(Vec3(w), child->Position()));
}

// The world place read after every kind of change to any object on the chain
// is the one the chain's local transforms give now, never one read before it.
TEST(SceneNode, WorldPlaceFollowsEveryChangeOnTheChain) {
    json leaf = {{"id", "leaf"}, {"position", {1, 2, 3}}, {"rotation", {10, 20, 30}}};
    json mid = {{"id", "mid"}, {"position", {0, 1, 0}}, {"rotation", {0, 45, 0}}, {"children", {leaf}}};
    json root = {{"id", "root"}, {"position", {5, 0, 0}}, {"scale", {2, 2, 2}}, {"children", {mid}}};
    json other = {{"id", "other"}, {"position", {-3, 7, 1}}, {"rotation", {90, 0, 0}}};
    auto engine = MakeEngine({{"objects", {root, other}}});
    Object* r = engine->FindBySceneId("root");
    Object* m = engine->FindBySceneId("mid");
    Object* l = engine->FindBySceneId("leaf");
    Object* o = engine->FindBySceneId("other");
    // from the local transforms alone, without the engine's world reads
    auto expectedPosition = [](const Object* x) {
        // Starts at the object's own origin and climbs: each pass scales, turns and moves the
        // point into the next parent's space, so after the root it is in world space.
        Vec3 p(0);
        for (; x; x = x->parent()) p = x->localRotation() * (x->localScale() * p) + x->localPosition();
        return p;
    };
    auto expectedForward = [](const Object* x) {
        // The identity, with w given first. Each parent's turn goes on the left, so it acts after
        // those below it. Scale is left out, because a facing depends on the turns alone.
        Quat q(1, 0, 0, 0);
        for (; x; x = x->parent()) q = x->localRotation() * q;
        return glm::normalize(q) * kForward;
    };
    // The order matters, since each change acts on the scene the earlier ones left. Mid must be
    // under other before "other moved" can reach it, and leaf must be detached before it is put
    // back under mid.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"root moved", [&] { r->SetLocalPosition({6, 1, 0}); }},
        {"root turned", [&] { r->SetLocalEulerAngles({0, 0, 30}); }},
        {"root scaled", [&] { r->SetLocalScale({1, 3, 1}); }},
        {"mid placed in the world", [&] { m->SetPosition({2, 2, 2}); }},
        {"mid turned in the world", [&] { m->SetEulerAngles({15, 0, 0}); }},
        {"mid turned about a world axis", [&] { m->RotateWorld({0, 1, 0}, 40); }},
        {"mid orbited", [&] { m->RotateAround({0, 0, 0}, {0, 0, 1}, 25); }},
        {"mid under other, world kept", [&] { m->SetParent(o); }},
        {"other moved", [&] { o->Translate({0, -2, 0}); }},
        {"mid back under root, local kept", [&] { m->SetParent(r, false); }},
        {"leaf looks at a point", [&] { l->LookAt({9, 9, 9}); }},
        {"leaf to the root of the scene", [&] { l->SetParent(nullptr); }},
        {"leaf under mid again", [&] { l->SetParent(m, false); }},
    };
    for (const auto& [what, change] : changes) {
        // read every world place first, so any kept value would show
        (void)l->Position(), (void)l->Rotation(), (void)m->Position(), (void)m->Rotation();
        // The reads just above have given the engine a chance to keep its answers, so this change
        // must make it drop them for the object and for everything below it.
        change();
        // Both levels are checked, since a change to the root must reach mid directly and leaf
        // through mid.
        EXPECT_TRUE(Near(l->Position(), expectedPosition(l))) << what;
        EXPECT_TRUE(Near(m->Position(), expectedPosition(m))) << what;
        EXPECT_TRUE(Near(l->Forward(), expectedForward(l))) << what;
        EXPECT_TRUE(Near(m->Forward(), expectedForward(m))) << what;
    }
}

// A place in the world given after any change to the parents lands there:
// the local transform it is turned into follows every change up the chain.
TEST(SceneNode, PlacingInTheWorldLandsThereAfterEveryChangeUpTheChain) {
    json leaf = {{"id", "leaf"}, {"position", {1, 2, 3}}};
    json mid = {{"id", "mid"}, {"position", {0, 1, 0}}, {"rotation", {0, 45, 0}}, {"children", {leaf}}};
    json root = {{"id", "root"}, {"position", {5, 0, 0}}, {"children", {mid}}};
    auto engine = MakeEngine({{"objects", {root}}});
    Object* r = engine->FindBySceneId("root");
    Object* m = engine->FindBySceneId("mid");
    Object* l = engine->FindBySceneId("leaf");
    auto fromLocals = [](const Object* x) {
        // Works from the stored local values only, so an error in the engine's own world reads
        // cannot hide an error in its world writes.
        Vec3 p(0);
        for (; x; x = x->parent()) p = x->localRotation() * (x->localScale() * p) + x->localPosition();
        return p;
    };
    // The changes add up. By the end both parents carry uneven scales and turns, so undoing the
    // chain in the wrong order would miss the target.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"root turned", [&] { r->SetLocalEulerAngles({0, 0, 30}); }},
        {"mid turned", [&] { m->SetLocalEulerAngles({10, -60, 0}); }},
        {"root scaled", [&] { r->SetLocalScale({2, 1, 0.5f}); }},
        {"mid scaled back to one", [&] { m->SetLocalScale({1, 1, 1}); }},
        {"mid scaled", [&] { m->SetLocalScale({1, 3, 1}); }},
        {"root moved", [&] { r->SetLocalPosition({-4, 2, 9}); }},
        {"mid turned in the world", [&] { m->SetEulerAngles({0, 90, 0}); }},
        {"root turned about a world axis", [&] { r->RotateWorld({1, 0, 0}, 35); }},
    };
    Vec3 target(3, -1, 7);
    for (const auto& [what, change] : changes) {
        // Placing the leaf before the change lets the engine work out the inverse for the old
        // chain. The second placing must not reuse it.
        l->SetPosition(target);  // turns worked out for the chain as it was
        change();
        // A new target each round means that a local place left from the round before cannot pass
        // by luck.
        target += Vec3(1.5f, 0.5f, -2);
        l->SetPosition(target);
        // Three views must agree: the place rebuilt from local values, the engine's world read,
        // and the parent's inverse of the target against what was stored.
        EXPECT_TRUE(Near(fromLocals(l), target)) << what;
        EXPECT_TRUE(Near(l->Position(), target)) << what;
        EXPECT_TRUE(Near(l->parent()->InverseTransformPoint(target), l->localPosition())) << what;
    }
}

// Under parents whose own transforms are the identity, world reads, world
// writes and moves give the very bits the full maths gives, for every kind of
// value (a -0 among them, which the maths turns into +0) and for parents that
// only look like the identity (-0 in the place, a near-identity turn, a scale
// near 1).
TEST(SceneNode, PlacesUnderIdentityParentsAreTheFullMathsBitForBit) {
    // Bytes are compared because == takes -0 for +0 and never finds a NaN equal to itself, and
    // both values occur here.
    auto same = [](Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
    auto show = [](Vec3 v) {
        // A stream prints negative zero as -0, so a mismatch in sign alone can be seen in the
        // message.
        std::ostringstream out;
        out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return out.str();
    };
    // one level at a time, from the local transforms alone
    auto toWorld = [](const Object* x, Vec3 p) {
        // The point is given in the space of x itself. For a leaf at local p, passing its parent
        // mid therefore gives the leaf's expected world place.
        for (; x; x = x->parent()) p = x->localRotation() * (x->localScale() * p) + x->localPosition();
        return p;
    };
    // The exact reverse of toWorld: the recursion handles the root first, then each level down
    // undoes the move, the turn and the scale in that order. It is a std::function because a
    // lambda cannot name itself.
    std::function<Vec3(const Object*, Vec3)> toLocal = [&](const Object* x, Vec3 p) {
        if (x->parent()) p = toLocal(x->parent(), p);
        p = glm::inverse(x->localRotation()) * (p - x->localPosition());
        // A scale of 0 has flattened the axis and cannot be undone, so the result is 0 rather than
        // an infinity or a NaN.
        auto unscale = [](float v, float scale) { return scale == 1 ? v : scale ? v / scale : 0; };
        Vec3 s = x->localScale();
        return Vec3(unscale(p.x, s.x), unscale(p.y, s.y), unscale(p.z, s.z));
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Infinity times the zero parts of an identity turn is NaN, so handing such a point back
    // unchanged would differ from the full maths. The smallest denormal shows up any loss of tiny
    // values.
    const Vec3 points[] = {{1, 2, 3},     {0, 0, 0},       {-0.0f, 0, -0.0f}, {-0.0f, -0.0f, -0.0f}, {tiny, -tiny, 0},
                           {1e30f, -1e-30f, 7}, {inf, 1, 2}, {1, -inf, 0},      {nan, 0, 1}};
    // A move by zero is not a no-op: the trip to world space and back turns a local -0 into +0,
    // and the stored place must show that.
    const Vec3 moves[] = {{0, 0, -0.0125f}, {0.5f, 0, 0}, {-1, -2, -3}, {-0.0f, 0, 0}, {0, 0, 0}};
    struct Parent {
        const char* what;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // Every row but the first differs from the identity by a sign bit or a tiny amount. 1.0000001f
    // rounds to the next float above 1, and the turn is about 0.11 degrees, so a test for identity
    // with a tolerance would wrongly accept them.
    const Parent parents[] = {
        {"the identity", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
        {"-0 in the place", {-0.0f, 0, -0.0f}, {1, 0, 0, 0}, {1, 1, 1}},
        {"-0 in the turn", {0, 0, 0}, {1, -0.0f, 0, -0.0f}, {1, 1, 1}},
        {"a turn of a hair", {0, 0, 0}, glm::normalize(Quat(1, 0, 1e-3f, 0)), {1, 1, 1}},
        {"a scale near 1", {0, 0, 0}, {1, 0, 0, 0}, {1, 1.0000001f, 1}},
        {"a move of a hair", {0, 1e-7f, 0}, {1, 0, 0, 0}, {1, 1, 1}},
    };
    for (const Parent& pa : parents) {
        auto engine = MakeEngine({{"objects", json::array()}});
        Object* root = engine->CreateObject("root");
        Object* mid = engine->CreateObject("mid");
        Object* leaf = engine->CreateObject("leaf");
        mid->SetParent(root, false);
        leaf->SetParent(mid, false);
        // Both levels get the same values, after the objects are linked, so whatever the engine
        // concluded about an identity chain has to be worked out again.
        for (Object* o : {root, mid}) {
            o->SetLocalPosition(pa.position);
            o->SetLocalRotation(pa.rotation);
            o->SetLocalScale(pa.scale);
        }
        for (Vec3 p : points) {
            std::string at = std::string(pa.what) + ", point " + show(p);
            leaf->SetLocalPosition(p);
            EXPECT_TRUE(same(leaf->Position(), toWorld(mid, p))) << at << ": " << show(leaf->Position());
            EXPECT_TRUE(same(mid->TransformPoint(p), toWorld(mid, p))) << at;
            EXPECT_TRUE(same(mid->InverseTransformPoint(p), toLocal(mid, p))) << at;
            // The write goes the other way: p is now a world place, and the local value stored
            // must be what toLocal gives.
            leaf->SetPosition(p);
            EXPECT_TRUE(same(leaf->localPosition(), toLocal(mid, p))) << at << ": " << show(leaf->localPosition());
            for (Vec3 d : moves) {
                // Translate changes the stored place, so it is reset before each move and the
                // moves do not add up.
                leaf->SetLocalPosition(p);
                // The move is along world axes: go to world space, add d, come back. This has to
                // be worked out before Translate.
                Vec3 expected = toLocal(mid, toWorld(mid, p) + d);
                leaf->Translate(d);
                EXPECT_TRUE(same(leaf->localPosition(), expected))
                    << at << ", moved by " << show(d) << ": " << show(leaf->localPosition()) << " not " << show(expected);
            }
        }
    }
}

// A turn by the same angles again and again, with other turns between: each
// is the turn those angles give, never the one before.
TEST(SceneNode, EveryTurnAboutOwnAxesIsByItsOwnAngles) {
    auto engine = MakeEngine({{"objects", json::array()}});
    Object* a = engine->CreateObject("a");
    Object* b = engine->CreateObject("b");
    // The same angles recur on one object, on another, and after different ones, so a remembered
    // turn must match the request exactly. (-0, 4, 0) equals (0, 4, 0) under ==, yet its
    // quaternion can differ in its sign bits.
    const std::pair<Object*, Vec3> turns[] = {{a, {0, 4, 0}}, {a, {0, 4, 0}}, {b, {0, 4, 0}}, {b, {10, 0, 0}},
                                              {a, {0, 4, 0}}, {a, {0, -4, 0}}, {b, {10, 0, 0}}, {a, {-0.0f, 4, 0}},
                                              {a, {0, 4, 0}}};
    for (const auto& [o, degrees] : turns) {
        // A turn about own axes multiplies on the right of the current one. It is computed before
        // the call, since Rotate replaces the value it starts from.
        Quat expected = glm::normalize(o->localRotation() * FromEuler(degrees));
        o->Rotate(degrees);
        Quat got = o->localRotation();
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof(Quat)), 0)
            << o->name << " turned by (" << degrees.x << ", " << degrees.y << ", " << degrees.z << ")";
    }
}

TEST(SceneNode, ReparentingKeepsTheWorldOrTheLocalTransform) {
    // The parent sits at (10, 0, 0), turned 90 and scaled 2. Keeping the world place, the offset
    // (0, 0, 2) turns back to (-2, 0, 0) and halves to (-1, 0, 0). Keeping the local one, (10, 0,
    // 2) doubles to (20, 0, 4), turns to (4, 0, -20) and lands at (14, 0, -20).
    struct Case {
        bool keepWorld;
        Vec3 local, world;
    } cases[] = {{true, {-1, 0, 0}, {10, 0, 2}}, {false, {10, 0, 2}, {14, 0, -20}}};
    for (const Case& c : cases) {
        // A fresh scene for each case, so that the parent starts with one child and the counts
        // below hold.
        auto engine = MakeEngine(Family());
        Object* parent = engine->FindBySceneId("parent");
        Object* loose = engine->CreateObject("loose");
        loose->SetPosition({10, 0, 2});
        loose->SetParent(parent, c.keepWorld);
        EXPECT_EQ(loose->parent(), parent);
        EXPECT_EQ(parent->children().size(), 2u);
        EXPECT_TRUE(Near(loose->localPosition(), c.local)) << c.keepWorld;
        EXPECT_TRUE(Near(loose->Position(), c.world)) << c.keepWorld;
        // With no second argument the world place is kept, so leaving the parent must not move the
        // object in either case.
        loose->SetParent(nullptr);
        EXPECT_TRUE(Near(loose->Position(), c.world)) << c.keepWorld;
        EXPECT_EQ(parent->children().size(), 1u);
    }
}

TEST(SceneNode, NoParentFromItsOwnSubtree) {
    auto engine = MakeEngine(Family());
    Object* parent = engine->FindBySceneId("parent");
    Object* child = engine->FindBySceneId("child");
    Object* grandchild = engine->CreateObject("grandchild");
    grandchild->SetParent(child);
    // In a debug build the call must die with this message, in a child process that leaves the
    // scene here untouched. In a release build it simply runs, and the checks below then require
    // that it changed nothing.
    EXPECT_DEBUG_DEATH(parent->SetParent(grandchild), "one of its children");
    EXPECT_DEBUG_DEATH(parent->SetParent(parent), "itself");
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(grandchild->parent(), child);
    // Only parent is left at the top: grandchild was a root when created and had to leave that
    // list on joining child.
    EXPECT_EQ(engine->roots().size(), 1u);
}

TEST(SceneNode, TurnsAboutOwnAndWorldAxes) {
    auto engine = MakeEngine({{"objects", json::array()}});
    struct Case {
        // The world x and own z rows expect the same result because, after the starting turn, the
        // object's own z points along world x.
        const char* what;
        std::function<void(Object&)> turn;
        Vec3 forward, right;
    } cases[] = {
        // from (0, 90, 0): forward is world right, right is world back
        {"own x: nose down", [](Object& o) { o.Rotate({90, 0, 0}); }, {0, -1, 0}, {0, 0, -1}},
        {"world x", [](Object& o) { o.RotateWorld(kRight, 90); }, {1, 0, 0}, {0, 1, 0}},
        {"own y", [](Object& o) { o.Rotate({0, 90, 0}); }, {0, 0, -1}, {-1, 0, 0}},
        {"own z: roll", [](Object& o) { o.Rotate({0, 0, 90}); }, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Object* o = engine->CreateObject("o");
        o->SetEulerAngles({0, 90, 0});
        c.turn(*o);
        EXPECT_TRUE(Near(o->Forward(), c.forward)) << c.what;
        EXPECT_TRUE(Near(o->Right(), c.right)) << c.what;
        // Up crossed with forward must give right. This covers Up, which has no column in the
        // table, and rules out a mirrored set of axes.
        EXPECT_TRUE(Near(glm::cross(o->Up(), o->Forward()), o->Right())) << c.what;
    }
    // Turning a child about its own axis leaves its place.
    auto family = MakeEngine(Family());
    Object* child = family->FindBySceneId("child");
    // The parent's 90 and this 45 add up to 135, as both turns are about y.
    child->Rotate({0, 45, 0});
    EXPECT_TRUE(Near(child->Position(), {10, 0, -2}));
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 135, 0}));
}

TEST(SceneNode, OrbitsAboutAPointAndAWorldAxis) {
    auto engine = MakeEngine({{"objects", json::array()}});
    // In the first row the offset from the point is (1, 0, 0), and a quarter turn about up takes
    // it to (0, 0, -1), giving (1, 0, -1). The facing turns by the same amount. The axis of length
    // 5 must be normalised, or the full circle would not close.
    struct Case {
        Vec3 start, point, axis;
        float degrees;
        Vec3 position, forward;
    } cases[] = {
        {{2, 0, 0}, {1, 0, 0}, kUp, 90, {1, 0, -1}, {1, 0, 0}},
        {{2, 0, 0}, {1, 0, 0}, kUp, -90, {1, 0, 1}, {-1, 0, 0}},
        {{0, 0, 5}, {0, 0, 0}, kRight, 90, {0, -5, 0}, {0, -1, 0}},
        {{0, 3, 0}, {0, 3, 0}, kUp, 90, {0, 3, 0}, {1, 0, 0}},  // on the axis: only turns
        {{1, 1, 1}, {0, 0, 0}, Vec3(0, 5, 0), 360, {1, 1, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Object* o = engine->CreateObject("o");
        o->SetPosition(c.start);
        o->RotateAround(c.point, c.axis, c.degrees);
        EXPECT_TRUE(Near(o->Position(), c.position)) << c.degrees;
        EXPECT_TRUE(Near(o->Forward(), c.forward)) << c.degrees;
    }
    // An orbiting child keeps its orbit in world space.
    auto family = MakeEngine(Family());
    Object* child = family->FindBySceneId("child");
    // The child starts at (10, 0, -2), so its offset (0, 0, -2) turns to (-2, 0, 0) and it lands
    // at (8, 0, 0), whatever its parent's turn and scale.
    child->RotateAround({10, 0, 0}, kUp, 90);
    EXPECT_TRUE(Near(child->Position(), {8, 0, 0}));
}

TEST(SceneNode, LooksAtAPointWithAnUpVector) {
    auto engine = MakeEngine({{"objects", json::array()}});
    // The up vector is only a hint and is squared up against the facing. Toward (3, 4, 0) the
    // facing is (0.6, 0.8, 0). Taking that part out of (0, 1, 0) leaves (-0.48, 0.36, 0), which
    // normalises to (-0.8, 0.6, 0).
    struct Case {
        Vec3 from, target, up;
        Vec3 forward, upAfter;
    } cases[] = {
        {{0, 0, 0}, {5, 0, 0}, kUp, {1, 0, 0}, {0, 1, 0}},
        {{1, 1, 1}, {1, 1, -4}, kUp, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 5}, kRight, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, kUp, {0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}},
    };
    for (const Case& c : cases) {
        Object* o = engine->CreateObject("o");
        o->SetPosition(c.from);
        o->LookAt(c.target, c.up);
        EXPECT_TRUE(Near(o->Forward(), c.forward));
        EXPECT_TRUE(Near(o->Up(), c.upAfter));
        EXPECT_TRUE(Near(o->Position(), c.from));
    }
    Object* o = engine->CreateObject("o");
    o->LookAt({0, 0, 5});
    EXPECT_TRUE(Near(o->EulerAngles(), {0, 0, 0}));
    o->LookAt({-5, 0, 0});
    EXPECT_TRUE(Near(o->EulerAngles(), {0, 270, 0}));
    // straight up along the up vector: still a valid rotation facing the target
    o->LookAt({0, 5, 0});
    EXPECT_TRUE(Near(o->Forward(), {0, 1, 0}));
    // Facing along the up vector makes their cross product zero, and normalising that would give
    // NaN. The length check fails on a NaN or an unnormalised turn.
    EXPECT_NEAR(glm::length(o->Rotation()), 1.0f, 1e-5f);
    // at its own place: nothing changes
    Quat before = o->Rotation();
    // There is no direction from a point to itself, so the old rotation must stay, compared here
    // without a tolerance.
    o->LookAt(o->Position());
    EXPECT_EQ(o->Rotation(), before);
    // a child looks at a world point
    auto family = MakeEngine(Family());
    Object* child = family->FindBySceneId("child");
    // From (10, 0, -2) the target lies straight along world forward. The parent's turn of 90 has
    // to be cancelled in the local rotation for this to hold.
    child->LookAt({10, 0, 10});
    EXPECT_TRUE(Near(child->Forward(), {0, 0, 1}));
}

TEST(SceneNode, ActiveInItselfAndInItsHierarchy) {
    auto engine = MakeEngine(Family());
    Object* parent = engine->FindBySceneId("parent");
    Object* child = engine->FindBySceneId("child");
    // All four settings of the two switches. The second row is the telling one: the child keeps
    // its own switch on while the parent makes it inactive.
    struct Case {
        bool parentActive, childActive, childInHierarchy;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        parent->SetActive(c.parentActive);
        child->SetActive(c.childActive);
        EXPECT_EQ(child->activeSelf(), c.childActive);
        EXPECT_EQ(child->ActiveInHierarchy(), c.childInHierarchy);
        // Activity passes downward only, so the child's switch must not affect the parent.
        EXPECT_EQ(parent->ActiveInHierarchy(), c.parentActive);
    }
}

// Activity read after every kind of change anywhere on the chain is the one
// the switches give now, never one read before the change.
TEST(SceneNode, ActivityFollowsEveryChangeOnTheChain) {
    json leaf = {{"id", "leaf"}};
    json mid = {{"id", "mid"}, {"children", {leaf}}};
    json root = {{"id", "root"}, {"children", {mid}}};
    json off = {{"id", "off"}, {"active", false}};
    auto engine = MakeEngine({{"objects", {root, off}}});
    Object* r = engine->FindBySceneId("root");
    Object* m = engine->FindBySceneId("mid");
    Object* l = engine->FindBySceneId("leaf");
    Object* o = engine->FindBySceneId("off");
    // Stays null until the step that clones leaf, and later points to the second clone, so its
    // checks are guarded.
    Object* copy = nullptr;
    // Recomputed from the switches on each call: a single one that is off, at the object or above
    // it, makes the answer false.
    auto expected = [](const Object* x) {
        for (; x; x = x->parent())
            if (!x->activeSelf()) return false;
        return true;
    };
    // The steps build on one another. Leaf is switched off while mid is already off, so its answer
    // does not change then, but it must still be inactive once mid comes back on.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"root off", [&] { r->SetActive(false); }},
        {"root on", [&] { r->SetActive(true); }},
        {"mid off", [&] { m->SetActive(false); }},
        {"leaf off while mid is off", [&] { l->SetActive(false); }},
        {"mid on, leaf still off", [&] { m->SetActive(true); }},
        {"leaf on", [&] { l->SetActive(true); }},
        {"mid under the inactive object", [&] { m->SetParent(o); }},
        {"the inactive object on", [&] { o->SetActive(true); }},
        {"the inactive object off again", [&] { o->SetActive(false); }},
        {"mid back under root", [&] { m->SetParent(r, false); }},
        {"leaf to the root of the scene", [&] { l->SetParent(nullptr); }},
        {"leaf under the inactive object", [&] { l->SetParent(o); }},
        {"leaf cloned under mid", [&] { copy = engine->Clone(*l, m); }},
        {"mid off with the copy under it", [&] { m->SetActive(false); }},
        {"a copy of the inactive object under mid", [&] { copy = engine->Clone(*o, m); }},
        {"mid on", [&] { m->SetActive(true); }},
    };
    for (const auto& [what, change] : changes) {
        // read every answer first, so any kept value would show
        for (Object* x : {r, m, l, o}) (void)x->ActiveInHierarchy();
        if (copy) (void)copy->ActiveInHierarchy();
        // A switch or a new parent affects every object below it, so answers kept from the reads
        // above have to be dropped for the whole subtree.
        change();
        for (Object* x : {r, m, l, o}) EXPECT_EQ(x->ActiveInHierarchy(), expected(x)) << what << ": " << x->sceneId;
        if (copy) EXPECT_EQ(copy->ActiveInHierarchy(), expected(copy)) << what << ": the copy";
    }
}

TEST(SceneNode, FindByNameAndTagSeeLiveActiveObjectsInCreationOrder) {
    // The inactive object is created first, so a search that ignored activity would return it. The
    // last one differs only by a capital in its name and a trailing space in its tag.
    json hidden = {{"id", "hidden"}, {"name", "coin"}, {"tag", "coin"}, {"active", false}};
    json first = {{"id", "first"}, {"name", "coin"}, {"tag", "coin"}};
    json second = {{"id", "second"}, {"name", "coin"}, {"tag", "coin"}};
    json other = {{"id", "other"}, {"name", "Coin"}, {"tag", "coin "}};
    auto engine = MakeEngine({{"objects", {hidden, first, second, other}}});
    EXPECT_EQ(engine->FindByName("coin"), engine->FindBySceneId("first"));
    EXPECT_EQ(engine->FindByTag("coin"), engine->FindBySceneId("first"));
    EXPECT_EQ(engine->FindAllByTag("coin"),
              (std::vector<Object*>{engine->FindBySceneId("first"), engine->FindBySceneId("second")}));
    EXPECT_EQ(engine->FindByName("Coin"), engine->FindBySceneId("other"));  // exact texts
    EXPECT_EQ(engine->FindByName("nothing"), nullptr);

    // Destroy only marks the object, yet the search by name must skip it at once. The frame that
    // follows removes it, and only after that is its scene id checked.
    engine->Destroy(engine->FindBySceneId("first"));
    EXPECT_EQ(engine->FindByName("coin"), engine->FindBySceneId("second"));
    engine->RunFrame();
    // The lookup by scene id finds inactive objects too. Once switched on, this object comes first
    // by tag, since the order is that of creation and not of activation.
    engine->FindBySceneId("hidden")->SetActive(true);
    EXPECT_EQ(engine->FindByTag("coin"), engine->FindBySceneId("hidden"));
    EXPECT_EQ(engine->FindBySceneId("first"), nullptr);
    // FindChild looks below, by name, nearest first
    auto family = MakeEngine(Family());
    // Family gives its child an id but no name, so this passes only if the name falls back to the
    // id.
    EXPECT_EQ(family->FindBySceneId("parent")->FindChild("child"), family->FindBySceneId("child"));
}

// Lookups by class answer as dynamic_cast does, base classes included.
TEST(SceneNode, ComponentLookupsByClass) {
    json both = {{"id", "both"},
                 {"components", {{{"type", "ContactVolume"}}, {{"type", "EarlyRecorder"}, {"label", "early"}}}}};
    json plain = RecorderObject("plain");
    plain["children"] = json::array({RecorderObject("kid", "LateRecorder")});
    auto engine = MakeEngine({{"objects", {both, plain}}});
    Object* b = engine->FindBySceneId("both");
    Object* p = engine->FindBySceneId("plain");
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first learnt
        // The ContactVolume sits at index 0 and the recorder at index 1, so these lookups must
        // step over a component that is not of the class asked for.
        EXPECT_EQ(b->Get<Recorder>(), b->components()[1].get());
        EXPECT_EQ(b->Get<EarlyRecorder>(), b->components()[1].get());
        EXPECT_EQ(b->Get<Behaviour>(), b->components()[1].get());
        // Every component matches its common base, so the first one attached is the answer.
        EXPECT_EQ(b->Get<Component>(), b->components()[0].get());
        // A base component must not answer for a class derived from it, and Get does not search
        // the children: the kid's LateRecorder is found only by GetInChildren.
        EXPECT_EQ(p->Get<EarlyRecorder>(), nullptr);
        EXPECT_EQ(p->Get<LateRecorder>(), nullptr);
        EXPECT_EQ(p->GetInChildren<LateRecorder>(), p->children()[0]->components()[0].get());
        std::vector<Recorder*> all;
        // The search begins at the object itself, so the count is two: its own recorder and the
        // kid's.
        p->GetAllInChildren(all);
        EXPECT_EQ(all.size(), 2u);
        // The EarlyRecorder on the first object, the one on plain and the LateRecorder on its kid.
        EXPECT_EQ(engine->FindAll<Recorder>().size(), 3u);
        EXPECT_EQ(engine->FindAll<LateRecorder>().size(), 1u);
        EXPECT_EQ(engine->FindFirst<LateRecorder>(), p->children()[0]->components()[0].get());
    }
}

// The per-class lists follow the scene: clones and attached components join
// at the end, a walk ends where the list ended when it began, removed objects
// leave at the sweep (unseen from the moment they are marked), and a scene
// load leaves only the new scene's components.
TEST(SceneNode, ClassListsFollowTheSceneAsItChanges) {
    json a = RecorderObject("a");
    json b = RecorderObject("b", "LateRecorder");
    auto engine = MakeEngine({{"objects", {a, b}}});
    // Walks the list anew on each call, so every check sees its current content and order.
    auto labels = [&] {
        std::vector<std::string> out;
        for (Recorder* r : engine->Each<Recorder>()) out.push_back(r->label);
        return out;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(labels(), (L{"a", "b"}));
    EXPECT_EQ(engine->FindAll<LateRecorder>().size(), 1u);

    Recorder* ra = RecorderOf(*engine, "a");
    // a copy made in the middle of a walk waits for the next walk
    int walked = 0;
    // The clone joins the very list being walked. The walk must neither reach it nor break if the
    // list's storage grows, hence two steps and not three.
    for (Recorder* r : engine->Each<Recorder>()) {
        ++walked;
        // The new label tells the clone from its original in the checks that follow.
        if (r == ra) engine->Clone(ra->object())->Get<Recorder>()->label = "copy";
    }
    EXPECT_EQ(walked, 2);
    EXPECT_EQ(labels(), (L{"a", "b", "copy"}));

    Object* loose = engine->CreateObject("loose");
    // Add must put the component into the lists for its own class and for its base Recorder at
    // once, without a frame in between.
    loose->Add<LateRecorder>()->label = "added";
    EXPECT_EQ(labels(), (L{"a", "b", "copy", "added"}));
    EXPECT_EQ(engine->FindAll<LateRecorder>().size(), 2u);

    // From here ra points to a component marked for removal, and the next frame sweeps it, so it
    // must not be used after that.
    engine->Destroy(&ra->object());
    EXPECT_EQ(labels(), (L{"b", "copy", "added"})) << "marked for removal: no longer found";
    engine->RunFrame();
    // The sweep must close the gap without changing the order of those that remain.
    EXPECT_EQ(labels(), (L{"b", "copy", "added"}));
    EXPECT_EQ(engine->FindFirst<LateRecorder>(), RecorderOf(*engine, "b"));

    // The new scene is checked after a frame has run. Object a returns because it is built again
    // from the scene's data, while the copy and the loose object, made at run time, are gone.
    engine->LoadScene("test");
    engine->RunFrame();
    EXPECT_EQ(labels(), (L{"a", "b"}));
    EXPECT_EQ(engine->FindAll<LateRecorder>().size(), 1u);
}

}  // namespace
}  // namespace vt::test
