/*
 * Draws small scenes through the real desktop runtime in a hidden window and checks the pixels
 * read back against what the engine computes on its own: projected points, ray hits, layout
 * rectangles, text widths and draw counts. One runtime is opened for the whole suite and shared by
 * the tests, while the world is wiped for each test and again for each case inside a test. A wipe
 * also unhooks the renderer, so it has to be followed by a reinstall before the next frame. A test
 * then builds its objects, runs frames of fixed length, and samples the screenshot at points the
 * camera or the interface reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/DesktopRuntime.h"
#include "engine/platform/png/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GraphicsQuality.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/view/SceneRenderer.h"
#include "window/TestRuntime.h"
#include "window/XvfbDisplay.h"

namespace td::engine {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// A fixed step, so the result does not depend on how fast the machine runs.
constexpr double kFrame = 1.0 / 60.0;

// This has to be a macro: GTEST_SKIP returns from the function it is written in, so inside a
// helper it would leave only the helper and SetUp would carry on.
#define SKIP_WITHOUT_DISPLAY()                                                                            \
    if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {                                         \
        std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str()); \
        GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();                                    \
    }

::testing::AssertionResult PixelNear(const TextureData& image, glm::vec2 at, glm::vec3 expected,
                                     float tolerance = 0.03f) {
    // Coordinates are cut to whole pixels, so 320.7 reads column 320, and alpha is dropped.
    const glm::vec3 actual(image.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)));
    // Each channel must be within the tolerance by itself; 0.03 is between seven and eight steps
    // of an 8-bit channel.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << at.x << ", " << at.y << ") is (" << actual.x << ", " << actual.y << ", "
           << actual.z << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The whole desktop stack on a hidden window: the scene renderer draws every Engine::Tick.
// Input comes from scripts here, not from the window.
class SceneWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Without a display the runtime stays null and the error empty; SetUp then skips before
        // anything uses the pointer.
        if (!td::testing::XvfbDisplay::UnavailableReason().empty()) return;
        const DesktopRuntimeOptions options = td::testing::TestRuntimeOptions(kWidth, kHeight);
        std::string error;
        // release() hands ownership to the static pointer, which TearDownTestSuite deletes. A
        // failed open is only recorded here and is reported by SetUp in each test.
        runtime_ = DesktopRuntime::Open(options, error).release();
        if (!runtime_) setUpError_ = error;
    }
    static void TearDownTestSuite() {
        // Deleting a null pointer does nothing, so this also holds when no window was opened.
        delete runtime_;
        runtime_ = nullptr;
        Engine::ResetAll();
    }
    void SetUp() override {
        // The order matters: the skip and the error check both leave SetUp before FreshScene uses
        // runtime_, and a skip or fatal failure here keeps the test body from running.
        SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE(setUpError_.empty()) << setUpError_;
        FreshScene();
    }
    void TearDown() override { Engine::ResetAll(); }

    // Engine::ResetAll drops the scene renderer's hook and the text metrics: put them back.
    static void FreshScene() {
        Engine::ResetAll();
        runtime_->Reinstall();
    }

    // Advances the given number of frames but takes one picture, after the last, so a caller sees
    // the final state only.
    static TextureData Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Frame(kFrame);
        return runtime_->Screenshot();
    }

    static Camera* MakeCamera(glm::vec3 position, glm::vec3 euler) {
        GameObject* object = World::CreateGameObject("Camera");
        object->transform()->localPosition = position;
        object->transform()->localRotation = Euler(euler);
        auto* camera = object->AddComponent<Camera>();
        // A plain clear gives empty parts of the picture a known colour, which the picking test
        // compares against. Callers may change the flags or colour before the first frame.
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.05f, 0.05f, 0.1f, 1};
        return camera;
    }

    static void Save(const TextureData& image, const std::string& name) {
        std::string error;
        // A picture that cannot be written fails the test but does not stop it, so the checks that
        // follow still run.
        EXPECT_TRUE(SavePng(std::string(TD_BINARY_DIR) + "/" + name, image, error)) << error;
    }

    static inline DesktopRuntime* runtime_ = nullptr;
    static inline std::string setUpError_;
};

// Goes round in a circle for each camera: the box centre is projected to a pixel, a ray is cast
// back through that pixel, and the picture is read there. Projection, physics and drawing have to
// agree for a case to pass.
TEST_F(SceneWindowTest, ClickingWhereAnObjectIsDrawnPicksIt) {
    struct Case {
        const char* name;
        glm::vec3 cameraPosition, cameraEuler;
        bool orthographic;
        glm::vec3 boxPosition, boxEuler, boxScale;
    };
    const Case cases[] = {
        {"tower-defence view", {0, 14, -12}, {50, 0, 0}, false, {2, 0.5f, 1}, {0, 30, 0}, {1.5f, 1, 1.5f}},
        {"turned and rolled", {-8, 6, -6}, {25, 50, 8}, false, {0, 1, 0}, {10, 0, 20}, {1, 2, 1}},
        {"straight down", {0, 20, 0}, {90, 0, 0}, false, {-3, 0, 2}, {0, 45, 0}, {2, 1, 1}},
        {"orthographic", {5, 10, -10}, {40, -20, 0}, true, {1, 0, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    const glm::vec3 boxColor{0.9f, 0.55f, 0.1f};
    for (const Case& c : cases) {
        // SetUp has already cleared the scene for the first case; the later ones need this, or the
        // earlier box and camera would still be there.
        FreshScene();
        Camera* camera = MakeCamera(c.cameraPosition, c.cameraEuler);
        camera->orthographic = c.orthographic;
        camera->orthographicSize = 6.0f;
        GameObject* box = World::CreateGameObject("Box");
        // The same bit is set in the mask of the ray below, so the ray is limited to the box's
        // layer.
        box->layer = 12;
        box->transform()->localPosition = c.boxPosition;
        box->transform()->localRotation = Euler(c.boxEuler);
        box->transform()->localScale = c.boxScale;
        box->AddComponent<BoxCollider>();
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->color = glm::vec4(boxColor, 1.0f);
        // Without lighting the drawn colour is the set colour, so one expected value fits every
        // angle.
        renderer->material.SetFloat("_Unlit", 1.0f);

        const TextureData image = Frame();
        // The picture must be as large as the window for screen points to be used directly as
        // pixel positions.
        ASSERT_EQ(glm::ivec2(image.width, image.height), glm::ivec2(kWidth, kHeight));
        const glm::vec3 centre = camera->WorldToScreenPoint(box->transform()->position());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(glm::vec2(centre)), Physics::kInfinity,
                                     LayerMask(1u << 12), &hit))
            << c.name;
        EXPECT_EQ(hit.gameObject(), box) << c.name;
        EXPECT_TRUE(PixelNear(image, centre, boxColor)) << c.name;

        // Well beside the box: background in the picture, and the ray misses.
        const glm::vec3 beside =
            camera->WorldToScreenPoint(box->transform()->position() + camera->transform()->right() * 4.0f);
        // The largest box has a half diagonal of about 1.22 units, so four units along the
        // camera's right is clear of it however it is turned.
        EXPECT_TRUE(PixelNear(image, beside, {0.05f, 0.05f, 0.1f})) << c.name;
        EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay(glm::vec2(beside)))) << c.name;
        if (&c == &cases[0]) Save(image, "scene-pick-test.png");
    }
}

// Walkers of four parts and turrets of two, a line, sprites and some interface.
void BuildCrowd(int walkers) {
    // The walker is a template and is not drawn itself; only its instances are. The exact instance
    // count in the test below depends on this.
    GameObject* walker = World::CreateTemplate("Walker");
    const auto part = [](GameObject* parent, PrimitiveMesh mesh, glm::vec3 position, glm::vec3 scale,
                         glm::vec4 color) {
        GameObject* object = World::CreateTemplate("Part");
        object->transform()->SetParent(parent->transform(), false);
        object->transform()->localPosition = position;
        object->transform()->localScale = scale;
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->color = color;
    };
    part(walker, PrimitiveMesh::Sphere, {0, 0.5f, 0}, glm::vec3(0.6f), {0.8f, 0.2f, 0.2f, 1});
    part(walker, PrimitiveMesh::Box, {0, 0.95f, 0.15f}, glm::vec3(0.3f), {0.2f, 0.2f, 0.2f, 1});
    part(walker, PrimitiveMesh::Cylinder, {-0.15f, 0.15f, 0}, {0.12f, 0.3f, 0.12f}, {0.3f, 0.3f, 0.3f, 1});
    part(walker, PrimitiveMesh::Cylinder, {0.15f, 0.15f, 0}, {0.12f, 0.3f, 0.12f}, {0.3f, 0.3f, 0.3f, 1});
    // Forty walkers to a row, 0.8 apart: number 41 stands at x = 0.8 - 16 = -15.2 and z = 0.8 - 10
    // = -9.2. A thousand fill 25 rows, the last at z = 9.2, still on the ground.
    for (int i = 0; i < walkers; ++i)
        Instantiate(walker, {(i % 40) * 0.8f - 16.0f, 0, (i / 40) * 0.8f - 10.0f}, Euler(0, i * 13.0f, 0));

    GameObject* ground = World::CreateGameObject("Ground");
    ground->transform()->localScale = {40, 1, 30};
    auto* plane = ground->AddComponent<MeshRenderer>();
    plane->mesh = PrimitiveMesh::Plane;
    plane->color = {0.3f, 0.5f, 0.3f, 1};
    plane->material.mainTexture = "grid";
    plane->material.SetMainTextureScale({40, 30});
    auto* route = World::CreateGameObject("Route")->AddComponent<LineRenderer>();
    route->positions = {{-10, 0.1f, -12}, {0, 0.1f, -12}, {10, 0.1f, 0}};
    route->SetWidth(0.8f);
    route->material.mainTexture = "chevron";
    // The order matters: the two rings are neighbours and go out as one run, so three sprites cost
    // two draw calls. With the circle between them the expected total would no longer fit.
    for (const char* sprite : {"ring", "ring", "circle"})
        World::CreateGameObject("Marker")->AddComponent<SpriteRenderer>()->sprite = sprite;

    GameObject* canvasObject = World::CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    // The reference size equals the window, so the interface is drawn at scale 1.
    canvasObject->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
    for (const char* name : {"Panel", "Label", "Icon"}) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(canvasObject->transform(), false);
        object->AddComponent<RectTransform>()->sizeDelta = {120, 30};
        if (std::string(name) == "Label") {
            object->AddComponent<Text>()->text = "Life 20";
        } else {
            object->AddComponent<Image>()->sprite = std::string(name) == "Icon" ? "rsc_gold" : "";
        }
    }
}

TEST_F(SceneWindowTest, DrawCallsStayFlatAsTheCrowdGrowsAndMatchTheHeadlessCount) {
    std::vector<int> drawCalls;
    for (int walkers : {10, 1000}) {
        FreshScene();
        MakeCamera({0, 18, -24}, {40, 0, 0})->clearFlags = CameraClearFlags::Skybox;
        BuildCrowd(walkers);
        const TextureData image = Frame();
        const FrameStats gl = runtime_->renderer().LastFrameStats();
        drawCalls.push_back(gl.drawCalls);
        // Four parts to a walker and one ground: 41 for ten walkers, 4001 for a thousand. The
        // line, sprites and interface are not in this number, and the shadow pass does not count a
        // mesh twice.
        EXPECT_EQ(gl.instances, 4 * walkers + 1) << walkers;
        if (walkers == 1000) Save(image, "scene-crowd-test.png");

        // The recording device, given the same frame and quality, counts what the GL renderer drew.
        RecordingRenderDevice recording;
        // Quality decides whether there is a shadow pass, so it has to match before the headless
        // render or the counts would differ.
        recording.SetQuality(runtime_->renderer().Quality());
        {
            // No tick runs between the two renders, so both see the same world. The inner block
            // ends the renderer's life before the counts are read and before the device it refers
            // to goes away.
            SceneRenderer headless(recording, runtime_->font());
            headless.Render({kWidth, kHeight});
        }
        const FrameStats counted = recording.LastFrameStats();
        EXPECT_EQ(counted.drawCalls, gl.drawCalls) << walkers;
        EXPECT_EQ(counted.instances, gl.instances) << walkers;
        EXPECT_EQ(counted.triangles, gl.triangles) << walkers;
        EXPECT_EQ(counted.shadowDrawCalls, gl.shadowDrawCalls) << walkers;
    }
    // A hundred times the walkers must not add a single call, since equal meshes are drawn
    // together.
    EXPECT_EQ(drawCalls[0], drawCalls[1]);
    // Shadow map: sphere, box, cylinder, plane; sky; sphere, box, cylinder, textured plane; the
    // line, two runs of sprites (ring, circle); the interface: plain panel, text, icon.
    EXPECT_TRUE(runtime_->renderer().Quality().shadows);
    // The sum is 4 for shadows, 1 for the sky, 4 for meshes, 1 for the line, 2 for sprites and 3
    // for the interface. A new kind of object in BuildCrowd changes it.
    EXPECT_EQ(drawCalls[1], 15);
}

TEST_F(SceneWindowTest, AScriptedClickOnADrawnButtonPressesItAndTextHasItsMeasuredWidth) {
    MakeCamera({0, 5, -10}, {20, 0, 0});
    World::CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = World::CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->referenceResolution = {kWidth / 2.0f, kHeight / 2.0f};  // scale 2
    // Anchored positions and sizes are in canvas units, so at scale 2 the 60 by 24 button covers
    // 120 by 48 pixels.
    const auto rect = [&](const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(canvasObject->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return rt;
    };
    RectTransform* buttonRect = rect("Build", {60, -40}, {60, 24});
    auto* image = buttonRect->gameObject()->AddComponent<Image>();
    image->color = {0.1f, 0.8f, 0.3f, 1};
    auto* button = buttonRect->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;  // keep the colour exact for the pixel check
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    RectTransform* labelRect = rect("Label", {-60, 40}, {140, 30});
    const std::string words = "Vorn 123";
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->text = words;
    label->fontSize = 16;
    label->color = {1, 1, 1, 1};
    // The text may run past its rectangle, so the ink measured below is that of the whole string.
    label->horizontalOverflow = Text::HorizontalOverflow::Overflow;

    // Taken before the click is scripted; the label's ink is later read from this same picture.
    const TextureData image0 = Frame();
    Save(image0, "scene-interface-test.png");
    const ScreenRect onScreen = buttonRect->GetScreenRect();
    const glm::vec2 centre = (onScreen.min + onScreen.max) * 0.5f;
    EXPECT_TRUE(PixelNear(image0, centre, {0.1f, 0.8f, 0.3f})) << "the button is drawn where it is laid out";

    ScriptedInput script;
    script.Click(1, centre, 0, 2);
    Input::SetBackend(std::make_unique<ScriptedInput>(script));
    // Six frames take the script through the press and the release; the count must then be exactly
    // one.
    Frame(6);
    EXPECT_EQ(clicks, 1);

    // White ink of the label spans the width the font measures for the string, at 2x.
    const ScreenRect labelOnScreen = labelRect->GetScreenRect();
    // The starting values are inside out, so a label with no ink leaves 640 and -1 and fails the
    // check that right is beyond left.
    int inkLeft = kWidth, inkRight = -1;
    for (int y = static_cast<int>(labelOnScreen.min.y); y < static_cast<int>(labelOnScreen.max.y); ++y) {
        // Rows are limited to the label's rectangle but columns are not, so ink that strays to
        // either side is found too.
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec4 p = image0.GetPixel(x, y);
            // All three channels must be bright, which leaves out the dark background, the green
            // button and the faint pixels at glyph edges.
            if (p.x > 0.7f && p.y > 0.7f && p.z > 0.7f) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    ASSERT_NE(runtime_->font(), nullptr);
    // Font size 16 at canvas scale 2 gives 32 pixels, the size at which the text was drawn.
    const float measured = runtime_->font()->MeasureText(words, 32.0f).x;
    ASSERT_GT(inkRight, inkLeft);
    // Side bearings leave a pixel or two between the ink and the advance box on each side.
    EXPECT_LE(inkRight - inkLeft + 1, static_cast<int>(std::ceil(measured)));
    // The one is added because both end columns hold ink: columns 100 to 109 are ten pixels wide.
    EXPECT_GE(inkRight - inkLeft + 1, static_cast<int>(measured) - 6);
    EXPECT_GE(inkLeft, static_cast<int>(labelOnScreen.min.x)) << "upper-left aligned in its rectangle";
}

float Brightness(const TextureData& image, glm::vec3 screen) {
    const glm::vec4 p = image.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    return (p.x + p.y + p.z) / 3.0f;
}

// A six-unit tower on grey ground, the sun coming down at 45 degrees from the west: its shadow
// runs east along the ground.
TEST_F(SceneWindowTest, TheSunsShadowDarkensTheGroundBehindATallTowerOnlyWithShadowsOn) {
    struct Case {
        QualityLevel quality;
        bool shadowed;
    };
    for (const Case c : {Case{QualityLevel::High, true}, Case{QualityLevel::Low, false}}) {
        SCOPED_TRACE(GraphicsQuality::Name(c.quality));
        FreshScene();
        // Set after the reset, so that the reset cannot undo it, and before the frame that is
        // measured.
        GraphicsQuality::Set(c.quality);
        Camera* camera = MakeCamera({0, 14, -12}, {48, 0, 0});
        GameObject* ground = World::CreateGameObject("Ground");
        ground->transform()->localScale = {40, 1, 40};
        auto* plane = ground->AddComponent<MeshRenderer>();
        plane->mesh = PrimitiveMesh::Plane;
        plane->color = {0.6f, 0.6f, 0.6f, 1};
        GameObject* tower = World::CreateGameObject("Tower");
        // Six units tall with its centre at 3, the tower stands exactly on the ground at height 0.
        tower->transform()->localPosition = {0, 3, 0};
        tower->transform()->localScale = {1, 6, 1};
        tower->AddComponent<MeshRenderer>()->color = {0.7f, 0.3f, 0.2f, 1};
        GameObject* sun = World::CreateGameObject("Sun");
        // At 45 degrees a shadow is as long as its caster is tall, so it reaches about six units
        // east and the sample at x = 3 falls well inside it.
        sun->transform()->localRotation = Euler(45, 90, 0);
        sun->AddComponent<Light>();

        const TextureData image = Frame();
        if (c.shadowed) Save(image, "scene-shadow-test.png");
        // One call each for the ground plane and the tower box, the two meshes in the scene; none
        // when the quality level has no shadows.
        EXPECT_EQ(runtime_->renderer().LastFrameStats().shadowDrawCalls, c.shadowed ? 2 : 0);
        // Three units east of the tower lies in its shadow; three units south of that does not.
        const float shaded = Brightness(image, camera->WorldToScreenPoint({3, 0, 0}));
        // The tower is half a unit wide to either side, so three units to the south is clear of
        // the shadow strip.
        const float lit = Brightness(image, camera->WorldToScreenPoint({3, 0, -3}));
        const float west = Brightness(image, camera->WorldToScreenPoint({-3, 0, 0}));
        EXPECT_NEAR(lit, west, 2.0f / 255.0f) << "open ground is evenly lit";
        if (c.shadowed) {
            // The shaded spot must be below 60 percent of the lit one: with lit ground at 0.5 it
            // has to be under 0.3.
            EXPECT_LT(shaded, lit * 0.6f) << "shaded " << shaded << ", lit " << lit;
        } else {
            // With shadows off the same two spots may differ by no more than two steps of an 8-bit
            // channel.
            EXPECT_NEAR(shaded, lit, 2.0f / 255.0f);
        }
    }
}

// A dark tower tilted against a plain sky: multisampled, its slanted edges are drawn in blends of
// the two colours; without it every pixel is one or the other.
TEST_F(SceneWindowTest, MultisampledEdgesOfATowerBlendIntoTheSky) {
    const glm::vec3 sky{0.45f, 0.65f, 0.9f}, towerColor{0.15f, 0.1f, 0.1f};
    for (QualityLevel quality : {QualityLevel::High, QualityLevel::Low}) {
        SCOPED_TRACE(GraphicsQuality::Name(quality));
        FreshScene();
        GraphicsQuality::Set(quality);
        Camera* camera = MakeCamera({0, 0, -8}, {0, 0, 0});
        camera->backgroundColor = glm::vec4(sky, 1.0f);
        GameObject* tower = World::CreateGameObject("Tower");
        // The tilt makes the long edges cut through pixels at changing places; upright edges could
        // fall on pixel borders and leave nothing to blend.
        tower->transform()->localRotation = Euler(0, 0, 17);
        tower->transform()->localScale = {1.2f, 5, 1.2f};
        auto* renderer = tower->AddComponent<MeshRenderer>();
        renderer->color = glm::vec4(towerColor, 1.0f);
        renderer->material.SetFloat("_Unlit", 1);

        const TextureData image = Frame();
        if (quality == QualityLevel::High) Save(image, "scene-edge-test.png");
        int blends = 0, towerPixels = 0;
        const glm::vec3 span = towerColor - sky;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const glm::vec3 p(image.GetPixel(x, y));
                // Shows how far the pixel lies from sky (0) to tower (1). A half-covered pixel is
                // (0.3, 0.375, 0.5), which gives t = 0.5.
                const float t = glm::dot(p - sky, span) / glm::dot(span, span);
                if (t > 0.9f) ++towerPixels;
                // The band leaves out pixels that are nearly pure, and the distance check leaves
                // out colours that are not a mix of the two.
                if (t > 0.15f && t < 0.85f && glm::length(p - (sky + t * span)) < 0.05f) ++blends;
            }
        }
        // Proves that the tower is in the picture; an empty sky would also have no blends and
        // would pass the low-quality check.
        EXPECT_GT(towerPixels, 2000);
        if (quality == QualityLevel::High) {
            EXPECT_GT(runtime_->renderer().ActiveSamples(), 1);
            // Both long edges, a few hundred rows tall.
            EXPECT_GT(blends, 300);
        } else {
            EXPECT_EQ(runtime_->renderer().ActiveSamples(), 0);
            EXPECT_EQ(blends, 0);
        }
    }
}

}  // namespace
}  // namespace td::engine
