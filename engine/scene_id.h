#pragma once
// The id an object has in its scene file. Ids come from the content and never
// change once a tree is built, and every scene load copies hundreds of them:
// each distinct id is kept once for the process, and an object holds a
// pointer to it.

#include <ostream>
#include <string>
#include <string_view>

namespace vt {

class SceneId {
public:
    SceneId() = default;  // no id
    explicit SceneId(std::string_view id);

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }  // NOLINT: reads as the text it is
    bool empty() const { return text_->empty(); }
    // one text per id, so the same id is the same pointer
    bool operator==(const SceneId& other) const { return text_ == other.text_; }

private:
    static inline const std::string kNone;
    const std::string* text_ = &kNone;
};

inline std::ostream& operator<<(std::ostream& out, const SceneId& id) { return out << id.str(); }

}  // namespace vt
