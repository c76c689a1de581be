/*
 * Checks the dialog that stands in for a system one, and the opening of web addresses. The dialog
 * is made of ordinary scene objects, so the tests find its parts by name and click them, but it
 * lies over the game: it takes the presses, is drawn last and survives a scene load. Its answer
 * arrives through an event shared by the whole process, where handlers are added and removed by
 * id. Addresses are judged by the returned value and the recorded events.
 */
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "platform/native_dialog.h"
#include "platform/overlay.h"
#include "tests/platform/platform_fixture.h"

namespace vt::platform {
namespace {

class OverlayTest : public test::PlatformTest {};

TEST_F(OverlayTest, ADialogTakesEveryPressWhileItIsUp) {
    // a control of the game under the dialog
    Template t;
    t.id = "game";
    t.file = "test";
    t.SetTree({{"name", "GameButton"}, {"components", Json::array({{{"type", "UiRect"}}, {{"type", "Button"}}})}});
    engine().Clone(t);
    NativeDialog().Create("Title", "Message");
    // A press that names no control, as opposed to Click, which aims at one by name.
    engine().Post({vt::PlatformEvent::Kind::PrimaryPress, "", {}, 0});
    Frames(1);
    EXPECT_FALSE(engine().primaryPressed()) << "a press anywhere lands on the dialog";
    Click("GameButton");
    // The click is not lost silently: it is recorded as missed, with "covered" as the reason.
    EXPECT_EQ(CountEvents("controlMissed", {{"name", "GameButton"}, {"reason", "covered"}}), 1);
}

TEST_F(OverlayTest, TheDialogAnswersThroughTheProcessWideEvent) {
    std::vector<DialogAnswer> answers;
    // The handler refers to a local of this test, so it must be removed before the test ends; that
    // happens below.
    HandlerId h = NativeDialog().onComplete.Add([&](DialogAnswer a) { answers.push_back(a); });
    NativeDialog().Create("New Version Available", "Update New Version ?");
    Object* dialog = engine().FindByName("NativeDialog");
    // Stops the test here if there is no dialog, as the pointer is used right after.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->FindChild("DialogTitle")->Get<TextLabel>()->text, "New Version Available");
    EXPECT_EQ(dialog->FindChild("DialogMessage")->Get<TextLabel>()->text, "Update New Version ?");
    EXPECT_EQ(dialog->FindChild("DialogYesButtonLabel")->Get<TextLabel>()->text, "Yes");
    EXPECT_EQ(dialog->FindChild("DialogNoButtonLabel")->Get<TextLabel>()->text, "No");
    engine().LoadScene("reload");
    Frames(1);
    ASSERT_NE(engine().FindByName("NativeDialog"), nullptr) << "a system dialog outlives a scene load";
    Click("DialogNoButton");
    EXPECT_EQ(answers, std::vector{DialogAnswer::No});
    EXPECT_EQ(engine().FindByName("NativeDialog"), nullptr);
    // Once answered, the dialog must also give up its hold on the input, or the game would stay
    // blocked.
    EXPECT_EQ(engine().inputOverlay(), nullptr);

    NativeDialog().Create("New Version Available", "Update New Version ?");
    // Removed while the second dialog is still open: the answer that follows must not reach the
    // handler, yet the dialog has to close all the same.
    NativeDialog().onComplete.Remove(h);
    Click("DialogYesButton");
    EXPECT_EQ(answers.size(), 1u) << "a removed handler hears nothing";
    EXPECT_EQ(OverlayDialogs().openDialogs(), 0u);
}

TEST_F(OverlayTest, OverlaysAreDrawnOverInterfaceMadeAfterThemAndTakeThePointer) {
    NativeDialog().Create("Title", "Message");
    // a full-screen game control made later, as after a scene load
    Template t;
    t.id = "game";
    t.file = "test";
    t.SetTree({{"name", "GameButton"},
               {"components", Json::array({{{"type", "UiRect"}, {"size", {1080, 1920}}}, {{"type", "Button"}}})}});
    // Cloned after the dialog, so if age alone decided the order, this button would be drawn over
    // it and take its clicks.
    engine().Clone(t);
    std::vector<Object*> order = InterfaceDrawOrder(engine());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front()->name, "GameButton");
    EXPECT_EQ(order.back()->name, "DialogYesButtonLabel") << "the dialog is drawn last";
    Object* dialog = engine().FindByName("NativeDialog");
    // Layout and hit test work in canvas units, which are derived from the screen size, so the
    // button's centre is worked out on the same canvas.
    Vec2 canvas = CanvasSize(Vec2(engine().renderSettings.screenWidth, engine().renderSettings.screenHeight));
    Object* yes = dialog->FindChild("DialogYesButton");
    Button* hit = ControlAt(engine(), LayoutRect(*yes, canvas).Center());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name, "DialogYesButton");
    // A point near the corner lies on the full-screen game button but on none of the dialog's. The
    // answer must be no control at all, not the one underneath.
    EXPECT_EQ(ControlAt(engine(), {20, 20}), nullptr) << "the game's control is covered";
}

TEST_F(OverlayTest, AddressesOtherThanWebPagesAreRefused) {
    EXPECT_TRUE(Addresses().Open("https://vantrel.example/privacy"));
    EXPECT_EQ(CountEvents("openUrl", {{"address", "https://vantrel.example/privacy"}, {"result", "recorded"}}), 1)
        << "headless runs record the address";
    // Other schemes, an empty address, spaces with shell text after a valid start, and something
    // that looks like a command-line option.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "http://host/;rm -rf ~",
                            "--help"}) {
        EXPECT_FALSE(Addresses().Open(bad)) << bad;
        EXPECT_EQ(CountEvents("openUrl", {{"address", bad}, {"result", "refused"}}), 1) << bad;
    }
    int refusals = 0;
    for (const auto& line : LogLines()) refusals += line.find("only http and https") != std::string::npos;
    // One log line for each of the five refused addresses; the accepted one adds none.
    EXPECT_EQ(refusals, 5);
}

}  // namespace
}  // namespace vt::platform
