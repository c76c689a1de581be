#pragma once
// The size an interface text is drawn at: its designed size times the
// player's text scale (comfort.textScale), stepped back toward the designed
// size until the text fits its box again, so that a larger text never spills
// out of the layout it was designed for.

#include <functional>

#include "engine/math.h"

namespace vt {

// `measure(size)` is the text's drawn width and height at a pixel size
// (wrapped to the box's width as it is drawn). Returns the pixel size.
int FitTextSize(float designedPixels, float scale, Vec2 box, const std::function<Vec2(int pixels)>& measure);

}  // namespace vt
