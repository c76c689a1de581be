/*
 * Builds a Markdown table of the buttons found in the game's content. ControlTable reads the
 * content, Collect walks each scene object and template from its root down and adds a row for each
 * Button component, and the rows for the platform's own controls follow. The text for each row is
 * then looked up by the button's operation in Descriptions, so a button added to the content
 * appears by itself and only its wording has to be written here.
 */
#include "apps/vantrel/control_list.h"

#include <map>
#include <sstream>
#include <vector>

#include "engine/content.h"

namespace {

// What each control's operation does for the player, in the player's words.
const std::map<std::string, std::string>& Descriptions() {
    // The keys must equal the operation strings in the content exactly. The map is built at the
    // first call and kept, so the returned reference stays good.
    static const std::map<std::string, std::string> d = {
        {"Manager.PlayOperation", "Play: opens the current level of the chosen world"},
        {"Manager.HomeButtonManagerInPlayScreen",
         "back to the home screen (shown on the play screen after a game over or a finished level, until the run starts)"},
        {"Manager.ShowLeaderBoardUI", "signs in and shows the leaderboards"},
        {"Manager.OpenCreditsWindow", "opens the credits window"},
        {"Manager.CloseButton", "closes the credits window"},
        {"Manager.CreditsWindowManagerA", "opens the sound credit's web page (credits window open)"},
        {"Manager.CreditsWindowManagerB", "opens the maker's video-channel page (credits window open)"},
        {"Manager.MuteButton", "sound and music on or off"},
        {"Manager.HomeScreenWorldUiAppear", "opens the world panel"},
        {"Manager.RestartSceneViaButton", "Retry: the world starts over from its first level (game-over window)"},
        {"Manager.OnThanksPressed", "No thanks: declines the video and shows the game-over window"},
        {"HomeScreenWorldPanel.ToWorld1", "picks world 1"},
        {"HomeScreenWorldPanel.ToWorld2", "picks world 2 (once it is open)"},
        {"HomeScreenWorldPanel.ExitManager", "closes the world panel"},
        {"LevelGenerator.UpLevelDebug", "developer window: next level"},
        {"LevelGenerator.DownLevelDebug", "developer window: previous level"},
        {"AdvertisingManager.LoadVideoRewardAd", "Watch video: plays a rewarded video for one more heart (when one is loaded)"},
        {"AdvertisingManager.AcceptButton", "consent pop-up: accepts personalised advertising"},
        {"AdvertisingManager.DeclineButton", "consent pop-up: declines; no advertising until the next start"},
        {"AdvertisingManager.PrivacyPolicyURLButton", "consent pop-up: opens the privacy policy"},
    };
    return d;
}

// The operation is the key into Descriptions for buttons of the content, but the finished text for
// the platform's controls.
struct Row {
    std::string name, where, role, operation;
};

// Adds an object's own buttons before those of its children, so rows keep the order of the
// content. An object with two Button components gives two rows.
void Collect(const vt::Json& o, const std::string& path, std::vector<Row>& rows) {
    if (!o.is_object()) return;
    // The name falls back to the id, then to "?", so a button with neither is still listed.
    std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                       : o.contains("id") && o["id"].is_string() ? o["id"].get<std::string>()
                                                                  : "?";
    if (o.contains("components") && o["components"].is_array())
        for (const vt::Json& c : o["components"])
            if (c.is_object() && c.value("type", "") == "Button")
                rows.push_back({name, path, c.value("role", "None"), c.value("operation", "")});
    // The path names the ancestors and not the object itself: a button Ok inside Panel inside
    // Canvas is listed under "Canvas / Panel", and a button on a scene root has an empty place. In
    // a template the path starts with the template's id.
    if (o.contains("children") && o["children"].is_array())
        for (const vt::Json& child : o["children"]) Collect(child, path.empty() ? name : path + " / " + name, rows);
}

}  // namespace

bool ControlTable(const std::string& contentDir, std::string& table) {
    std::shared_ptr<vt::Content> content;
    try {
        content = vt::Content::Read(contentDir);
    } catch (const vt::ContentError& e) {
        // The table carries the error text in this case; the caller tells the two apart by the
        // returned value.
        table = e.what();
        return false;
    }
    std::vector<Row> rows;
    for (const auto& so : content->sceneObjects) Collect(so.json->ToJson(), "", rows);
    for (const auto& [id, t] : content->templates)
        if (t->root) Collect(t->root->ToJson(), "template " + id, rows);
    // the controls the platform's stand-ins draw over the game
    rows.push_back({"DialogYesButton", "the update dialog", "Main", "Yes: opens the store page"});
    // These texts must hold no dot: the choice below takes an operation with a dot for one of the
    // game's that has no description.
    rows.push_back({"DialogNoButton", "the update dialog", "Back", "No: closes the dialog"});
    rows.push_back({"AdCloseButton", "a full-screen advertisement", "Back", "closes the advertisement"});
    std::ostringstream out;
    out << "| control | in | keys and pads | what it does |\n|---|---|---|---|\n";
    for (const Row& r : rows) {
        // Three cases: a known operation gives its description, one without a dot is printed as it
        // stands (an empty one leaves the cell blank), and an unknown one with a dot gives a
        // reminder to describe it.
        std::string what;
        auto it = Descriptions().find(r.operation);
        if (it != Descriptions().end())
            what = it->second + " (`" + r.operation + "`)";
        else if (r.operation.find('.') == std::string::npos)
            what = r.operation;  // a platform control, described above
        else
            what = "`" + r.operation + "` (no description yet: add one to apps/vantrel/control_list.cpp)";
        // Only the roles Main and Back have a key or pad button to show; others leave the cell
        // empty.
        std::string role = r.role == "Main" ? "Start" : r.role == "Back" ? "Esc, Back" : "";
        out << "| `" << r.name << "` | " << r.where << " | " << role << " | " << what << " |\n";
    }
    table = out.str();
    return true;
}
