// Axes, angles and the shared helpers: the clockwise convention, Euler
// angles read back in [0, 360), stepping and blending, and the one seeded
// random generator behind RandomInt, RandomFloat and Random01.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/engine.h"

namespace vt {
namespace {

// An absolute distance, not a share of the length, which suits the unit-sized vectors these tests
// compare.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tol = kTol) {
    // A NaN in either vector makes this comparison false, so a broken result falls through to the
    // failure below.
    if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The difference of two angles in degrees, the short way round.
float AngleDiff(float a, float b) {
    // The remainder removes whole turns first, so angles 720 degrees apart count as equal.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // For 359.9 and 0.1 the plain difference is 359.8, and the short way round is 0.2.
    return std::min(d, 360.0f - d);
}

// The row with axis (0, 2, 0) needs AngleAxis to normalise what it is given. A zero axis names no
// direction, and the row for it expects no turn at all rather than a NaN.
TEST(Math, PositiveTurnsAreClockwiseSeenFromTheAxis) {
    struct Case {
        Vec3 axis;
        float degrees;
        Vec3 in, out;
    } cases[] = {
        {kUp, 90, kForward, kRight},  // a right turn of the road's forward
        {kUp, 90, kRight, -kForward},
        {kUp, -90, kForward, -kRight},
        {kUp, 180, kForward, -kForward},
        {kRight, 90, kForward, -kUp},  // nose down
        {kRight, 90, kUp, kForward},
        {kForward, 90, kRight, kUp},
        {kForward, 90, kUp, -kRight},
        {Vec3(0, 2, 0), 90, kForward, kRight},  // the axis need not be normalised
        {Vec3(0, 0, 0), 90, kForward, kForward},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(AngleAxis(c.degrees, c.axis) * c.in, c.out)) << c.degrees;
}

// The last two rows place y after the others. With y first, {90, 90, 0} would take forward to
// right and leave it there, and {0, 90, 90} would take right to -forward.
TEST(Math, EulerAnglesTurnZThenXThenY) {
    struct Case {
        Vec3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, kForward, kRight},
        {{90, 0, 0}, kForward, -kUp},
        {{0, 0, 90}, kRight, kUp},
        // z first (right to up), then x (up to forward); the other order gives up
        {{90, 0, 90}, kRight, kForward},
        // x first (forward to down), then y (down stays down)
        {{90, 90, 0}, kForward, -kUp},
        {{0, 90, 90}, kRight, kUp},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(FromEuler(c.euler) * c.in, c.out));
}

// An angle a hair below zero may read back near 0 or near 360, so closeness is measured round the
// circle by AngleDiff while the range is checked separately.
TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{-90, 0, 0}, {270, 0, 0}},   {{0, -30, 0}, {0, 330, 0}},
        {{0, 370, 0}, {0, 10, 0}},      {{0, 0, -45}, {0, 0, 315}},   {{30, 60, 90}, {30, 60, 90}},
        {{0, 720, 0}, {0, 0, 0}},       {{-10, -20, -30}, {350, 340, 330}},
        {{100, 0, 0}, {80, 180, 180}},  // past straight down, read back the other way
        {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{0, -0.001f, 0}, {0, 359.999f, 0}},
    };
    for (const Case& c : cases) {
        Vec3 e = ToEuler(FromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.in[i];
            EXPECT_LT(e[i], 360.0f) << c.in[i];
            EXPECT_LT(AngleDiff(e[i], c.out[i]), 2e-3f) << "axis " << i << " of (" << c.in.x << ", " << c.in.y
                                                        << ", " << c.in.z << ") read back as " << e[i];
        }
    }
    // Every orientation reads back as angles that rebuild it, gimbal lock included.
    for (float x = -180; x <= 180; x += 15)
        for (float y = -180; y <= 180; y += 30)
            for (float z = -180; z <= 180; z += 45) {
                // Several angle triples can name one rotation, so the rebuilt rotation is compared
                // and not the angles. The steps are whole numbers, exact in a float, so x lands on
                // -90 and 90, where gimbal lock occurs.
                Quat q = FromEuler({x, y, z});
                Vec3 e = ToEuler(q);
                EXPECT_LT(AngleBetween(FromEuler(e), q), 0.01f) << x << " " << y << " " << z;
                EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
            }
    // ToEulerZ reads the same z, bit for bit, gimbal lock included.
    for (float x = -180; x <= 180; x += 15)
        for (float z = -360; z <= 360; z += 7.5f) {
            // The step of 7.5 is exact in a float too. The comparison has no tolerance, so
            // ToEulerZ must follow the same arithmetic as ToEuler.
            Quat q = FromEuler({x, 25, z});
            EXPECT_EQ(ToEulerZ(q), ToEuler(q).z) << x << " " << z;
        }
    // The sign bit is read directly because -0 == 0 holds, and an equality check would let a
    // negative zero pass.
    EXPECT_FALSE(std::signbit(WrapAngle(-0.0f)));
    EXPECT_EQ(WrapAngle(-360.0f), 0.0f);
    EXPECT_EQ(WrapAngle(-1e-6f), 0.0f);  // rounds to 360, which wraps to 0
}

// Euler angles are the turns about y, x and z in that order, to the bit
// (signed zeros included): poses and dumps depend on the exact values.
TEST(Math, EulerAnglesAreTheThreeAxisTurnsBitForBit) {
    // Both zeros, values too small to change a cosine, quarter and half turns, and angles of a
    // full turn and more: 14 * 14 * 4 = 784 combinations in all.
    const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.5f, -35.2f, 40.0f, 90.0f, -90.0f, 179.99f, 180.0f, -180.0f, 360.0f, 725.5f};
    // Comparing the raw words tells -0 from +0, which float equality does not.
    auto bits = [](Quat q) {
        uint32_t out[4];
        std::memcpy(out, &q, sizeof out);
        return std::vector<uint32_t>(out, out + 4);
    };
    for (float x : angles)
        for (float y : angles)
            for (float z : {0.0f, -0.0f, 12.5f, -180.0f}) {
                // The rightmost factor acts first, so z turns before x and x before y. The product
                // is not normalised, since that could change its last bits.
                Quat expected = AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
                EXPECT_EQ(bits(FromEuler({x, y, z})), bits(expected)) << x << " " << y << " " << z;
            }
}

// The limit applies to the straight-line distance, not to each component: (3, 4, 0) is 5 away, so
// a step of 2.5 goes halfway, to (1.5, 2, 0). Equal points have no direction between them and must
// stay put without a division by zero.
TEST(Math, StepTowardLandsOnTheTargetWhenCloser) {
    struct Case {
        Vec3 from, to;
        float max;
        Vec3 out;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
        {{0, 0, 0}, {1, 0, 0}, 3, {1, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},  // exactly the distance
        {{2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}},
        {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(StepToward(c.from, c.to, c.max), c.out));

    struct ScalarCase {
        float from, to, max, out;
    } scalars[] = {{0, 10, 3, 3}, {10, 0, 3, 7}, {0, 1, 3, 1}, {-1, -5, 1, -2}, {4, 4, 1, 4}};
    // The limit is a size without a sign, and the direction comes from the two ends: 10 toward 0
    // by 3 gives 7, and -1 toward -5 by 1 gives -2.
    for (const ScalarCase& c : scalars) EXPECT_FLOAT_EQ(StepToward(c.from, c.to, c.max), c.out);
}

// A factor of 0.25 between 0 and 10 gives 2.5, while -1 and 2 are held to the ends, 0 and 10.
TEST(Math, BlendClampsItsFactor) {
    struct Case {
        float a, b, t, out;
    } cases[] = {{0, 10, 0.25f, 2.5f}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.5f, 5}, {-4, 4, 1, 4}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Blend(c.a, c.b, c.t), c.out);
    EXPECT_TRUE(Near(Blend(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.5f), {1, 2, 3}));
    EXPECT_TRUE(Near(Blend(Vec3(0, 0, 0), Vec3(2, 4, 6), 7), {2, 4, 6}));
    // With the factor held at 1 the target colour must come back exactly. Unclamped, each channel
    // would be 1.5.
    Color c = Blend(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 1.5f);
    EXPECT_EQ(c, (Color{1, 1, 1, 1}));
}

// The 0.01 degree row needs precision near zero: the cosine of its half angle rounds to 1 in a
// float, so an arccosine of it would read 0. Headings 10 and 350 are 20 apart, not 340.
TEST(Math, AngleBetweenRotations) {
    struct Case {
        Vec3 a, b;
        float degrees;
    } cases[] = {
        {{0, 0, 0}, {0, 90, 0}, 90}, {{0, 10, 0}, {0, 350, 0}, 20}, {{0, 0, 0}, {0, 180, 0}, 180},
        {{0, 0, 0}, {0, 0.01f, 0}, 0.01f}, {{75, 30, 90}, {75, 30, 90}, 0}, {{12, 34, 56}, {12, 34, 56.02f}, 0.02f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AngleBetween(FromEuler(c.a), FromEuler(c.b)), c.degrees, 2e-3);
    Quat q = FromEuler({75, 30, 90});
    // Negating all four parts leaves the rotation as it was, so the sign of the dot product must
    // not turn this into 360.
    EXPECT_NEAR(AngleBetween(q, -q), 0, 1e-4);  // the same rotation
}

TEST(Math, RotateStepTowardTurnsByAtMostTheAngle) {
    Quat from = FromEuler({0, 0, 0});
    Quat to = FromEuler({0, 90, 0});
    // A step of 30 out of 90 leaves 60 to go. Steps of 90 and 100 below must both stop on the
    // target.
    Quat step = RotateStepToward(from, to, 30);
    EXPECT_NEAR(AngleBetween(from, step), 30, 1e-2);
    EXPECT_NEAR(AngleBetween(step, to), 60, 1e-2);
    EXPECT_TRUE(Near(step * kForward, Vec3(std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f)))));
    EXPECT_LT(AngleBetween(RotateStepToward(from, to, 100), to), 1e-3f);
    EXPECT_LT(AngleBetween(RotateStepToward(from, to, 90), to), 1e-3f);
    // With no angle left there is no axis to turn about. A NaN would fail this comparison.
    EXPECT_LT(AngleBetween(RotateStepToward(from, from, 5), from), 1e-3f);
    // the short way round, whatever the sign of the target quaternion
    Quat back = -FromEuler({0, -90, 0});
    // The negated target has a negative dot product with the start. Blending without flipping one
    // of them would go 270 degrees the other way.
    EXPECT_TRUE(Near(RotateStepToward(from, back, 45) * kForward, Vec3(-std::sqrt(0.5f), 0, std::sqrt(0.5f))));
}

TEST(Math, RandomHelpersDrawFromTheEngineGenerator) {
    EngineConfig config;
    config.seed = 42;
    Engine engine(config);
    Random same(42);
    // The two sequences stay equal only while both sides make the same draws in the same order, so
    // one extra draw inside a helper would shift everything after it.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInt(0, 1000), same.Int(0, 1000));
    EXPECT_EQ(RandomFloat(-3, 3), same.Float(-3, 3));
    EXPECT_EQ(Random01(), same.Float(0, 1));

    Random other(43);
    Random again(42);
    int differ = 0;
    // Each unequal pair adds one. The bound below leaves room for up to four pairs that match by
    // chance.
    for (int i = 0; i < 20; ++i) differ += other.Int(0, 1000000) != again.Int(0, 1000000);
    EXPECT_GT(differ, 15);
}

TEST(Math, RandomRangesAndBounds) {
    Random r(7);
    struct Case {
        int32_t min, max;
    } cases[] = {{0, 3}, {-2, 2}, {5, 6}, {-100, -90}};
    // The widest range holds ten values, so missing one of them in 2000 even draws is practically
    // impossible.
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            int32_t v = r.Int(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);  // upper bound excluded
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << "every value comes out";
    }
    // An empty or reversed range gives back its lower bound, so callers need not check the order
    // first.
    EXPECT_EQ(r.Int(4, 4), 4);
    EXPECT_EQ(r.Int(9, 3), 9);
    EXPECT_EQ(r.Int(INT32_MIN, INT32_MIN + 1), INT32_MIN);

    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        // Unlike Int, Float may return its upper bound, hence the inclusive checks.
        float f = r.Float(-1, 3);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 3.0f);
        float u = r.Float(0, 1);
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sum += u;
    }
    // The mean of 20000 even draws strays by about 0.002, so this tolerance is some ten times
    // wider and still catches a lopsided generator.
    EXPECT_NEAR(sum / 20000, 0.5, 0.02);
    EXPECT_EQ(r.Float(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace vt
