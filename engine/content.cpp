/*
 * Turns JSON documents into the content that scenes are built from, collecting errors in one list
 * rather than stopping at the first. Read finds and sorts the files, parses them into one shared
 * node store and passes each document through AddParts twice, first for assets and then for the
 * rest. Scene objects and templates are checked for shape and kept as pointers into that store,
 * which must outlive them, while assets are created and filled at once. If anything was recorded,
 * Read throws it all together and returns no content.
 */
#include "engine/content.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/json_text.h"

namespace vt {

using namespace std::string_view_literals;

namespace fs = std::filesystem;

namespace {
std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

// Runs once per object of every file at start-up: the object's label and the
// text of a message are made only when there is an error to report.
void CheckObjectShape(const JsonNode& o, const std::string& file, std::vector<std::string>& errors,
                      std::unordered_set<std::string_view>& ids, bool idRequired) {
    if (!o.IsObject()) {
        errors.push_back(file + ": expected an object, got " + o.TypeName());
        return;
    }
    std::optional<std::string_view> id = o.FindString("id");
    // Names the object by its id, else by its name, else by "?", so that a message can be traced
    // even when the id is what is wrong.
    auto where = [&] {
        std::optional<std::string_view> name = o.FindString("name");
        std::string label(id && !id->empty() ? *id : name ? *name : "?");
        return file + ": object '" + label + "': ";
    };
    // FindString gives nothing both for a missing id and for one of another type; the extra Find
    // tells them apart, as only the second is an error for an ordinary object.
    if (o.Find("id") && !id) errors.push_back(where() + "field 'id': expected a string");
    if (idRequired && (!id || id->empty())) errors.push_back(where() + "field 'id': a template needs an id");
    // The set holds views, not copies, so the parsed nodes must live as long as the set does. An
    // empty id is not entered and so never counts as a duplicate.
    if (id && !id->empty() && !ids.emplace(*id).second) errors.push_back(where() + "field 'id': duplicate id");
    for (const JsonMember& m : o.members()) {
        const std::string_view k = m.key;
        const JsonNode& v = m.value;
        switch (ObjectKeyOf(k)) {
            case ObjectKey::Unknown: errors.push_back(where() + "field '" + std::string(k) + "': unknown field"); break;
            case ObjectKey::Id: break;
            case ObjectKey::Name:
            case ObjectKey::Tag:
                if (!v.IsString())
                    errors.push_back(where() + "field '" + std::string(k) + "': expected a string, got " + v.TypeName());
                break;
            case ObjectKey::Active:
                if (!v.IsBool()) errors.push_back(where() + "field 'active': expected a bool, got " + v.TypeName());
                break;
            case ObjectKey::Position:
            case ObjectKey::Rotation:
            case ObjectKey::Scale: {
                // The length is checked before the elements: [1, 2] fails at once, and [1, 2, "3"]
                // fails on its last element.
                bool ok = v.IsArray() && v.size() == 3;
                if (ok)
                    for (const JsonNode& x : v.items()) ok = ok && x.IsNumber();
                if (!ok) errors.push_back(where() + "field '" + std::string(k) + "': expected [x, y, z], got " + v.Dump());
                break;
            }
            case ObjectKey::Components: {
                if (!v.IsArray()) {
                    errors.push_back(where() + "field 'components': expected a list");
                    break;
                }
                size_t i = 0;
                for (const JsonNode& c : v.items()) {
                    std::optional<std::string_view> type = c.IsObject() ? c.FindString("type") : std::nullopt;
                    if (!type)
                        errors.push_back(where() + "field 'components[" + std::to_string(i) +
                                         "]': expected {\"type\": CLASS, ...}");
                    else if (!ClassRegistry::Get().Find(*type))
                        errors.push_back(where() + "field 'components[" + std::to_string(i) +
                                         "].type': unknown class '" + std::string(*type) + "'");
                    ++i;
                }
                break;
            }
            case ObjectKey::Children:
                if (!v.IsArray()) {
                    errors.push_back(where() + "field 'children': expected a list");
                    break;
                }
                // Children share the caller's id set, so an id must be unique in the whole tree
                // and not just among siblings. They need no id themselves, even inside a template.
                for (const JsonNode& child : v.items()) CheckObjectShape(child, file, errors, ids, false);
                break;
        }
    }
}
}  // namespace

// The length picks the few names worth comparing; only "position", "rotation" and "children" share
// one, 8. A new key must go under the case of its own length, or it reads as Unknown and the check
// reports it as an unknown field.
ObjectKey ObjectKeyOf(std::string_view k) {
    using K = ObjectKey;
    switch (k.size()) {
        case 2: return k == "id" ? K::Id : K::Unknown;
        case 3: return k == "tag" ? K::Tag : K::Unknown;
        case 4: return k == "name" ? K::Name : K::Unknown;
        case 5: return k == "scale" ? K::Scale : K::Unknown;
        case 6: return k == "active" ? K::Active : K::Unknown;
        case 8: return k == "position" ? K::Position : k == "rotation" ? K::Rotation : k == "children" ? K::Children : K::Unknown;
        case 10: return k == "components" ? K::Components : K::Unknown;
        default: return K::Unknown;
    }
}

// The base class is initialised before the member, so the message is joined from the list before
// the list is moved away.
ContentError::ContentError(std::vector<std::string> e) : std::runtime_error(JoinErrors(e)), errors(std::move(e)) {}

const Template* Content::FindTemplate(std::string_view id) const {
    auto it = templates.find(id);
    return it == templates.end() ? nullptr : it->second.get();
}

// The map keeps ownership; the pointer is null for an unknown id and otherwise lasts only while
// something still shares the asset.
Asset* Content::FindAsset(std::string_view id) const {
    auto it = assets.find(id);
    return it == assets.end() ? nullptr : it->second.get();
}

void Template::SetTree(const Json& tree) {
    auto nodes = std::make_shared<JsonNodes>();
    // The root points into the new store, so the template has to hold that store for as long as
    // the root is used. A second call replaces both, and pointers into the earlier tree must not
    // be used after it.
    root = &nodes->Add(tree);
    own_ = std::move(nodes);
}

void Content::AddDocument(const std::string& file, const Json& doc, std::vector<std::string>& errors) {
    AddDocument(file, nodes->Add(doc), errors);
}

void Content::AddDocument(const std::string& file, const JsonNode& doc, std::vector<std::string>& errors) {
    AddParts(file, doc, true, true, errors);
}

// The two flags choose which keys are handled, so that Read can load the assets of all files
// before it looks at any object. Both are true when a single document is added.
void Content::AddParts(const std::string& file, const JsonNode& doc, bool withAssets, bool withRest,
                       std::vector<std::string>& errors) {
    if (!doc.IsObject()) {
        // Reported only in the pass for the rest; otherwise Read's two passes would record the
        // same error twice.
        if (withRest)
            errors.push_back(file + ": expected a JSON object with \"objects\", \"templates\" or \"assets\"");
        return;
    }
    for (const JsonMember& m : doc.members()) {
        const std::string_view k = m.key;
        const JsonNode& v = m.value;
        // Unknown keys fall under the rest, so they too are reported in one pass only.
        if (!(k == "assets" ? withAssets : withRest)) continue;
        if (k != "objects" && k != "templates" && k != "assets") {
            errors.push_back(file + ": field '" + std::string(k) + "': unknown field (expected objects, templates or assets)");
            continue;
        }
        if (!v.IsArray()) {
            errors.push_back(file + ": field '" + std::string(k) + "': expected a list");
            continue;
        }
        for (const JsonNode& item : v.items()) {
            if (k == "objects") {
                CheckObjectShape(item, file, errors, sceneIds, false);
                sceneObjects.push_back({file, &item});
            } else if (k == "templates") {
                // A fresh set for each template: ids must be unique within one template, but may
                // repeat those of the scene or of another template.
                std::unordered_set<std::string_view> localIds;
                CheckObjectShape(item, file, errors, localIds, true);
                std::optional<std::string_view> idText = item.IsObject() ? item.FindString("id") : std::nullopt;
                // No message is needed, because the shape check above has already reported the
                // missing id or the wrong type.
                if (!idText) continue;
                std::string id(*idText);
                if (templates.count(id)) {
                    errors.push_back(file + ": template '" + id + "': duplicate template id");
                    continue;
                }
                auto t = std::make_unique<Template>();
                t->id = id;
                t->file = file;
                t->root = &item;
                templates[id] = std::move(t);
            } else {
                std::optional<std::string_view> idText = item.IsObject() ? item.FindString("id") : std::nullopt;
                std::optional<std::string_view> typeText = item.IsObject() ? item.FindString("type") : std::nullopt;
                if (!idText || !typeText) {
                    errors.push_back(file + ": assets: expected {\"id\": ID, \"type\": CLASS, ...}");
                    continue;
                }
                std::string id(*idText);
                const ClassInfo* info = ClassRegistry::Get().Find(*typeText);
                // A registered class is not enough: a component's class name is refused here
                // because it is not an asset class.
                if (!info || !info->isAsset) {
                    errors.push_back(file + ": asset '" + id + "': field 'type': unknown asset class '" +
                                     std::string(*typeText) + "'");
                    continue;
                }
                if (assets.count(id)) {
                    errors.push_back(file + ": asset '" + id + "': duplicate asset id");
                    continue;
                }
                std::unique_ptr<Reflected> r = info->create();
                auto* asset = dynamic_cast<Asset*>(r.get());
                r.release();
                asset->id = id;
                LoadContext ctx;
                ctx.file = file;
                ctx.objectId = id;
                ctx.errors = &errors;
                info->LoadFields(*asset, item, ctx, "id");
                assets[id] = std::shared_ptr<Asset>(asset);
            }
        }
    }
}

std::shared_ptr<Content> Content::Read(const std::string& dir) {
    auto content = std::make_shared<Content>();
    content->dir = dir;
    std::vector<std::string> errors;
    std::vector<fs::path> files;
    for (const char* sub : {"scene", "levels"}) {
        fs::path p = fs::path(dir) / sub;
        std::error_code ec;
        // Either folder may be missing; it is an error only if no file is found in both together.
        if (!fs::is_directory(p, ec)) continue;
        for (auto& e : fs::recursive_directory_iterator(p, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // the level analyser's designed difficulty bands sit beside the
            // levels they describe; they are no scene document
            if (std::string(sub) == "levels" && e.path().filename() == kLevelBandsFile) continue;
            files.push_back(e.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the order of scene objects, and the choice
    // of which duplicate is reported, the same on every run. Whole paths are compared, so files
    // under levels come before those under scene.
    std::sort(files.begin(), files.end());
    if (files.empty()) errors.push_back(dir + ": no scene files under scene/ or levels/");
    // Assets first, so that objects in any file can name them.
    std::vector<std::pair<std::string, const JsonNode*>> docs;
    JsonReader reader;
    for (const auto& f : files) {
        try {
            // The address of each document is kept while later files are added to the same store,
            // so adding nodes must not move the existing ones.
            docs.emplace_back(f.string(), &reader.ReadFile(f.string(), kMaxFileBytes, *content->nodes));
        } catch (const JsonTextError& e) {
            // A file that cannot be parsed is noted and the loop goes on, so one run shows the
            // errors of the other files too.
            errors.push_back(f.string() + ": " + e.what());
        }
    }
    for (auto& [file, doc] : docs) content->AddParts(file, *doc, true, false, errors);
    for (auto& [file, doc] : docs) content->AddParts(file, *doc, false, true, errors);
    if (!errors.empty()) throw ContentError(errors);
    return content;
}

}  // namespace vt
