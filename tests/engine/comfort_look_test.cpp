// What the comfort settings do to the picture: the colour-safe palette keeps
// the obstacles' four signal colours apart for a red-green colour-blind
// player, the flicker to white becomes a steady tint, and a larger text steps
// back until it fits the box it was designed for.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/comfort_look.h"
#include "engine/text_fit.h"

namespace vt {
namespace {

// The blue-yellow opponent channel, which red-green colour blindness keeps.
float BlueYellow(Color c) { return c.b - (c.r + c.g) / 2; }
float Lightness(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(ColourSafePalette, RedAndGreenSignalsDifferOnTheAxisColourBlindPlayersSee) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1};
    EXPECT_FLOAT_EQ(BlueYellow(red), BlueYellow(green)) << "as drawn, only the red-green axis tells them apart";
    Color r = ColourSafe(red), g = ColourSafe(green), b = ColourSafe(blue), y = ColourSafe(yellow);
    EXPECT_GT(std::abs(BlueYellow(r) - BlueYellow(g)), 0.5f);
    // the four obstacle colours stay four: apart on the kept axis or in lightness
    const Color all[] = {r, g, b, y};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(std::abs(BlueYellow(all[i]) - BlueYellow(all[j])) + std::abs(Lightness(all[i]) - Lightness(all[j])),
                      0.2f)
                << i << " and " << j;
}

TEST(ColourSafePalette, OnlySaturatedSignalColoursChange) {
    struct Case {
        Color in;
        bool changes;
    } cases[] = {
        {{1, 0, 0, 0.5f}, true},          // a red signal, half transparent
        {{0.1f, 0.9f, 0.15f, 1}, true},   // a bright green
        {{0.35f, 0.76f, 0.42f, 1}, false},  // the grass: muted, not a signal
        {{0.5f, 0.5f, 0.5f, 1}, false},   // grey
        {{1, 1, 1, 1}, false},            // white
        {{0.15f, 0, 0, 1}, false},        // nearly black
        {{0.9f, 0.2f, 0.9f, 1}, false},   // magenta is no red-green signal
    };
    for (const Case& c : cases) {
        Color out = ColourSafe(c.in);
        EXPECT_EQ(!(out == c.in), c.changes) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ(out.a, c.in.a);
    }
    ComfortSettings off, on;
    on.colourSafePalette = true;
    EXPECT_EQ(Shown(off, Color{1, 0, 0, 1}), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Shown(on, Color{1, 0, 0, 1}), ColourSafe(Color{1, 0, 0, 1}));
}

TEST(SteadyFlash, AFlickerToWhiteBecomesOneSteadyTint) {
    SteadyFlash steady;
    const int own = 3, white = 1;
    double t = 0;
    EXPECT_FLOAT_EQ(steady.Update(7, own, false, 0, t).tint, 0) << "no flicker yet";
    // white and back every three frames, as the electric hit draws it
    std::vector<SteadyFlash::Look> looks;
    for (int f = 0; f < 60; ++f) {
        t += 1.0 / 60;
        bool isWhite = (f / 3) % 2 == 0;
        looks.push_back(steady.Update(7, isWhite ? white : own, isWhite, isWhite ? 0.85f : 0.0f, t));
    }
    for (const auto& l : looks) {
        EXPECT_EQ(l.texture, own) << "the shape keeps its own texture";
        EXPECT_FLOAT_EQ(l.tint, looks.front().tint) << "and one tint throughout";
    }
    EXPECT_GT(looks.front().tint, 0);
    EXPECT_LT(looks.front().tint, 0.4f);
    // after the flicker the tint goes
    t += 0.5;
    EXPECT_FLOAT_EQ(steady.Update(7, own, false, 0, t).tint, 0);
    // another shape is on its own
    EXPECT_FLOAT_EQ(steady.Update(8, own, false, 0, t).tint, 0);
}

TEST(TextFit, ALargerTextStepsBackUntilItFitsItsBox) {
    // a text 10 of its pixel sizes wide and 1 high, in a 300 by 40 box, designed at 20
    auto measure = [](int size) { return Vec2(size * 10.0f, size); };
    struct Case {
        float scale;
        int least, most;
    } cases[] = {
        {1.0f, 20, 20},  // as designed
        {1.5f, 30, 30},  // 300 wide: fits exactly
        {2.0f, 27, 30},  // 400 wide: stepped back to what fits, by a few percent a step
        {0.8f, 16, 16},  // smaller always fits
    };
    for (const Case& c : cases) {
        int size = FitTextSize(20, c.scale, Vec2(300, 40), measure);
        EXPECT_GE(size, c.least) << c.scale;
        EXPECT_LE(size, c.most) << c.scale;
        EXPECT_LE(measure(size).x, 300) << c.scale;
    }
    // a text that does not fit even as designed keeps its designed size
    EXPECT_EQ(FitTextSize(40, 2, Vec2(300, 40), measure), 40);
}

}  // namespace
}  // namespace vt
