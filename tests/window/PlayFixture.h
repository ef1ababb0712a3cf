#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "ProcessTest.h"
#include "engine/platform/glfw/DesktopRuntime.h"
#include "engine/render/TextureData.h"
#include "window/XvfbDisplay.h"

namespace td {
namespace engine {
class GameObject;
}
struct UIObject;
}  // namespace td

namespace td::testing {

#define TD_SKIP_WITHOUT_DISPLAY()                                                                         \
    if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {                                         \
        std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str()); \
        GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();                                    \
    }

// The game as a player has it: the shipped scenes in a real window, driven only through the
// pointer at the places where the interface and the map are drawn.
//
// Frames are ticked without drawing (laying out and drawing every frame would make waits slow);
// Draw renders the current state once and reads it back. Each pointer gesture is a fresh
// scripted input; Input keeps the pointer where the last one left it.
//
// Every case starts like a new run of the program, with its own empty save file.
class PlayFixture : public test::ProcessTest {
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr double kFrame = 1.0 / 60.0;

  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads a scene and runs its first frames; fails the test when it does not load.
    static void Load(const std::string& scene);
    static void Frames(int count, double frameSeconds = kFrame) { ProcessTest::Frames(count, frameSeconds); }
    // Runs frames until `done` holds or `maxFrames` have passed; whether it held.
    static bool FramesUntil(const std::function<bool()>& done, int maxFrames, double frameSeconds = kFrame);

    // The picture of the current state, rows bottom first (as screen points are).
    static engine::TextureData Draw();
    static void Save(const engine::TextureData& image, const std::string& name);

    // Pointer gestures in screen pixels (y up), each followed by `after` frames.
    static void MoveTo(glm::vec2 at, int after = 2);
    static void Click(glm::vec2 at, int after = 3);
    // Press at `from`, move there in `steps` frames, release at `to` after `hold` more frames.
    static void Drag(glm::vec2 from, glm::vec2 to, int steps = 12, int hold = 4, int after = 3);

    // Where an interface object is drawn (its rectangle's centre), after a layout pass.
    static glm::vec2 CentreOf(const engine::GameObject* object);
    static glm::vec2 CentreOf(const UIObject& item);
    // Where a world point is drawn by the main camera.
    static glm::vec2 ScreenOf(glm::vec3 world);
    static void ClickOn(const UIObject& item, int after = 3);

    // The save file of this case, and its folder (what TD_DATA_HOME names for the program).
    std::filesystem::path SaveFolder() const { return saveFolder_; }
    std::filesystem::path SaveFile() const { return saveFolder_ / "prefs.json"; }
    // A new run of the program on the same save: all process state gone, the store re-read.
    void RestartProgram();

    static inline engine::DesktopRuntime* runtime_ = nullptr;
    static inline std::string openError_;

  private:
    static void ReinstallRuntime();
    std::filesystem::path saveFolder_;
};

// The fraction of pixels inside a screen rectangle that differ between two pictures by more than
// `threshold` in some channel.
float ChangedFraction(const engine::TextureData& a, const engine::TextureData& b, glm::vec2 min,
                      glm::vec2 max, float threshold = 0.1f);
// Mean colour of a screen rectangle.
glm::vec3 MeanColour(const engine::TextureData& image, glm::vec2 min, glm::vec2 max);
::testing::AssertionResult ColourNear(glm::vec3 actual, glm::vec3 expected, float tolerance);

}  // namespace td::testing
