/*
 * Collects what a level's template contains by walking JSON trees. ReadLevelFacts first searches
 * the scene for the LevelGenerator to learn the template's id, then walks that template depth
 * first and gathers obstacle names, flags and tags into one LevelFacts. Lists keep the order of
 * first appearance without repeats. A missing generator, list entry or template throws instead of
 * giving empty facts.
 */
#include "apps/vantrel-levels/level_facts.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "engine/content.h"

namespace vt::levels {

namespace {

// These are JSON keys compared letter for letter. A spelling changed here would raise no error:
// the lookup falls back to false and the flag reads as not set.
const std::vector<std::string> kVariants = {"verticalObstacleUpgradeMode", "windmillUpgradedVersionMode",
                                            "changeChainsawMode",          "defaultChainsawMode",
                                            "goLeft",                      "goRight",
                                            "knife",                       "physcsMode",
                                            "constantMode",                "scopeFocus",
                                            "keyTutorial"};

// Returns the first component of that type, or null. The pointer leads into node, so the tree must
// outlive it.
const Json* Component(const Json& node, std::string_view type) {
    auto it = node.find("components");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (const Json& c : *it)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

bool HasVolume(const Json& node) { return Component(node, "ContactVolume") != nullptr; }

std::string NameOf(const Json& node) {
    if (auto n = node.find("name"); n != node.end() && n->is_string()) return n->get<std::string>();
    return node.value("id", "");
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The kind and variant flags an `Obstacle` sets.
std::vector<std::string> FlagsOf(const Json& obstacle) {
    std::vector<std::string> flags;
    // Flags come out in the order of these two lists, not in that of the JSON, and one that is
    // absent counts as false.
    for (const std::string& k : ObstacleKinds())
        if (obstacle.value(k, false)) flags.push_back(k);
    for (const std::string& v : kVariants)
        if (obstacle.value(v, false)) flags.push_back(v);
    return flags;
}

bool IsKind(const std::string& flag) {
    const auto& kinds = ObstacleKinds();
    return std::find(kinds.begin(), kinds.end(), flag) != kinds.end();
}

// `owner`: the nearest node above (or this one) with an `Obstacle`, as the
// character's contacts find it.
void Walk(const Json& node, const Json* owner, LevelFacts& facts) {
    if (!node.is_object()) return;
    if (const Json* obstacle = Component(node, "Obstacle")) {
        // owner is passed by value, so the change reaches this node's children but not its
        // siblings. A nested Obstacle takes over for everything below it.
        owner = &node;
        for (const std::string& flag : FlagsOf(*obstacle)) AddOnce(IsKind(flag) ? facts.kinds : facts.variants, flag);
    }
    const std::string tag = node.value("tag", "");
    if (tag == "coin" || tag == "key") AddOnce(facts.variants, tag);
    if (!tag.empty()) AddOnce(facts.tags, tag);
    if (Component(node, "ObstacleManager")) facts.randomPicks = true;
    if (HasVolume(node) && KillingTag(tag)) {
        // A lethal volume is listed under its owner: an Obstacle "hammer" with lethal children
        // "head" and "spike" adds just "hammer". Without an owner the node is listed under its own
        // name. The "last" check looks at that same object, so it covers volumes below the marker
        // too.
        const Json& named = owner ? *owner : node;
        if (named.value("tag", "") != "last") {
            AddOnce(facts.obstacles, NameOf(named));
            // Indexing creates the entry even when no flag is set, so each listed obstacle can be
            // found in flagsOf. Obstacles that share a name share one entry.
            std::vector<std::string>& flags = facts.flagsOf[NameOf(named)];
            if (const Json* o = Component(named, "Obstacle"))
                for (const std::string& flag : FlagsOf(*o)) AddOnce(flags, flag);
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const Json& child : *children) Walk(child, owner, facts);
}

// The template id in the level generator's list of `level`.
std::string TemplateId(const Content& content, const LevelId& level) {
    // The index counts from 0 and the lists from 1: world 1 with index 3 reads
    // levelDesignManager.level4Objects.
    const std::string record = level.world == 1 ? "levelDesignManager" : "levelDesignManager2";
    const std::string list = "level" + std::to_string(level.index + 1) + "Objects";
    // the content keeps its own compact values; this walk reads nlohmann's
    std::vector<Json> scene;
    // All roots are converted before any pointer is taken below, because a growing vector would
    // move its elements and leave the stack pointing at freed memory.
    for (const auto& so : content.sceneObjects) scene.push_back(so.json->ToJson());
    std::vector<const Json*> stack;
    for (const Json& root : scene) stack.push_back(&root);
    while (!stack.empty()) {
        const Json& node = *stack.back();
        // Taking from the back visits the last root and the last child first. The first generator
        // met decides: if it lacks the list, the search throws and does not go on to another.
        stack.pop_back();
        if (!node.is_object()) continue;
        if (const Json* generator = Component(node, "LevelGenerator")) {
            auto r = generator->find(record);
            if (r != generator->end() && r->is_object()) {
                auto l = r->find(list);
                if (l != r->end() && l->is_array() && !l->empty() && (*l)[0].is_string())
                    return (*l)[0].get<std::string>();
            }
            throw std::runtime_error("the scene's LevelGenerator lists no template under " + record + "." + list);
        }
        if (auto children = node.find("children"); children != node.end() && children->is_array())
            for (const Json& child : *children) stack.push_back(&child);
    }
    throw std::runtime_error("the scene has no LevelGenerator");
}

}  // namespace

const std::vector<std::string>& ObstacleKinds() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // IsKind tests against this list, so a flag missing here would not be filed under kinds.
    static const std::vector<std::string> kinds = {
        "rightMode",    "leftMode",      "middleLeftMode",   "middleRightMode",  "upDownMode",
        "downUpMode",   "swingHammer",   "trapDoor",         "forwardAndBackward", "backwardAndForward",
        "diagonalModeRightDown",         "diagonalModeLeftDown", "Rotating",  "rotatingViceVersaObject",
        "shurikenRotation", "pressHammer", "rotatingChainsaw", "electricHenge", "sawMode",
        "switchConditon", "spinningAxe",  "bumperSmash",      "gateCondition"};
    return kinds;
}

const std::vector<std::string>& ObstacleVariants() {
    // Copies kVariants on the first call, so that call must not come from another file's static
    // initialisation, which may run before kVariants is filled.
    static const std::vector<std::string> variants = [] {
        std::vector<std::string> v = kVariants;
        v.insert(v.end(), {"coin", "key"});
        return v;
    }();
    return variants;
}

LevelFacts ReadLevelFacts(const Content& content, const LevelId& level) {
    LevelFacts facts;
    facts.templateId = TemplateId(content, level);
    const Template* t = content.FindTemplate(facts.templateId);
    if (!t) throw std::runtime_error(level.Name() + ": no template '" + facts.templateId + "' in the content");
    // A template without a root becomes a null value, in which the lookups below find nothing, so
    // the facts hold only the id.
    const Json root = t->root ? t->root->ToJson() : Json();
    // the template's root is the level itself, not an obstacle
    if (Component(root, "ObstacleManager")) facts.randomPicks = true;
    // Starting at the children with no owner keeps the root's own tag, flags and volumes out of
    // the facts.
    if (auto children = root.find("children"); children != root.end() && children->is_array())
        for (const Json& child : *children) Walk(child, nullptr, facts);
    return facts;
}

}  // namespace vt::levels
