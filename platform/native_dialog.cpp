/*
 * Shows a yes/no question as an overlay and reports the answer through one shared event. Create
 * builds the window as a JSON tree, shows it and hooks its controls; a pressed control leads to
 * Answer, which removes the overlay and raises onComplete. The event carries only the answer, so a
 * listener cannot tell from it which dialog was meant.
 */
#include "platform/native_dialog.h"

#include "platform/overlay.h"

namespace vt::platform {

const char* DialogAnswerName(DialogAnswer answer) {
    switch (answer) {
        case DialogAnswer::Yes: return "Yes";
        case DialogAnswer::No: return "No";
        case DialogAnswer::Closed: return "Closed";
    }
    return "?";
}

void OverlayDialogService::Create(const std::string& title, const std::string& message) {
    if (!Engine::HasCurrent()) return;
    Engine& e = engine();
    // A dimmed screen under a centred window.
    Json window = {{"name", "DialogWindow"},
                   {"components", Json::array({OverlayRect({0.5f, 0.5f}, {0, 0}, {900, 560}),
                                               {{"type", "Image"}, {"color", Json::array({0.96, 0.96, 0.97, 1})}}})}};
    window["children"] = Json::array({
        OverlayText("DialogTitle", title, {0.5f, 0.5f}, {0, 170}, {840, 100}, 56, true),
        OverlayText("DialogMessage", message, {0.5f, 0.5f}, {0, 40}, {840, 120}, 46),
        OverlayButton("DialogNoButton", "No", "No", {0.5f, 0.5f}, {-210, -170}, {340, 130},
                      Color{0.34f, 0.37f, 0.42f, 1}, "Back"),
        OverlayButton("DialogYesButton", "Yes", "Yes", {0.5f, 0.5f}, {210, -170}, {340, 130},
                      Color{0.08f, 0.4f, 0.75f, 1}, "Main"),
    });
    // Looks only at components directly on the window's children, not at deeper descendants.
    for (auto& child : window["children"]) {
        // dark text on the light window
        for (auto& c : child["components"])
            if (c["type"] == "TextLabel") c["color"] = Json::array({0.1, 0.1, 0.12, 1});
    }
    Json root = {{"id", "overlay"},
                 {"name", "NativeDialog"},
                 {"components", Json::array({OverlayFullScreenRect(),
                                             {{"type", "Image"}, {"color", Json::array({0, 0, 0, 0.55})}},
                                             {{"type", "OverlayControls"}}})},
                 {"children", Json::array({window})}};
    Object* o = ShowOverlayTree(e, root, OverlayKind::Dialog);
    if (!o) return;
    open_.push_back(ObjectRef(o));
    // Needs the OverlayControls component listed in the root above. The handler keeps a plain
    // pointer to this service, which must therefore outlive the dialog. Any control other than
    // "yes" or "no" counts as Closed.
    o->Get<OverlayControls>()->onControl = [this, o](const std::string& control) {
        Answer(o, control == "yes" ? DialogAnswer::Yes : control == "no" ? DialogAnswer::No : DialogAnswer::Closed);
    };
    e.events().Emit("dialog", {{"event", "shown"}, {"title", title}, {"message", message}});
}

// Takes the dialog out of open_ and removes its overlay before raising the event, so a listener
// may open the next dialog from its handler. References to dialogs already gone are dropped on the
// way.
void OverlayDialogService::Answer(Object* root, DialogAnswer answer) {
    std::erase_if(open_, [root](const ObjectRef& r) { return !r || r.get() == root; });
    if (Engine::HasCurrent()) {
        engine().events().Emit("dialog", {{"event", "answered"}, {"answer", DialogAnswerName(answer)}});
        RemoveOverlay(engine(), root);
    }
    onComplete.Raise(answer);
}

// Counts live references only, since a dialog destroyed without an answer stays listed until the
// next Answer.
size_t OverlayDialogService::openDialogs() const {
    size_t n = 0;
    for (auto& r : open_) n += static_cast<bool>(r);
    return n;
}

}  // namespace vt::platform
