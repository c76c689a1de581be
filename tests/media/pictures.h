#pragma once
// Screenshots of the real binary, read back for pixel statistics (no golden
// images), and the shell that runs the renderer's child process.

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace vt::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool ok() const { return width > 0; }
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline Picture Load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

struct Stats {
    double mean = 0, deviation = 0;
    size_t colours = 0;
};

inline Stats Measure(const Picture& p, int y0 = 0, int y1 = -1) {
    if (y1 < 0) y1 = p.height;
    Stats s;
    std::set<int> colours;
    double sum = 0, sq = 0;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.At(x, y);
            double l = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
            sum += l;
            sq += l * l;
            ++n;
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    s.mean = sum / static_cast<double>(n);
    s.deviation = std::sqrt(std::max(0.0, sq / static_cast<double>(n) - s.mean * s.mean));
    s.colours = colours.size();
    return s;
}

// Mean absolute difference per channel over rows [y0, y1).
inline double Difference(const Picture& a, const Picture& b, int y0 = 0, int y1 = -1) {
    if (y1 < 0) y1 = a.height;
    double sum = 0;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int k = 0; k < 3; ++k) {
                sum += std::abs(static_cast<int>(a.At(x, y)[k]) - static_cast<int>(b.At(x, y)[k]));
                ++n;
            }
    return sum / static_cast<double>(n);
}

// Mesa's software rasteriser keeps a few allocations of its JIT code to the
// end of the process, which LeakSanitizer (in sanitised builds) reports
// without a usable stack; the renderer's child process runs without leak
// checking, every other test keeps it.
inline int Shell(const std::string& command) {
    std::string env = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    return std::system((env + command).c_str());
}

}  // namespace vt::test
