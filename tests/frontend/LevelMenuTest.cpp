/*
 * Builds small menus in code instead of loading a scene, and checks how a page carousel and a
 * level list react to the player. The carousel tests wire pages, indicator dots and a slider
 * together, run a frame so that the page positions exist, then move the carousel by a held drag or
 * a page button and read the result back from the slider. The level list tests fill in the menu's
 * buttons, previews and output widgets, then call its hover, exit and press handlers. The builder
 * has to run before Frames, since the start-up results checked here appear in that first frame.
 */
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/Demo_Menu.h"
#include "frontend/swipe.h"
#include "interface/ScreenFixture.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::World;

// Each test builds its own carousel, because the number of pages decides where the snap positions
// lie.
class LevelMenuTest : public ScreenFixture {
  protected:
    // A carousel of `pages` pages with one indicator each and a scrollbar.
    swipe* MakeCarousel(int pages) {
        GameObject* bar = World::CreateGameObject("Scrollbar");
        bar->AddComponent<engine::RectTransform>();
        slider = bar->AddComponent<engine::Slider>();
        GameObject* dots = World::CreateGameObject("Indicators");
        GameObject* row = World::CreateGameObject("Pages");
        for (int i = 0; i < pages; ++i) {
            World::CreateGameObject("Page" + std::to_string(i))
                ->transform()
                ->SetParent(row->transform(), false);
            GameObject* dot = World::CreateGameObject("Dot" + std::to_string(i));
            dot->AddComponent<engine::Image>();
            dot->transform()->SetParent(dots->transform(), false);
        }
        // The references are assigned after AddComponent, so they must all be set before the first
        // frame uses them. Entry 0 of colors is for the dots of the other pages, entry 1 for the
        // current page's dot.
        auto* carousel = row->AddComponent<swipe>();
        carousel->scrollbar = bar;
        carousel->imageContent = dots;
        carousel->colors = {glm::vec4(0.5f), glm::vec4(1, 0.8f, 0.2f, 1)};
        return carousel;
    }
    // Set by MakeCarousel and null until then. Tests move the carousel through it and read its
    // resting place from it.
    engine::Slider* slider = nullptr;
};

TEST_F(LevelMenuTest, CarouselSnapsToTheNearestPageAndGrowsIt) {
    swipe* carousel = MakeCarousel(5);
    Frames(1);
    // Positions are spread evenly from 0 to 1, so page i of n sits at i / (n - 1): with 5 pages,
    // page 2 is at 2 / 4 = 0.5.
    EXPECT_EQ(carousel->pos, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

    // The player drags the bar to 0.6 and lets go: the carousel glides to the middle page.
    engine::ScriptedInput script;
    // The button goes down at script frame 0 and up at frame 3, so the checks made after three
    // frames still see it held.
    script.At(0, engine::InputEvent::ButtonDown(0)).At(3, engine::InputEvent::ButtonUp(0));
    engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(script));
    slider->SetValue(0.6f);
    Frames(3);
    EXPECT_FLOAT_EQ(carousel->scroll_pos, 0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f) << "no snapping while held";
    // Released at 0.6, the bar is 0.1 from page 2 at 0.5 and 0.15 from page 3 at 0.75, so page 2
    // wins. The glide is gradual, hence the many frames and the tolerance in the checks.
    Frames(120);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-3f);
    EXPECT_EQ(carousel->CurrentPage(), 2);
    engine::Transform* pages = carousel->transform();
    EXPECT_NEAR(pages->GetChild(2)->localScale.x, 2.5f, 1e-3f);
    EXPECT_NEAR(pages->GetChild(0)->localScale.x, 0.8f, 1e-3f);
    EXPECT_EQ(
        carousel->imageContent->transform()->GetChild(2)->gameObject()->GetComponent<engine::Image>()->color,
        carousel->colors[1]);
    EXPECT_EQ(
        carousel->imageContent->transform()->GetChild(4)->gameObject()->GetComponent<engine::Image>()->color,
        carousel->colors[0]);
    engine::Input::SetBackend(nullptr);
}

TEST_F(LevelMenuTest, APageButtonScrollsTheCarouselToItsPage) {
    swipe* carousel = MakeCarousel(4);
    GameObject* buttons = World::CreateGameObject("PageButtons");
    std::vector<engine::Button*> pageButtons;
    for (int i = 0; i < 4; ++i) {
        GameObject* b = World::CreateGameObject(std::to_string(i + 1));
        b->transform()->SetParent(buttons->transform(), false);
        pageButtons.push_back(b->AddComponent<engine::Button>());
    }
    // This frame lays out the four pages at 0, 1/3, 2/3 and 1 before a button asks for one of
    // them.
    Frames(1);
    // The handler is called directly and no frame runs before the next two checks, so they see the
    // request as recorded, before any scrolling. The button named "4" gives the zero-based page 3.
    carousel->WhichBtnClicked(pageButtons[3]);
    EXPECT_EQ(carousel->btnNumber, 3);
    EXPECT_TRUE(carousel->runIt);
    Frames(120);
    EXPECT_NEAR(slider->value(), 1.0f, 1e-3f);
    EXPECT_EQ(carousel->CurrentPage(), 3);
    EXPECT_FALSE(carousel->runIt) << "the button-triggered scroll ends after a second";
}

class DemoMenuTest : public ScreenFixture {
  protected:
    // The two counts are independent so that a test can have more buttons than levels, or fewer
    // previews than levels. The event system and canvas are there for the test that presses a
    // button through ClickOn.
    Demo_Menu* MakeMenu(int buttons, int previews) {
        World::CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = World::CreateGameObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        GameObject* obj = World::CreateGameObject("DemoMenu");
        auto* menu = obj->AddComponent<Demo_Menu>();
        for (int i = 0; i < buttons; ++i) {
            GameObject* b = World::CreateGameObject("Level" + std::to_string(i));
            b->transform()->SetParent(canvas->transform(), false);
            // Buttons stand 60 units apart, button 0 at height 0 and button 5 at 300, which gives
            // each its own place to be clicked.
            b->AddComponent<engine::RectTransform>()->SetAnchoredPosition(
                {0.0f, 60.0f * static_cast<float>(i)});
            b->AddComponent<engine::Image>();
            b->AddComponent<engine::Button>();
            UIButton item;
            item.rootObj = b;
            menu->buttonList.push_back(item);
        }
        for (int i = 0; i < previews; ++i) menu->previewImgList.push_back("preview" + std::to_string(i));
        GameObject* tip = World::CreateGameObject("Tooltip");
        menu->lbTooltip = tip->AddComponent<engine::Text>();
        GameObject* img = World::CreateGameObject("Preview");
        menu->imgPreview = img->AddComponent<engine::Image>();
        return menu;
    }
};

TEST_F(DemoMenuTest, HoverShowsTheLevelAndPressLoadsIt) {
    // The level list comes from this data folder, so the root must be set before the menu's first
    // frame.
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/menus");
    Demo_Menu* menu = MakeMenu(6, 3);
    Frames(1);
    // A fatal check, because the code below indexes entries 0 to 3.
    ASSERT_EQ(menu->levelInfoList.size(), 4u);
    const std::vector<std::string> scenes = {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath",
                                             "Demo_Platform"};
    for (std::size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(menu->levelInfoList[i].lvlName, scenes[i]);
    EXPECT_EQ(menu->levelInfoList[0].lvlDesp, "A simple level with 3 linear paths");
    EXPECT_EQ(menu->levelInfoList[2].lvlDesp,
              "A level with branching path, each travel through island(s) of buildable grid.\n"
              "The creep will choose the shortest route to their destination\n"
              "This level uses procedural generation for the incoming creep");
    EXPECT_FALSE(menu->imgPreview->gameObject()->activeSelf()) << "cleared at start";

    struct Case {
        int button;
        std::string text;
        bool preview;
        std::string sprite;
    };
    // The data has four levels and the menu three previews and six buttons: button 3 has a
    // description but is past the last preview, index 2, and button 5 is past the last level,
    // index 3.
    const std::vector<Case> cases = {
        {0, menu->levelInfoList[0].lvlDesp, true, "preview0"},
        {3, menu->levelInfoList[3].lvlDesp, false, ""},  // no fourth preview
        {5, "", false, ""},                              // more buttons than levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Clears what the previous case left. In the first case it also runs the exit handler with
        // nothing hovered.
        menu->OnExitButton();
        menu->OnHoverButton(c.button);
        EXPECT_EQ(menu->lbTooltip->text, c.text);
        EXPECT_EQ(menu->imgPreview->gameObject()->activeSelf(), c.preview);
        if (c.preview) {
            EXPECT_EQ(menu->imgPreview->sprite, c.sprite);
        }
        menu->OnExitButton();
        EXPECT_EQ(menu->lbTooltip->text, "");
        EXPECT_FALSE(menu->imgPreview->gameObject()->activeSelf());
    }
    EXPECT_FALSE(menu->OnButton(5)) << "no level for an extra button";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "");
    // A click at the button's place on the canvas, unlike the direct handler calls above, so the
    // wiring from button to menu is tested too.
    ClickOn(menu->buttonList[0].rootObj.get());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Demo_Linear");
}

}  // namespace
}  // namespace td::test
