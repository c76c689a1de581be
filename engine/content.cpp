#include "engine/content.h"

#include <algorithm>
#include <filesystem>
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

enum class ObjectKey { Unknown, Id, Name, Tag, Active, Position, Rotation, Scale, Components, Children };

ObjectKey KeyOf(std::string_view k) {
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

const std::string* StringMember(const Json& o, std::string_view key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Runs once per object of every file at start-up: the object's label and the
// text of a message are made only when there is an error to report.
void CheckObjectShape(const Json& o, const std::string& file, std::vector<std::string>& errors,
                      std::set<std::string>& ids, bool idRequired) {
    if (!o.is_object()) {
        errors.push_back(file + ": expected an object, got " + JsonTypeName(o));
        return;
    }
    const std::string* id = StringMember(o, "id");
    auto where = [&] {
        const std::string* name = StringMember(o, "name");
        std::string label = id && !id->empty() ? *id : name ? *name : "?";
        return file + ": object '" + label + "': ";
    };
    if (o.contains("id"sv) && !id) errors.push_back(where() + "field 'id': expected a string");
    if (idRequired && (!id || id->empty())) errors.push_back(where() + "field 'id': a template needs an id");
    if (id && !id->empty() && !ids.insert(*id).second) errors.push_back(where() + "field 'id': duplicate id");
    for (auto& [k, v] : o.items()) {
        switch (KeyOf(k)) {
            case ObjectKey::Unknown: errors.push_back(where() + "field '" + k + "': unknown field"); break;
            case ObjectKey::Id: break;
            case ObjectKey::Name:
            case ObjectKey::Tag:
                if (!v.is_string())
                    errors.push_back(where() + "field '" + k + "': expected a string, got " + JsonTypeName(v));
                break;
            case ObjectKey::Active:
                if (!v.is_boolean()) errors.push_back(where() + "field 'active': expected a bool, got " + JsonTypeName(v));
                break;
            case ObjectKey::Position:
            case ObjectKey::Rotation:
            case ObjectKey::Scale: {
                bool ok = v.is_array() && v.size() == 3;
                if (ok)
                    for (auto& x : v) ok = ok && x.is_number();
                if (!ok) errors.push_back(where() + "field '" + k + "': expected [x, y, z], got " + v.dump());
                break;
            }
            case ObjectKey::Components:
                if (!v.is_array()) {
                    errors.push_back(where() + "field 'components': expected a list");
                    break;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    const Json& c = v[i];
                    const std::string* type = c.is_object() ? StringMember(c, "type") : nullptr;
                    if (!type)
                        errors.push_back(where() + "field 'components[" + std::to_string(i) +
                                         "]': expected {\"type\": CLASS, ...}");
                    else if (!ClassRegistry::Get().Find(*type))
                        errors.push_back(where() + "field 'components[" + std::to_string(i) +
                                         "].type': unknown class '" + *type + "'");
                }
                break;
            case ObjectKey::Children:
                if (!v.is_array()) {
                    errors.push_back(where() + "field 'children': expected a list");
                    break;
                }
                for (const auto& child : v) CheckObjectShape(child, file, errors, ids, false);
                break;
        }
    }
}
}  // namespace

ContentError::ContentError(std::vector<std::string> e) : std::runtime_error(JoinErrors(e)), errors(std::move(e)) {}

const Template* Content::FindTemplate(const std::string& id) const {
    auto it = templates.find(id);
    return it == templates.end() ? nullptr : it->second.get();
}

Asset* Content::FindAsset(const std::string& id) const {
    auto it = assets.find(id);
    return it == assets.end() ? nullptr : it->second.get();
}

void Content::AddDocument(const std::string& file, const Json& doc, std::vector<std::string>& errors) {
    Json copy = doc;
    AddDocument(file, std::move(copy), errors);
}

void Content::AddDocument(const std::string& file, Json&& doc, std::vector<std::string>& errors) {
    if (!doc.is_object()) {
        errors.push_back(file + ": expected a JSON object with \"objects\", \"templates\" or \"assets\"");
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (k != "objects" && k != "templates" && k != "assets") {
            errors.push_back(file + ": field '" + k + "': unknown field (expected objects, templates or assets)");
            continue;
        }
        if (!v.is_array()) {
            errors.push_back(file + ": field '" + k + "': expected a list");
            continue;
        }
        // the document's objects move into the content: a copy would double
        // the parsed content's memory at its peak
        for (Json& item : v) {
            if (k == "objects") {
                CheckObjectShape(item, file, errors, sceneIds, false);
                sceneObjects.push_back({file, std::move(item)});
            } else if (k == "templates") {
                std::set<std::string> localIds;
                CheckObjectShape(item, file, errors, localIds, true);
                if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
                std::string id = item["id"].get<std::string>();
                if (templates.count(id)) {
                    errors.push_back(file + ": template '" + id + "': duplicate template id");
                    continue;
                }
                auto t = std::make_unique<Template>();
                t->id = id;
                t->file = file;
                t->root = std::move(item);
                templates[id] = std::move(t);
            } else {
                if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("type") ||
                    !item["type"].is_string()) {
                    errors.push_back(file + ": assets: expected {\"id\": ID, \"type\": CLASS, ...}");
                    continue;
                }
                std::string id = item["id"].get<std::string>();
                std::string type = item["type"].get<std::string>();
                const ClassInfo* info = ClassRegistry::Get().Find(type);
                if (!info || !info->isAsset) {
                    errors.push_back(file + ": asset '" + id + "': field 'type': unknown asset class '" + type + "'");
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
                Json fields = item;
                fields.erase("id");
                info->LoadFields(*asset, fields, ctx);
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
        if (!fs::is_directory(p, ec)) continue;
        for (auto& e : fs::recursive_directory_iterator(p, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // the level analyser's designed difficulty bands sit beside the
            // levels they describe; they are no scene document
            if (std::string(sub) == "levels" && e.path().filename() == kLevelBandsFile) continue;
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) errors.push_back(dir + ": no scene files under scene/ or levels/");
    // Assets first, so that objects in any file can name them.
    std::vector<std::pair<std::string, Json>> docs;
    JsonReader reader;
    for (const auto& f : files) {
        Json doc;
        try {
            doc = reader.ReadFile(f.string(), kMaxFileBytes);
        } catch (const JsonTextError& e) {
            errors.push_back(f.string() + ": " + e.what());
            continue;
        }
        docs.emplace_back(f.string(), std::move(doc));
    }
    for (auto& [file, doc] : docs) {
        if (doc.is_object() && doc.contains("assets")) {
            Json only = Json::object();
            only["assets"] = std::move(doc["assets"]);
            content->AddDocument(file, std::move(only), errors);
            doc.erase("assets");
        }
    }
    for (auto& [file, doc] : docs) content->AddDocument(file, std::move(doc), errors);
    if (!errors.empty()) throw ContentError(errors);
    return content;
}

}  // namespace vt
