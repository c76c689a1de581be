#pragma once
// The game's content: the scene's objects, the templates that are cloned at
// run time and the assets, read from JSON files once at start-up and kept
// parsed so that a reload costs no parsing.
//
// Every file under content/scene/ and content/levels/ is one JSON object with
// any of "objects" (the scene's root objects, in order), "templates" (objects
// that are cloned, by id) and "assets" (materials, sprites, clips by id).
// An object: {"id", "name", "tag", "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": CLASS, FIELD: VALUE...}],
// "children": [...]}. References name object ids.

#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fields.h"
#include "engine/json_node.h"

namespace vt {

class PrebuiltTrees;

class Template {
public:
    std::string id;
    std::string file;
    // The object tree: in the content's nodes, or the template's own.
    const JsonNode* root = nullptr;

    // A template made in code (the platform's overlays, tests): its own copy of `tree`.
    void SetTree(const Json& tree);

private:
    std::shared_ptr<const JsonNodes> own_;
};

// Every error of the content, each naming file, object and field.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<std::string> errors);
    std::vector<std::string> errors;
};

// The keys of an object of a scene file, told apart by length first (the
// check and the building read every object's keys at start-up).
enum class ObjectKey { Unknown, Id, Name, Tag, Active, Position, Rotation, Scale, Components, Children };
ObjectKey ObjectKeyOf(std::string_view key);

// levels/bands.json: the level analyser's bands, not read as content.
inline constexpr const char* kLevelBandsFile = "bands.json";

class Content {
public:
    struct SceneObject {
        std::string file;
        const JsonNode* json = nullptr;  // in `nodes`
    };

    // Our largest file holds under 100 KiB; a file past this limit is refused
    // unread, so a stray huge file costs no time or memory.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

    // Reads DIR/scene/*.json and DIR/levels/*.json (sorted by name; not
    // The keys of an object of a scene file, told apart by length first (the
// check and the building read every object's keys at start-up).
enum class ObjectKey { Unknown, Id, Name, Tag, Active, Position, Rotation, Scale, Components, Children };
ObjectKey ObjectKeyOf(std::string_view key);

// levels/bands.json). Checks
    // the file structure; field values are checked when the engine builds
    // them. Throws ContentError.
    static std::shared_ptr<Content> Read(const std::string& dir);

    // Every document's values: the scene objects and templates point into it.
    std::shared_ptr<JsonNodes> nodes = std::make_shared<JsonNodes>();
    std::vector<SceneObject> sceneObjects;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    // Shared, so that objects kept alive across a live reload (the music)
    // keep the assets they point at when the content is replaced.
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    std::string dir;
    std::unordered_set<std::string_view> sceneIds;  // ids of scene objects (in `nodes`), unique across files
    // The checked content's object trees, built by the check (Engine::ReadCheckedContent).
    std::shared_ptr<const PrebuiltTrees> trees;

    const Template* FindTemplate(std::string_view id) const;
    Asset* FindAsset(std::string_view id) const;

    // Adds one document (tests build content in memory); its values are copied into `nodes`.
    void AddDocument(const std::string& file, const Json& document, std::vector<std::string>& errors);
    // The same for a document already in `nodes`.
    void AddDocument(const std::string& file, const JsonNode& document, std::vector<std::string>& errors);

private:
    // A document's "assets" (`assets`), and the rest of it (`rest`).
    void AddParts(const std::string& file, const JsonNode& document, bool assets, bool rest,
                  std::vector<std::string>& errors);
};

}  // namespace vt
