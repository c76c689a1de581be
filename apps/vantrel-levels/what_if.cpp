/*
 * Takes one tag off every node of the level templates in a copy of the content, and counts the
 * outcomes that differ between runs on the original and on the copy. WithoutTag takes each
 * template through JSON and back, since Untag edits the tree in that form. Compare pairs the two
 * sets of runs by seed and press frame, so their order does not matter.
 */
#include "apps/vantrel-levels/what_if.h"

#include <map>

#include "engine/content.h"
#include "engine/prebuilt_trees.h"

namespace vt::levels {

namespace {

void Untag(Json& node, const std::string& tag) {
    if (!node.is_object()) return;
    if (auto t = node.find("tag"); t != node.end() && t->is_string() && *t == tag) node.erase(t);
    // Looked up only after the erase, so no iterator from before it is used; children are visited
    // whether or not this node lost its tag.
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (Json& child : *children) Untag(child, tag);
}

}  // namespace

const std::vector<std::string>& DecidingTags() {
    static const std::vector<std::string> tags = {"switch", "key"};
    return tags;
}

std::string Plural(const std::string& tag) { return tag + (tag.ends_with("h") ? "es" : "s"); }

std::shared_ptr<const Content> WithoutTag(const Content& content, const std::string& tag) {
    auto copy = std::make_shared<Content>();
    copy->nodes = content.nodes;  // the scene objects point into them
    copy->sceneObjects = content.sceneObjects;
    copy->assets = content.assets;
    copy->dir = content.dir;
    copy->sceneIds = content.sceneIds;
    for (const auto& [id, t] : content.templates) {
        auto changed = std::make_unique<Template>(*t);
        if (t->root) {
            Json tree = t->root->ToJson();
            Untag(tree, tag);
            changed->SetTree(tree);
        }
        copy->templates.emplace(id, std::move(changed));
    }
    // built once here, not by every session that plays the copy
    copy->trees = std::make_shared<const PrebuiltTrees>(*copy);
    return copy;
}

WhatIf Compare(const std::string& tag, const std::vector<RunResult>& runs, const std::vector<RunResult>& without) {
    WhatIf w;
    w.tag = tag;
    std::map<std::pair<unsigned long, int>, Outcome> own;
    // Two runs with the same seed and frame share one entry, and the later one's outcome stays.
    for (const RunResult& r : runs) own[{r.plan.seed, r.plan.pressFrame}] = r.outcome;
    for (const RunResult& r : without) {
        auto it = own.find({r.plan.seed, r.plan.pressFrame});
        if (it == own.end()) continue;
        ++w.compared;
        if (it->second != r.outcome) ++w.changed;
    }
    return w;
}

}  // namespace vt::levels
