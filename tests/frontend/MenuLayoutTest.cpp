/*
 * Loads the shipped menu scenes at several screen sizes and checks the resulting rectangles: named
 * parts must lie on the screen without overlapping, text must stay large enough to read, and
 * pictures must keep their shape. Each test loops over the screen sizes; Load sets the resolution
 * and runs frames, RectOf measures in screen pixels, and ExpectApartAndOnScreen compares the parts
 * in pairs. The loops then click something, which shows that a button answers at the place where
 * it was measured. Every pass loads its scene anew, so objects are looked up again after each
 * Load.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/Transform.h"
#include "frontend/Demo_Menu.h"
#include "frontend/LevelPreview.h"
#include "frontend/MenuLayout.h"
#include "frontend/swipe.h"
#include "interface/ScreenFixture.h"
#include "perks/LevelCheck.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::ScreenRect;

struct ScreenSize {
    int width, height;
    const char* name;
};
// The menus' reference size, a laptop, a phone held upright and on its side, the same phone in
// device pixels (a browser at pixel ratio 3), and a wide monitor.
const ScreenSize kScreens[] = {{1366, 768, "reference"},
                               {1280, 720, "desktop"},
                               {390, 844, "phone upright"},
                               {844, 390, "phone on its side"},
                               {1170, 2532, "phone upright at 3x"},
                               {2532, 1170, "phone on its side at 3x"},
                               {2560, 1080, "wide monitor"}};

// Rectangles overlap when they do so on both axes by more than the tolerance. If a ends at x = 100
// and b starts at 99.6, then 99.6 + 0.5 is not below 100 and they count as apart; with b starting
// at 99 they overlap in x.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    constexpr float kTouching = 0.5f;  // pixels: rectangles that share an edge are apart
    return a.min.x + kTouching < b.max.x && b.min.x + kTouching < a.max.x && a.min.y + kTouching < b.max.y &&
           b.min.y + kTouching < a.max.y;
}

// One pixel of slack on each side absorbs rounding: a left edge at -0.8 still counts as inside a
// screen that starts at 0.
bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    constexpr float kSlack = 1.0f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// Used in failure messages, so that a failed layout check shows the rectangle's corners.
std::string Describe(const ScreenRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) +
           ", " + std::to_string(r.max.y) + ")";
}

// The shipped menu scenes laid out on each kind of screen, read from their rectangles after a frame.
class MenuLayoutTest : public ScreenFixture {
  protected:
    void Load(const char* scene, const ScreenSize& screen) {
        // The resolution is set before the scene loads, so the scene is laid out for this size
        // from its first frame.
        engine::Screen::SetResolution(screen.width, screen.height);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        Frames(2);
        // Any log entry fails the test, whatever it says. The log is not cleared before loading,
        // so a message from the steps since the previous Load is reported here too, under the new
        // scene's name.
        for (const auto& entry : engine::Log::Entries()) ADD_FAILURE() << scene << " logged: " << entry.text;
        engine::Log::Clear();
    }
    // Searches direct children of the canvas, including inactive ones. A missing name is recorded
    // as a failure before null goes back to the caller.
    static GameObject* CanvasChild(const std::string& name) {
        engine::Transform* canvas = Find("Canvas")->transform();
        for (int i = 0; i < canvas->childCount(); ++i)
            if (canvas->GetChild(i)->gameObject()->name == name) return canvas->GetChild(i)->gameObject();
        ADD_FAILURE() << "no " << name << " on the canvas";
        return nullptr;
    }
    static ScreenRect RectOf(GameObject* obj) {
        // Layout is brought up to date first, so the rectangle reflects changes made since the
        // last frame.
        engine::Canvas::ForceUpdateCanvases();
        return obj->GetComponent<engine::RectTransform>()->GetScreenRect();
    }
    // Turns font sizes in canvas units into pixels on the screen: at a factor of 0.5, a font size
    // of 22 shows as 11 pixels.
    static float PixelsPerUnit() { return Find("Canvas")->GetComponent<engine::Canvas>()->ScaleFactor(); }
    // Moves the pointer to the middle of the object and leaves it there: a rectangle from (100,
    // 200) to (300, 260) is pointed at in (200, 230). The scripted input stays installed
    // afterwards, so the caller has to remove it when the hover should end.
    static void PointAt(GameObject* obj) {
        const ScreenRect r = RectOf(obj);
        const glm::vec2 centre = (r.min + r.max) * 0.5f;
        auto script = engine::ScriptedInput::FromJson(
            {{"events", {{{"frame", 0}, {"type", "pointerMove"}, {"position", {centre.x, centre.y}}}}}});
        ASSERT_TRUE(script);
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(*script));
        Frames(2);
    }
    // No two of the named rectangles overlap and each is on the screen.
    static void ExpectApartAndOnScreen(const std::vector<std::pair<std::string, ScreenRect>>& rects,
                                       const ScreenSize& screen) {
        const ScreenRect whole{{0.0f, 0.0f},
                               {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(Inside(rects[i].second, whole)) << rects[i].first << " " << Describe(rects[i].second);
            // Starting at i + 1 compares each pair once and never a rectangle with itself; ten
            // rectangles make 45 pairs. These checks are not fatal, so one run reports all the
            // clashes on a screen.
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
                    << rects[i].first << " " << Describe(rects[i].second) << " overlaps " << rects[j].first
                    << " " << Describe(rects[j].second);
        }
    }
};

TEST_F(MenuLayoutTest, MainKeepsItsButtonsStarsAndPerksApartAndReadableOnEveryScreen) {
    for (const ScreenSize& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Load("Main", screen);
        std::vector<std::pair<std::string, ScreenRect>> rects;
        // These names must match direct children of the canvas in the scene; a new part of the
        // menu is checked once its name is added here.
        for (const char* name : {"Title", "Subtitle", "Stars", "ButtonPlay", "ButtonContinue", "ButtonHelp",
                                 "UIPerkScreen", "MusicSwitch", "SoundSwitch", "QualitySwitch"})
            rects.emplace_back(name, RectOf(CanvasChild(name)));
        ExpectApartAndOnScreen(rects, screen);
        const auto* label =
            CanvasChild("ButtonPlay")->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
        // The smallest size accepted for the label, measured in real pixels because the canvas
        // scale differs between screens.
        EXPECT_GE(label->fontSize * PixelsPerUnit(), 11.0f);
        ClickOn(CanvasChild("ButtonPlay"));
        Frames(40);  // the fade out and in, done before the next screen size
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelect")
            << "the buttons answer where they are";
    }
}

TEST_F(MenuLayoutTest, TheLevelListKeepsLevelsPreviewAndDescriptionApartAndReadableOnEveryScreen) {
    for (const ScreenSize& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Load("Demo_Menu", screen);
        // The level with the longest description, hovered as the player would.
        PointAt(CanvasChild("Level3"));
        GameObject* preview = CanvasChild("Preview");
        // Fatal, because the sprite and the picture's shape mean nothing while the preview is
        // hidden.
        ASSERT_TRUE(preview->activeSelf()) << "hovering shows the preview";
        const std::string sprite = preview->GetComponent<engine::Image>()->sprite;
        EXPECT_EQ(sprite, "preview_Demo_BranchingPath");
        const engine::TextureLibrary::Entry* picture = engine::TextureLibrary::Find(sprite);
        ASSERT_NE(picture, nullptr) << "painted when first hovered";
        // The stored picture is compared with a freshly painted one, so painting the same level
        // twice has to give identical pixels.
        EXPECT_EQ(picture->image.pixels, LevelPreview::Paint("Demo_BranchingPath").pixels);

        std::vector<std::pair<std::string, ScreenRect>> rects;
        for (const char* name :
             {"Title", "LevelsHeading", "Level1", "Level2", "Level3", "Level4", "Back", "Preview", "Tooltip"})
            rects.emplace_back(name, RectOf(CanvasChild(name)));
        ExpectApartAndOnScreen(rects, screen);

        // Measured on the screen, after scaling. The cast makes the expected width to height ratio
        // a float division.
        const glm::vec2 shown = RectOf(preview).Size();
        EXPECT_NEAR(shown.x / shown.y, static_cast<float>(LevelPreview::kWidth) / LevelPreview::kHeight,
                    0.02f)
            << "the picture is not stretched";
        const auto* tooltip = CanvasChild("Tooltip")->GetComponent<engine::Text>();
        EXPECT_FALSE(tooltip->text.empty());
        // Both heights are in the text's own units, so no pixel factor is applied. The longest
        // description was chosen because it is the likeliest to overflow.
        EXPECT_LE(tooltip->preferredHeight(), tooltip->GetComponent<engine::RectTransform>()->rect().height())
            << "the whole description fits its box";
        // Readable: the level names at 11 pixels or more, the description at 10 or more.
        const auto* label =
            CanvasChild("Level1")->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
        EXPECT_GE(label->fontSize * PixelsPerUnit(), 11.0f);
        EXPECT_GE(tooltip->fontSize * PixelsPerUnit(), 10.0f);

        // Ends the hover left by PointAt before the click brings its own pointer position.
        engine::Input::SetBackend(nullptr);
        ClickOn(CanvasChild("Back"));
        // Main is expected as soon as the click is done, with no frames to wait as after the Play
        // button, which fades.
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Main") << "the buttons answer where they are";
    }
}

TEST_F(MenuLayoutTest, LevelSelectShowsEachLevelsPictureUndistortedAndDimsTheLockedOnes) {
    for (const ScreenSize& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Load("LevelSelect", screen);
        Frames(60);  // the carousel settles on the first page
        auto* carousel = CanvasChild("Pages")->GetComponent<swipe>();
        // Taken after the carousel has settled, so the page is measured at its full, grown size.
        const ScreenRect pageShown = RectOf(carousel->transform()->GetChild(0)->gameObject());

        // The current page is the one page in the overlap check; its neighbours and the frame
        // around the pages are left out.
        std::vector<std::pair<std::string, ScreenRect>> rects = {{"current page", pageShown}};
        for (const char* name : {"Title", "Back", "Indicators", "PageButtons", "Scrollbar"})
            rects.emplace_back(name, RectOf(CanvasChild(name)));
        ExpectApartAndOnScreen(rects, screen);

        // Listed in page order: entry i is the level whose picture page i has to show.
        const std::vector<std::string> scenes = {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath",
                                                 "Demo_Platform"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(scenes[static_cast<std::size_t>(i)]);
            GameObject* page = carousel->transform()->GetChild(i)->gameObject();
            GameObject* card = page->transform()->GetChild(0)->gameObject();
            GameObject* preview = nullptr;
            GameObject* lockedLook = nullptr;
            // Parts are found by name because the pages differ: the first one may lack the locked
            // look, so that pointer is checked further down, for the other pages.
            for (int k = 0; k < card->transform()->childCount(); ++k) {
                GameObject* part = card->transform()->GetChild(k)->gameObject();
                if (part->name == "Preview") preview = part;
                if (part->name == "LockedBackground") lockedLook = part;
            }
            ASSERT_NE(preview, nullptr);
            EXPECT_TRUE(preview->activeInHierarchy()) << "locked or not, the level's picture shows";
            EXPECT_EQ(preview->GetComponent<engine::Image>()->sprite,
                      LevelPreview::PreviewName(scenes[static_cast<std::size_t>(i)]));
            ASSERT_NE(engine::TextureLibrary::Find(preview->GetComponent<engine::Image>()->sprite), nullptr);
            const ScreenRect shown = RectOf(preview);
            // The current page is scaled up and the others down. A scale that differs between
            // width and height would change this ratio.
            EXPECT_NEAR(shown.Size().x / shown.Size().y,
                        static_cast<float>(LevelPreview::kWidth) / LevelPreview::kHeight, 0.03f)
                << "the picture keeps its shape on a " << (i == 0 ? "widened" : "shrunk") << " page";
            // Both rectangles include the page's scale, so this holds for grown and shrunk pages
            // alike.
            EXPECT_TRUE(Inside(shown, RectOf(page))) << "the picture stays on its page";

            auto* check = page->GetComponent<LevelCheck>();
            // The first level is open without a lock check, so the lock checks below do not apply
            // to it.
            if (i == 0) {
                EXPECT_EQ(check, nullptr);
                continue;
            }
            ASSERT_NE(lockedLook, nullptr);
            EXPECT_TRUE(check->IsLocked()) << "a fresh install";
            EXPECT_TRUE(lockedLook->activeSelf());
            EXPECT_TRUE(Inside(shown, RectOf(lockedLook))) << "the dim cover lies over the whole picture";
            // The fourth component is the opacity: at 0.6, for example, the cover hides most of
            // the picture but lets 40 percent through.
            const glm::vec4 dim = lockedLook->GetComponent<engine::Image>()->color;
            EXPECT_GT(dim.w, 0.4f);
            EXPECT_LT(dim.w, 0.9f) << "dimmed, not hidden";
        }
        // The current page's name and number are readable.
        GameObject* card =
            carousel->transform()->GetChild(0)->gameObject()->transform()->GetChild(0)->gameObject();
        const auto* name = card->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, "Linear");
        // Interface objects' world scale is screen pixels per own unit.
        EXPECT_GE(name->fontSize * card->transform()->lossyScale().y, 11.0f);

        // The page buttons answer where they are shown and bring their page to the middle.
        GameObject* third = CanvasChild("PageButtons")->transform()->GetChild(2)->gameObject();
        // Remembered before the click, to be compared once the pages have moved.
        const ScreenRect frame = RectOf(carousel->gameObject());
        ClickOn(third);
        // At 0.02 s a frame this is 1.8 s, longer than the one second that a scroll started by a
        // button lasts.
        Frames(90);
        EXPECT_EQ(carousel->CurrentPage(), 2);
        const ScreenRect middle = RectOf(carousel->transform()->GetChild(2)->gameObject());
        // On the 1366 pixel screen the page's centre has to end between 681 and 685.
        EXPECT_NEAR((middle.min.x + middle.max.x) / 2, screen.width / 2.0f, 2.0f);
        const ScreenRect frameAfter = RectOf(carousel->gameObject());
        EXPECT_NEAR(frameAfter.min.x, frame.min.x, 0.5f) << "the pages slide inside a frame that stays put";
        EXPECT_NEAR(frameAfter.max.x, frame.max.x, 0.5f);
    }
}

}  // namespace
}  // namespace td::test
