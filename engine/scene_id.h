#pragma once
// The id an object has in its scene file. Ids come from the content and never
// change once a tree is built, and every scene load copies hundreds of them:
// each distinct id is kept once for the process, and an object holds a
// pointer to it.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace vt {

// The process's one copy of a text read from the content (ids, names).
const std::string& KeptContentText(std::string_view text);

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

// An object's name. A name read from the content is kept once for the
// process, as ids are, and shared by every copy of its object; a name the
// game gives an object is that object's own.
class ObjectName {
public:
    ObjectName() = default;
    ObjectName(const ObjectName& other) { *this = other; }
    ObjectName& operator=(const ObjectName& other) {
        if (this == &other) return *this;
        shared_ = other.shared_;
        if (shared_)
            own_.clear();
        else
            own_ = other.own_;
        return *this;
    }
    ObjectName& operator=(std::string text) {
        shared_ = nullptr;
        own_ = std::move(text);
        return *this;
    }
    ObjectName& operator=(const char* text) { return *this = std::string(text); }
    // A name as the content gives it.
    static ObjectName FromContent(std::string_view text) {
        ObjectName n;
        n.shared_ = &KeptContentText(text);
        return n;
    }

    const std::string& str() const { return shared_ ? *shared_ : own_; }
    operator const std::string&() const { return str(); }  // NOLINT: reads as the text it is
    bool empty() const { return str().empty(); }
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.str() == b.str(); }
    friend bool operator==(const ObjectName& a, std::string_view b) { return a.str() == b; }
    friend std::string operator+(std::string a, const ObjectName& b) { return a += b.str(); }
    friend std::string operator+(const ObjectName& a, std::string_view b) { return std::string(a.str()) += b; }

private:
    const std::string* shared_ = nullptr;
    std::string own_;
};

inline std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.str(); }

}  // namespace vt
