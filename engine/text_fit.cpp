#include "engine/text_fit.h"

#include <algorithm>
#include <cmath>

namespace vt {

int FitTextSize(float designedPixels, float scale, Vec2 box, const std::function<Vec2(int pixels)>& measure) {
    int designed = static_cast<int>(std::lround(designedPixels));
    int size = static_cast<int>(std::lround(designedPixels * scale));
    if (size <= designed) return size;  // smaller text always fits where the designed one did
    auto fits = [&](int s) {
        Vec2 m = measure(s);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    // about 8% smaller a step: a handful of sizes at most between 1 and 3
    while (size > designed) {
        if (fits(size)) return size;
        size = std::max(designed, static_cast<int>(std::floor(static_cast<float>(size) * 0.92f)));
    }
    return designed;
}

}  // namespace vt
