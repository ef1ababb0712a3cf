/*
 * Follows a message from Vorn::PopupMessage to a label on screen and back to a free item.
 * UIMessage keeps a pool of items made from a template, puts the text on a free one and switches
 * it off after its fade. MakeMessages builds the list and runs the frame that fills the pool, so
 * the tests post their messages after it.
 */
#include "core/Vorn.h"
#include "interface/InterfaceFixture.h"
#include "interface/UIMessage.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class UIMessageTest : public InterfaceTest {
  protected:
    UIMessage* MakeMessages() {
        GameObject* canvas = MakeCanvas();
        GameObject* list = MakeRect(canvas, "Messages", {0, 0}, {400, 300});
        GameObject* templ = MakeRect(list, "TextMessage", {0, 0}, {400, 30});
        templ->AddComponent<Text>();
        auto* messages = list->AddComponent<UIMessage>();
        // The template must be set before the frame below, as the pool is made from it.
        messages->messageObj = templ;
        Frames(1);  // Start builds the pool
        return messages;
    }
};

TEST_F(UIMessageTest, AMessagePopsInStaysAndFadesOutOnRealTimeWhilePaused) {
    UIMessage* messages = MakeMessages();
    ASSERT_EQ(messages->msgList.size(), 5u);
    Time::SetTimeScale(0);
    const float gameTime = Time::time();
    Vorn::PopupMessage("Insufficient resources");
    // The copy still points at the live label, root object and canvas group, so later changes show
    // through it.
    const UIMessage::Item item = messages->msgList[0];
    EXPECT_EQ(item.label->text, "Insufficient resources");
    EXPECT_TRUE(item.rootObj->activeSelf());

    // (seconds since the message, expected alpha, still on screen)
    const struct {
        double at;
        float alpha;
        bool shown;
    } timeline[] = {{0.2, 1.0f, true}, {2.3, 1.0f, true}, {2.9, 0.5f, true}, {3.5, 0.0f, false}};
    double now = 0;
    for (const auto& point : timeline) {
        // The table holds times since the message, so each pass advances by the difference: 0.2,
        // 2.1, 0.6 and 0.6 s.
        Seconds(point.at - now);
        now = point.at;
        SCOPED_TRACE(point.at);
        EXPECT_NEAR(item.canvasG->alpha, point.alpha, 0.1f);
        EXPECT_EQ(item.rootObj->activeSelf(), point.shown);
    }
    EXPECT_EQ(Time::time(), gameTime) << "no game time passed";
}

TEST_F(UIMessageTest, SixMessagesAtOnceAllShowTheSixthOnANewCopy) {
    UIMessage* messages = MakeMessages();
    // No time passes between the calls, so the first five occupy the whole pool and the sixth has
    // to add an item.
    for (int i = 1; i <= 6; i++) Vorn::PopupMessage("m" + std::to_string(i));
    ASSERT_EQ(messages->msgList.size(), 6u);
    EXPECT_EQ(messages->msgList[1].rootObj->name, "TextMessage2");
    EXPECT_EQ(messages->msgList[5].rootObj->name, "TextMessage6");
    for (int i = 0; i < 6; i++) {
        EXPECT_TRUE(messages->msgList[static_cast<std::size_t>(i)].rootObj->activeSelf());
        EXPECT_EQ(messages->msgList[static_cast<std::size_t>(i)].label->text, "m" + std::to_string(i + 1));
    }
    // Longer than the 3.5 s after which the timeline test finds a message gone.
    Seconds(4);
    for (const UIMessage::Item& item : messages->msgList) EXPECT_FALSE(item.rootObj->activeSelf());
    Vorn::PopupMessage("again");
    EXPECT_EQ(messages->msgList.size(), 6u) << "a free item is reused";
}

TEST_F(UIMessageTest, ADisabledListIgnoresMessages) {
    UIMessage* messages = MakeMessages();
    messages->SetEnabled(false);
    Vorn::PopupMessage("unseen");
    for (const UIMessage::Item& item : messages->msgList) EXPECT_FALSE(item.rootObj->activeSelf());
}

}  // namespace
}  // namespace td::testing_interface
