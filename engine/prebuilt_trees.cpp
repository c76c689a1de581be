/*
 * Works in two passes, for the scene and then for each template: objects are built and their ids
 * collected first, and fields are loaded against the finished id map afterwards. The scene's roots
 * share one map, while each template gets its own. A private engine holds the objects, and later
 * lookups only read the stored results.
 */
#include "engine/prebuilt_trees.h"

#include "engine/content.h"
#include "engine/engine.h"

namespace vt {

PrebuiltTrees::PrebuiltTrees(const Content& content) {
    EngineConfig config;
    config.validationOnly = true;
    holder_ = std::make_unique<Engine>(config);
    // The holder only keeps objects: the engine that was running stays the
    // current one.
    holder_->StepDownAsCurrent();
    Engine& e = *holder_;
    // Not owned: the content owns these trees (or outlives the engine that does).
    e.content_ = std::shared_ptr<const Content>(std::shared_ptr<const Content>(), &content);

    std::unordered_map<std::string, Object*> ids;
    std::vector<Object*> built;
    std::vector<Object*> roots;
    for (const auto& so : content.sceneObjects) roots.push_back(e.BuildTree(*so.json, so.file, nullptr, ids, built, sceneErrors_));
    e.sceneIds_ = std::move(ids);
    sceneObjectCount_ = built.size();
    for (size_t i = 0; i < roots.size(); ++i) {
        // A null root skips loading but is still pushed, so sceneRoots_ keeps the same indices as
        // content.sceneObjects.
        if (roots[i])
            e.LoadTreeFields(*content.sceneObjects[i].json, content.sceneObjects[i].file, roots[i], e.sceneIds_,
                             sceneErrors_);
        sceneRoots_.push_back(roots[i]);
    }
    for (const auto& [id, t] : content.templates) {
        BuiltTemplate bt;
        std::unordered_map<std::string, Object*> local;
        std::vector<Object*> tb;
        Object* root = t->root ? e.BuildTree(*t->root, t->file, nullptr, local, tb, bt.errors) : nullptr;
        if (root) e.LoadTreeFields(*t->root, t->file, root, local, bt.errors);
        bt.root = root;
        bt.objectCount = tb.size();
        // Taken before the append, so the size is the new entry's position: 0 for the first
        // template. An index stays valid when the vector reallocates.
        templateIndex_[t.get()] = templates_.size();
        templates_.emplace_back(t.get(), std::move(bt));
    }
    // Drops the borrowed pointer; having no control block, it deletes nothing.
    e.content_.reset();
}

PrebuiltTrees::~PrebuiltTrees() = default;

const PrebuiltTrees::BuiltTemplate* PrebuiltTrees::Find(const Template& t) const {
    auto it = templateIndex_.find(&t);
    return it == templateIndex_.end() ? nullptr : &templates_[it->second].second;
}

std::vector<std::string> PrebuiltTrees::AllErrors() const {
    std::vector<std::string> all = sceneErrors_;
    for (const auto& [t, bt] : templates_) all.insert(all.end(), bt.errors.begin(), bt.errors.end());
    return all;
}

}  // namespace vt
