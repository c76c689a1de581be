// Scene files: every error is found at load and names the file, the object
// and the field; the game then exits with status 2 without starting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/recorder.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A behaviour with the checks a field table can ask for.
class Gate : public Behaviour {
    VT_CLASS(Gate)
public:
    ObjectRef door;
    // Unlike the door, this may be left out, as the default GateObject does. When set, the named
    // object must carry a Recorder: naming 'door', which has none, is a load error even though
    // that object exists.
    Ref<Recorder> keeper;
    std::vector<ObjectRef> keys;
    int32_t needed = 0;
    std::vector<float> heights;
    bool twoKeysEach = false;

    static void DescribeFields(FieldTable<Gate>& t) {
        // Required refuses a gate with no door. A door that names an unknown id is reported
        // differently, as a dangling reference.
        t.Field("door", &Gate::door).Required();
        t.Field("keeper", &Gate::keeper);
        // Counts entries, so an empty list fails with "needs at least 1 entries, has 0". An entry
        // that names no object is reported by its index instead, as in 'Gate.keys[1]'.
        t.Field("keys", &Gate::keys).MinLength(1);
        t.Field("needed", &Gate::needed);
        t.Field("heights", &Gate::heights);
        t.Field("twoKeysEach", &Gate::twoKeysEach);
        // Checks a rule that spans fields, and is off unless twoKeysEach is set. With needed 1 and
        // the default single key, 1 < 2 * 1 holds, so the error is put on "keys".
        t.Validate([](const Gate& g, LoadContext& ctx) {
            if (g.twoKeysEach && g.keys.size() < 2 * static_cast<size_t>(g.needed))
                FieldError(ctx, "keys", "needs two keys for every one needed");
        });
    }
};
VT_REGISTER(Gate, 0)

// Writes `text` as DIR/scene/main.json in a fresh folder and returns DIR.
std::string ContentFolder(const std::string& text) {
    std::string dir = MakeTempDir("vantrel-content");
    fs::create_directories(dir + "/scene");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole text is on disk before an engine reads it.
    std::ofstream(dir + "/scene/main.json") << text;
    return dir;
}

// The errors of loading `text` as the only scene file; empty when it loads.
std::string LoadErrors(const std::string& text) {
    // A new folder and a new engine for each call keep one broken scene from affecting the next
    // case.
    EngineConfig config;
    config.contentDir = ContentFolder(text);
    Engine engine(config);
    try {
        engine.LoadContent();
    } catch (const ContentError& e) {
        // The exception carries a list of errors as well as its text; a load that fails without
        // listing one would tell the user nothing.
        EXPECT_FALSE(e.errors.empty());
        return e.what();
    }
    // The empty string is the sign of success, which the last check of
    // ErrorsNameFileObjectAndField relies on.
    return "";
}

// Builds a gate that is valid by default, with 'door' as both its door and its one key. A case
// passes just the fields it wants to spoil, so the expected error has a single cause. Both names
// refer to the object that Scene adds.
json GateObject(json fields) {
    json c = {{"type", "Gate"}, {"door", "door"}, {"keys", {"door"}}};
    // Runs after the defaults are in place, so a given field replaces the default of the same
    // name, and an unknown one such as "doors" is added beside them.
    for (auto& [k, v] : fields.items()) c[k] = v;
    // A null door stands for no door at all: the key is removed, so the loader meets a component
    // without that field.
    if (c["door"].is_null()) c.erase("door");
    // json::array states outright that this is a list of one component, rather than leaving its
    // shape to be deduced from nested braces.
    return {{"id", "gate"}, {"components", json::array({c})}};
}

// Puts 'door' and 'keeper' ahead of the given objects, so the references of a default gate
// resolve. The "duplicate id" case depends on this too: its one extra object is a second 'door'.
std::string Scene(std::vector<json> objects, std::vector<json> templates = {}) {
    json doc = {{"objects", json::array()}};
    doc["objects"].push_back({{"id", "door"}});
    doc["objects"].push_back(RecorderObject("keeper"));
    for (auto& o : objects) doc["objects"].push_back(o);
    // Without templates the key is left out entirely rather than written as an empty list.
    if (!templates.empty()) doc["templates"] = json(templates);
    return doc.dump();
}

// A scene whose gate's heights hold one value nested `levels` deep in lists.
std::string SceneWithNestedHeights(int levels) {
    // The brackets are put in as text after the scene is dumped. Building and dumping a real json
    // value 100000 lists deep would recurse once for each level.
    std::string text = Scene({GateObject({{"heights", "NESTED"}})});
    // The 8 characters replaced are the six letters and their two quotes. With levels 2 the field
    // reads "heights": [[]], so the outermost bracket is the heights list itself and its entry 0
    // is already a list, hence the error at 'Gate.heights[0]'.
    return text.replace(text.find("\"NESTED\""), 8, std::string(levels, '[') + std::string(levels, ']'));
}

TEST(SceneFiles, ErrorsNameFileObjectAndField) {
    json nested = RecorderObject("rec", "Recorder", {{"limits", {{"low", "x"}}}});
    // A valid scene padded with spaces to one byte over the limit. Trailing spaces are legal JSON,
    // so the size is the one thing wrong with it.
    std::string huge = Scene({GateObject({})});
    huge.resize(Content::kMaxFileBytes + 1, ' ');
    // The broken gate is a child inside the template, and the expected message names 'gate', the
    // object that holds the field, not the template 'level'.
    json inTemplate = {{"id", "level"}, {"children", {GateObject({{"door", "nowhere"}})}}};
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // after "DIR/scene/main.json: "
    } cases[] = {
        {"bad JSON", "{\"objects\": [}", "bad JSON"},
        {"a number out of range", "{\"objects\": [1e999]}", "bad JSON"},
        {"nesting past the limit", SceneWithNestedHeights(100000), "nested deeper than 100 levels at line 1"},
        // the file, its objects, the gate, its components and the component are 5 levels above the heights
        {"nesting at the limit", SceneWithNestedHeights(100 - 5),
         "object 'gate': field 'Gate.heights[0]': expected a number, got a list"},
        {"nesting one past the limit", SceneWithNestedHeights(100 - 5 + 1), "nested deeper than 100 levels"},
        {"a file past the size limit", huge, "is larger than 4 MiB"},
        {"not an object file", "[1, 2]", "expected a JSON object"},
        {"unknown field", Scene({GateObject({{"doors", "door"}})}), "object 'gate': field 'Gate.doors': unknown field"},
        {"wrong type", Scene({GateObject({{"needed", "three"}})}),
         "object 'gate': field 'Gate.needed': expected an integer, got a string"},
        {"real for an integer", Scene({GateObject({{"needed", 1.5}})}),
         "object 'gate': field 'Gate.needed': expected an integer"},
        {"integer out of range", Scene({GateObject({{"needed", 5000000000LL}})}),
         "object 'gate': field 'Gate.needed': integer out of 32-bit range"},
        {"wrong type in a list", Scene({GateObject({{"heights", {1, "two"}}})}),
         "object 'gate': field 'Gate.heights[1]': expected a number, got a string"},
        {"wrong type in a record", Scene({nested}), "object 'rec': field 'Recorder.limits.low': expected a number"},
        {"dangling reference", Scene({GateObject({{"door", "nowhere"}})}),
         "object 'gate': field 'Gate.door': dangling reference: no object with id 'nowhere'"},
        {"dangling reference in a list", Scene({GateObject({{"keys", {"door", "lost"}}})}),
         "object 'gate': field 'Gate.keys[1]': dangling reference: no object with id 'lost'"},
        {"missing required reference", Scene({GateObject({{"door", nullptr}})}),
         "object 'gate': field 'Gate.door': missing required reference"},
        {"required reference set to null", Scene({GateObject({{"door", nullptr}, {"needed", 1}})}),
         "object 'gate': field 'Gate.door': missing required reference"},
        {"list too short", Scene({GateObject({{"keys", json::array()}})}),
         "object 'gate': field 'Gate.keys': list too short: needs at least 1 entries, has 0"},
        {"rule of several fields", Scene({GateObject({{"twoKeysEach", true}, {"needed", 1}})}),
         "object 'gate': field 'Gate.keys': needs two keys for every one needed"},
        {"reference to an object without the class", Scene({GateObject({{"keeper", "door"}})}),
         "object 'gate': field 'Gate.keeper': object 'door' has no component of the referenced class"},
        {"dangling template reference", Scene({RecorderObject("rec", "Recorder", {{"spawn", "nope"}})}),
         "object 'rec': field 'Recorder.spawn': dangling reference: no template with id 'nope'"},
        {"unknown class", Scene({{{"id", "odd"}, {"components", {{{"type", "Teleporter"}}}}}}),
         "object 'odd': field 'components[0].type': unknown class 'Teleporter'"},
        {"object field of the wrong shape", Scene({{{"id", "odd"}, {"position", {1, 2}}}}),
         "object 'odd': field 'position': expected [x, y, z]"},
        {"unknown object field", Scene({{{"id", "odd"}, {"colour", "red"}}}),
         "object 'odd': field 'colour': unknown field"},
        {"duplicate id", Scene({{{"id", "door"}}}), "object 'door': field 'id': duplicate id"},
        {"error inside a template", Scene({}, {inTemplate}),
         "object 'gate': field 'Gate.door': dangling reference: no object with id 'nowhere'"},
        {"a wide view band of no height",
         Scene({{{"id", "cam"}, {"components", {{{"type", "Camera"}, {"wideViewHeight", 0}}}}}}),
         "object 'cam': field 'Camera.wideViewHeight': must be more than 0 and at most 4"},
        {"a wide view band centred off the view",
         Scene({{{"id", "cam"}, {"components", {{{"type", "Camera"}, {"wideViewCentre", -1.5}}}}}}),
         "object 'cam': field 'Camera.wideViewCentre': must be between -1 and 1"},
        {"switch of the wrong type", Scene({RecorderObject("rec", "Recorder", {{"enabled", "yes"}})}),
         "object 'rec': field 'Recorder.enabled': expected a bool"},
    };
    for (const Case& c : cases) {
        std::string errors = LoadErrors(c.text);
        // Looks for the text anywhere in the errors, so an expected message may be just the
        // beginning of the real one. The file name in front ties it to main.json, while the
        // changing temporary folder is left out.
        EXPECT_NE(errors.find("/scene/main.json: " + c.expected), std::string::npos)
            << c.what << "\n  got: " << errors;
    }
    // The counterpart of the table: the same gate with nothing changed loads, so the errors above
    // come from the changed fields and not from the helpers.
    EXPECT_EQ(LoadErrors(Scene({GateObject({})})), "");
}

TEST(SceneFiles, ReferencesReachAcrossFilesAndIntoTemplatesFromTheScene) {
    // main.json holds 'door', 'keeper' and a template whose gate points out of the template at the
    // scene's 'door'.
    std::string dir = ContentFolder(Scene({}, {json{{"id", "level"}, {"children", json::array({GateObject({})})}}}));
    // This gate refers to objects that main.json alone defines. Its door is 'keeper' rather than
    // 'door', which tells it apart from the template's gate in the checks below.
    std::ofstream(dir + "/scene/other.json")
        << json{{"objects", {GateObject({{"door", "keeper"}, {"keeper", "keeper"}})}}}.dump();
    EngineConfig config;
    config.contentDir = dir;
    Engine engine(config);
    // Stops the test here on a failed load, since starting and searching the engine would then
    // mean nothing.
    ASSERT_NO_THROW(engine.LoadContent());
    engine.Start();
    // files load in name order: main.json, then other.json
    Object* gate = engine.FindBySceneId("gate");
    ASSERT_NE(gate, nullptr);
    // An ObjectRef yields the object, while the Ref on the next line yields the component found on
    // it, so the same id 'keeper' gives two different pointers.
    EXPECT_EQ(gate->Get<Gate>()->door.get(), engine.FindBySceneId("keeper"));
    EXPECT_EQ(gate->Get<Gate>()->keeper.get(), RecorderOf(engine, "keeper"));
    Object* level = engine.Clone(*engine.content().FindTemplate("level"));
    // The clone's door must be the scene's own object: it lies outside the template, so cloning
    // does not make a second one.
    EXPECT_EQ(level->children()[0]->Get<Gate>()->door.get(), engine.FindBySceneId("door"));
}

// The game itself: status 2 and the error on stderr, no dump, for each broken folder.
TEST(SceneFiles, GameExitsWithStatus2AndNamesTheError) {
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"bad-json", "scene/main.json: bad JSON"},
        {"unknown-field", "scene/main.json: object 'title': field 'TextLabel.txt': unknown field"},
        {"wrong-type", "scene/main.json: object 'zone': field 'ContactVolume.radius': expected a number, got a string"},
        {"dangling-reference",
         "scene/main.json: object 'play': field 'Button.target': dangling reference: no object with id 'nowhere'"},
        {"missing-required-reference",
         "scene/main.json: object 'sounds': field 'SoundManager.runLoopingSound': missing required reference"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        // A small number of frames keeps the run short should a broken folder start after all.
        options.frames = 5;
        options.contentDir = std::string(VANTREL_TEST_FIXTURES) + "/content/" + c.folder;
        GameRun run = RunGame("", options);
        EXPECT_EQ(run.exitCode, 2) << c.folder << "\n" << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.expected), std::string::npos) << c.folder << "\n  got: " << run.errorOutput;
        EXPECT_TRUE(run.dump.is_null()) << c.folder << ": never starts half-loaded";
    }
    // A sound folder run in the same way must exit with 0 and produce a dump. Without this, a game
    // that never wrote dumps would pass the null checks above.
    RunOptions good;
    good.frames = 5;
    good.contentDir = std::string(VANTREL_TEST_FIXTURES) + "/content/minimal";
    GameRun run = RunGame("", good);
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_FALSE(run.dump.is_null());
}

}  // namespace
}  // namespace vt::test
