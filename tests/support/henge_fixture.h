#pragma once
// The three arc layers of an electric henge for test scenes: the middle pair
// meets at x = 0 from posts at -3 and 3 (y 1), the top pair from -1 and 1
// (y 2, so it meets first), the bottom pair from -2 and 2 (y 0.2). Arcs start
// switched off.

#include <string>

#include <nlohmann/json.hpp>

namespace vt::test {

// The posts, meeting points, ends and arcs as children of the henge; their
// references are written into the henge's Obstacle `component`.
inline nlohmann::json HengeArcLayers(nlohmann::json& component) {
    using nlohmann::json;
    struct Layer {
        const char* suffix;
        float half, y;
    };
    json children = json::array();
    for (const Layer& l : {Layer{"", 3, 1}, Layer{"Top", 1, 2}, Layer{"Bottom", 2, 0.2f}}) {
        const std::string s = l.suffix;
        for (json c : json::array({{{"id", "leftPost" + s}, {"position", {-l.half, l.y, 0}}},
                                   {{"id", "rightPost" + s}, {"position", {l.half, l.y, 0}}},
                                   {{"id", "meet" + s}, {"position", {0, l.y, 0}}},
                                   {{"id", "leftEnd" + s}, {"position", {-l.half, l.y, 0}}},
                                   {{"id", "rightEnd" + s}, {"position", {l.half, l.y, 0}}},
                                   {{"id", "leftArc" + s}, {"active", false}},
                                   {{"id", "rightArc" + s}, {"active", false}}}))
            children.push_back(c);
        component["sourceElectricLeftTransform" + s] = "leftPost" + s;
        component["sourceElectricRightTransform" + s] = "rightPost" + s;
        component["centerTransformObject" + s] = "meet" + s;
        component["targetElectricHuman" + s] = "leftEnd" + s;
        component["targetElectricHuman2" + s] = "rightEnd" + s;
        component["lightningObjectWhoDissapear" + s] = "leftArc" + s;
        component["lightningObject2WhoDissapear" + s] = "rightArc" + s;
    }
    return children;
}

}  // namespace vt::test
