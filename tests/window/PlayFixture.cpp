#include "window/PlayFixture.h"

#include <algorithm>
#include <cmath>

#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/png/Screenshot.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/SceneRenderer.h"
#include "interface/UIObject.h"
#include "window/TestRuntime.h"

namespace td::testing {

using namespace engine;

// A failed open leaves runtime_ null and the reason in openError_, for SetUp to report in each
// case.
void PlayFixture::SetUpTestSuite() {
    if (!XvfbDisplay::UnavailableReason().empty()) return;
    const DesktopRuntimeOptions options = td::testing::TestRuntimeOptions(kWidth, kHeight);
    std::string error;
    runtime_ = DesktopRuntime::Open(options, error).release();
    if (!runtime_) openError_ = error;
}

void PlayFixture::TearDownTestSuite() {
    delete runtime_;
    runtime_ = nullptr;
    ResetProcessState();
}

void PlayFixture::SetUp() {
    TD_SKIP_WITHOUT_DISPLAY();
    ASSERT_NE(runtime_, nullptr) << openError_;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    saveFolder_ = std::filesystem::path(TD_BINARY_DIR) / "test-home" /
                  (std::string("play-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(saveFolder_);
    std::filesystem::create_directories(saveFolder_);
    ProcessTest::SetUp();
    Prefs::SetStorePath(SaveFile());
    ReinstallRuntime();
}

void PlayFixture::TearDown() {
    if (!runtime_) return;
    ProcessTest::TearDown();
    Prefs::SetStorePath({});
    std::filesystem::remove_all(saveFolder_);
}

void PlayFixture::ReinstallRuntime() {
    // The reset took the renderer's hook and the text metrics: put them back, then draw only
    // when asked.
    runtime_->Reinstall();
    runtime_->sceneRenderer().Detach();
    // The player's hand rests on the middle of the view; the engine's default, the bottom-left
    // corner, would scroll the map from its edge.
    ScriptedInput rest;
    rest.At(0, InputEvent::PointerMove({kWidth * 0.5f, kHeight * 0.5f}));
    Input::SetBackend(std::make_unique<ScriptedInput>(std::move(rest)));
}

void PlayFixture::RestartProgram() {
    ProcessTest::RestartProgram();
    ReinstallRuntime();
}

void PlayFixture::Load(const std::string& scene) {
    // A failing ASSERT returns from this helper alone. The test is marked failed, but the caller
    // carries on with its next line.
    ASSERT_TRUE(SceneManager::LoadScene(scene)) << SceneManager::LastError();
    Frames(2);
}

// The condition is tested before each tick and once more after the last, so one that already holds
// costs no frame and one met on the final frame still counts.
bool PlayFixture::FramesUntil(const std::function<bool()>& done, int maxFrames, double frameSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Engine::Tick(frameSeconds);
    }
    return done();
}

TextureData PlayFixture::Draw() {
    // The screen size is brought in line with the window first, because Render is given that size
    // on the next line.
    runtime_->SyncScreenSize();
    runtime_->sceneRenderer().Render({Screen::width(), Screen::height()});
    return runtime_->Screenshot();
}

void PlayFixture::Save(const TextureData& image, const std::string& name) {
    std::string error;
    EXPECT_TRUE(SavePng((std::filesystem::path(TD_BINARY_DIR) / name).string(), image, error)) << error;
}

namespace {

void Play(ScriptedInput script, int frames) {
    Input::SetBackend(std::make_unique<ScriptedInput>(std::move(script)));
    for (int i = 0; i < frames; ++i) Engine::Tick(1.0 / 60.0);
}

}  // namespace

void PlayFixture::MoveTo(glm::vec2 at, int after) {
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(at));
    // Frame 0 carries the move, so 1 + after frames leave exactly `after` frames behind it.
    Play(std::move(script), 1 + after);
}

void PlayFixture::Click(glm::vec2 at, int after) {
    // The pointer arrives a frame before the press, as a hand does, so hover comes first.
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(at));
    script.At(1, InputEvent::ButtonDown(0));
    script.At(2, InputEvent::ButtonUp(0));
    Play(std::move(script), 3 + after);
}

// With the defaults (12 steps, hold 4, after 3) the press is at frame 1, the moves at frames 2 to
// 13 and the release at 2 + 12 + 4 = 18. The script plays 3 + 12 + 4 + 3 = 22 frames, numbers 0 to
// 21, leaving three after the release.
void PlayFixture::Drag(glm::vec2 from, glm::vec2 to, int steps, int hold, int after) {
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(from));
    script.At(1, InputEvent::ButtonDown(0));
    for (int i = 1; i <= steps; ++i)
        script.At(1 + i, InputEvent::PointerMove(glm::mix(from, to, static_cast<float>(i) / steps)));
    script.At(2 + steps + hold, InputEvent::ButtonUp(0));
    Play(std::move(script), 3 + steps + hold + after);
}

glm::vec2 PlayFixture::CentreOf(const GameObject* object) {
    // Ticking does not lay out the interface, so without this pass the rectangle could be out of
    // date.
    Canvas::ForceUpdateCanvases();
    if (!object) {
        ADD_FAILURE() << "no object to point at";
        // The function returns a value, so it cannot use ASSERT: it records a failure and returns
        // a point outside the view, where a click lands on nothing.
        return {-1, -1};
    }
    const auto* rect = object->GetComponent<RectTransform>();
    if (!rect) {
        ADD_FAILURE() << object->name << " has no rectangle";
        return {-1, -1};
    }
    const ScreenRect r = rect->GetScreenRect();
    return (r.min + r.max) * 0.5f;
}

glm::vec2 PlayFixture::CentreOf(const UIObject& item) {
    return CentreOf(item.rootObj.get());
}

glm::vec2 PlayFixture::ScreenOf(glm::vec3 world) {
    const Camera* camera = Camera::main();
    if (!camera) {
        ADD_FAILURE() << "the scene has no main camera";
        return {-1, -1};
    }
    // The conversion drops the third component and keeps the pixel position.
    return glm::vec2(camera->WorldToScreenPoint(world));
}

void PlayFixture::ClickOn(const UIObject& item, int after) {
    ASSERT_NE(item.rootObj.get(), nullptr);
    // A hidden object may still have a rectangle, so a click at its centre would quietly miss;
    // this stops before that.
    ASSERT_TRUE(item.IsActive()) << item.rootObj->name << " is not shown";
    Click(CentreOf(item), after);
}

float ChangedFraction(const TextureData& a, const TextureData& b, glm::vec2 min, glm::vec2 max,
                      float threshold) {
    int changed = 0, total = 0;
    // The rectangle is cut to picture a, lower bounds included and upper ones not. Picture b is
    // read at the same coordinates, so both must have the same size.
    for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(a.height, static_cast<int>(max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(a.width, static_cast<int>(max.x));
             ++x) {
            const glm::vec4 d = glm::abs(a.GetPixel(x, y) - b.GetPixel(x, y));
            // A pixel counts once if its strongest colour channel differs by more than the
            // threshold; alpha is ignored.
            changed += std::max({d.x, d.y, d.z}) > threshold;
            ++total;
        }
    // A rectangle with no pixel inside the picture gives 0, the same as no change.
    return total ? static_cast<float>(changed) / static_cast<float>(total) : 0.0f;
}

glm::vec3 MeanColour(const TextureData& image, glm::vec2 min, glm::vec2 max) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(image.height, static_cast<int>(max.y));
         ++y)
        for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(image.width, static_cast<int>(max.x));
             ++x) {
            sum += glm::vec3(image.GetPixel(x, y));
            ++count;
        }
    // With no pixel inside the picture the result is black, which also avoids dividing by zero.
    return count ? sum / static_cast<float>(count) : sum;
}

::testing::AssertionResult ColourNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

}  // namespace td::testing
