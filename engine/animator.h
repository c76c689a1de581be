#pragma once
// An animation controller driven by named boolean parameters and a playback
// speed; the animation back end turns the parameters into poses and clips.

#include <map>
#include <string>
#include <vector>

#include "engine/fields.h"

namespace vt {

class Animator : public Component {
    VT_CLASS(Animator)
public:
    std::string graph;                    // which pose graph or clip set drives the object
    std::vector<std::string> parameters;  // the boolean parameters it knows
    float speed = 1.0f;
    bool unscaledTime = false;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    const std::map<std::string, bool>& values() const { return values_; }

    // Seconds the current state has run (advanced by the animation back end).
    double stateTime = 0;

    static void DescribeFields(FieldTable<Animator>& t);

private:
    std::map<std::string, bool> values_;
};

}  // namespace vt
