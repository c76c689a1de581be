#pragma once
// The scene's object trees and every template, built once from the parsed
// content with their values and references in place and no creation step
// run. A scene load and a template clone copy these trees (as the cloner
// copies a live tree) instead of reading the JSON again. Building them is
// also the content check: every field error is found here.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vt {

class Content;
class Engine;
class Object;
class Template;

class PrebuiltTrees {
public:
    // Builds every tree of `content`, which must outlive this.
    explicit PrebuiltTrees(const Content& content);
    ~PrebuiltTrees();
    PrebuiltTrees(const PrebuiltTrees&) = delete;
    PrebuiltTrees& operator=(const PrebuiltTrees&) = delete;

    // The scene's root objects in scene order (null where the file held no object).
    const std::vector<const Object*>& sceneRoots() const { return sceneRoots_; }
    // The scene's field errors, each naming file, object and field.
    const std::vector<std::string>& sceneErrors() const { return sceneErrors_; }
    // How many objects the scene's trees hold, all roots together.
    size_t sceneObjectCount() const { return sceneObjectCount_; }

    struct BuiltTemplate {
        const Object* root = nullptr;
        size_t objectCount = 0;
        std::vector<std::string> errors;
    };
    // The tree of a template of the content, or null for another one.
    const BuiltTemplate* Find(const Template& t) const;

    // Every error, the scene's first, then the templates' by id.
    std::vector<std::string> AllErrors() const;

private:
    std::unique_ptr<Engine> holder_;  // owns the objects; never runs a frame
    std::vector<const Object*> sceneRoots_;
    std::vector<std::string> sceneErrors_;
    size_t sceneObjectCount_ = 0;
    std::vector<std::pair<const Template*, BuiltTemplate>> templates_;  // in id order
    std::unordered_map<const Template*, size_t> templateIndex_;
};

}  // namespace vt
