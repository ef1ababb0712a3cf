/*
 * Lays out canvases, images, texts and buttons, ticks the engine and reads what the scene renderer
 * passed to a recording device, so no window is needed. The attached renderer draws during each
 * Engine::Tick, after which OverlayFor picks items out of the recorded frame. The second test goes
 * the other way, from a scripted pointer position back to the button under it. World, screen,
 * input and log are global, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontTextMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/view/SceneRenderer.h"

namespace td::engine {
namespace {

using Overlay = RecordingRenderDevice::OverlayItem;

// The interface as the scene renderer hands it to a device, with real font metrics, as in the
// game window.
class SceneInterfaceTest : public ::testing::Test {
  protected:
    // The font is loaded once for the whole suite. release() hands its ownership to the static
    // pointer, which TearDownTestSuite deletes.
    static void SetUpTestSuite() {
        std::string error;
        font_ = Font::LoadDefault(32.0f, error).release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        // Has to come first, as it also turns the log's quiet mode off again. The metrics are set
        // before any text is laid out, and Attach makes the later ticks draw.
        Reset();
        Log::SetQuiet(true);  // these scenes are interface only: no camera, as the log would say
        Screen::SetResolution(1280, 720);
        metrics_ = std::make_unique<FontTextMetrics>(*font_);
        TextMetrics::SetCurrent(metrics_.get());
        scene_ = std::make_unique<SceneRenderer>(device_, font_);
        scene_->Attach();
    }
    void TearDown() override {
        // The renderer goes before the engine state is reset and while its device still exists.
        scene_.reset();
        Reset();
    }
    static void Reset() {
        Engine::ResetAll();
        Screen::Reset();
        Input::Reset();
        Log::Clear();
        Log::SetQuiet(false);
    }

    static Canvas* MakeCanvas(float referenceWidth) {
        GameObject* object = World::CreateGameObject("Canvas");
        object->AddComponent<RectTransform>();
        auto* canvas = object->AddComponent<Canvas>();
        // The height follows from a 16:9 shape: a width of 640 gives 360, so a screen of 1280 by
        // 720 doubles both.
        canvas->referenceResolution = {referenceWidth, referenceWidth * 9.0f / 16.0f};
        return canvas;
    }
    // The parent may be a canvas or another rectangle. Position and size are in canvas units, not
    // pixels, and relative to the parent because SetParent is told not to keep the world
    // placement.
    static RectTransform* MakeRect(Component* parent, const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // Counts down only on items of the wanted kind, so nth 1 gives the second one, and null means
    // there are too few. The pointer leads into the recorded frame, so use it before the next
    // tick.
    const Overlay* OverlayFor(Overlay::Kind kind, int nth = 0) const {
        for (const Overlay& item : device_.frame().overlay)
            if (item.kind == kind && nth-- == 0) return &item;
        return nullptr;
    }

    static inline Font* font_ = nullptr;
    std::unique_ptr<FontTextMetrics> metrics_;
    // Declared before scene_, so it is destroyed after the renderer that draws to it.
    RecordingRenderDevice device_;
    std::unique_ptr<SceneRenderer> scene_;
};

TEST_F(SceneInterfaceTest, ImagesAndTextsAreDrawnWhereTheyAreLaidOut) {
    Canvas* canvas = MakeCanvas(640.0f);  // twice as large on a 1280 wide screen
    RectTransform* panel = MakeRect(canvas, "Panel", {-100, 50}, {120, 40});
    auto* image = panel->gameObject()->AddComponent<Image>();
    image->sprite = "ring";
    image->color = {0.2f, 0.4f, 0.6f, 1};
    RectTransform* cooldown = MakeRect(canvas, "Cooldown", {100, 50}, {40, 40});
    auto* radial = cooldown->gameObject()->AddComponent<Image>();
    radial->imageType = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillAmount = 0.25f;
    RectTransform* label = MakeRect(canvas, "Label", {0, -80}, {300, 40});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Gold <color=#ffcc00ff>150</color>";
    text->fontSize = 20;
    text->horizontalOverflow = Text::HorizontalOverflow::Overflow;

    Engine::Tick(0.02);
    ASSERT_EQ(device_.frame().overlay.size(), 3u);
    const Overlay* rect = OverlayFor(Overlay::Kind::Rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->rect.min, panel->GetScreenRect().min);
    EXPECT_EQ(rect->rect.max, panel->GetScreenRect().max);
    // The panel's 120 by 40 units at a canvas scale of 2.
    EXPECT_EQ(rect->rect.Size(), glm::vec2(240, 80));
    EXPECT_EQ(rect->color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(device_.Texture(rect->texture)->pixels, TextureLibrary::Find("ring")->image.pixels);

    // A quarter of a radial fill: the centre and the swept edge, as the draw list shapes it.
    const Overlay* fan = OverlayFor(Overlay::Kind::Polygon);
    ASSERT_NE(fan, nullptr);
    const UiDrawList list = UiDrawList::Build();
    // Nothing has moved since the tick, so a draw list built now must shape the same polygon as
    // the one that was drawn.
    EXPECT_EQ(fan->polygon, list.Find(cooldown->gameObject())->FillPolygon());

    // The text is as wide as the font says the string without its tags is, at the canvas'
    // scale, and it carries the tag's colour on its digits.
    const Overlay* glyphs = OverlayFor(Overlay::Kind::Text);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_FLOAT_EQ(glyphs->layout.size.x, font_->MeasureText("Gold 150", 40.0f).x);
    // "Gold 150" has eight characters, but the space yields no quad.
    EXPECT_EQ(glyphs->layout.quads.size(), 7u);
    EXPECT_EQ(glyphs->layout.quads.back().color, glm::vec4(1.0f, 0.8f, 0.0f, 1.0f));
    EXPECT_EQ(glyphs->anchor, list.Find(label->gameObject())->anchor);

    // Interface quads come after the scene and are batched by texture: the ring, the plain fan,
    // then the font atlas.
    EXPECT_EQ(device_.LastFrameStats().drawCalls, 3);
}

TEST_F(SceneInterfaceTest, AScriptedClickOnAButtonsScreenPositionPressesIt) {
    World::CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = MakeCanvas(1280.0f);
    RectTransform* buttonRect = MakeRect(canvas, "Build", {200, -150}, {160, 60});
    buttonRect->gameObject()->AddComponent<Image>();
    auto* button = buttonRect->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // The button's rectangle is read before the first tick, so the layout has to be brought up to
    // date by hand.
    Canvas::ForceUpdateCanvases();

    const ScreenRect onScreen = buttonRect->GetScreenRect();
    const glm::vec2 centre = (onScreen.min + onScreen.max) * 0.5f;
    const glm::vec2 outside = onScreen.max + glm::vec2(5.0f);
    struct Case {
        const char* name;
        glm::vec2 at;
        bool interactable;
        int clicks;
        bool overUi;
    };
    // A locked button still covers what lies behind it: it takes no click, yet the pointer counts
    // as being over the interface.
    for (const Case& c :
         {Case{"on the button", centre, true, 1, true}, Case{"just outside it", outside, true, 0, false},
          Case{"on a locked button", centre, false, 0, true}}) {
        clicks = 0;
        button->interactable = c.interactable;
        ScriptedInput script;
        script.Click(1, c.at, 0, 2);
        // Each case gets a backend of its own with a copy of the script, so the script starts
        // afresh with the case.
        Input::SetBackend(std::make_unique<ScriptedInput>(script));
        bool sawPointerOverUi = false;
        // Six frames let the click play out and also show that one click is not counted again in
        // later frames.
        for (int frame = 0; frame < 6; ++frame) {
            Engine::Tick(0.02);
            // From frame 1 on the pointer is where the script put it.
            if (frame >= 1) sawPointerOverUi = sawPointerOverUi || EventSystem::IsPointerOverUI();
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(sawPointerOverUi, c.overUi) << c.name;
        Input::SetBackend(nullptr);
    }
}

}  // namespace
}  // namespace td::engine
