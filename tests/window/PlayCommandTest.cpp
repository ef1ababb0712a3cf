#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureData.h"
#include "engine/scene/SceneManager.h"
#include "window/PngFile.h"
#include "window/XvfbDisplay.h"

namespace td::engine {
namespace {

// Colour at a screen point (y from the bottom, as the picture's rows run).
glm::vec3 At(const TextureData& image, glm::vec2 screen) {
    // The casts truncate, so a point anywhere inside a pixel reads that pixel: x = 640.9 reads
    // column 640.
    return glm::vec3(image.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y)));
}

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    // Each channel must be within the tolerance by itself; this is not a distance between colours.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Colour of a lit, untextured face facing up under the default light and the scene's ambient.
glm::vec3 LitFromAbove(glm::vec3 color) {
    // For a face whose normal is (0, 1, 0) the dot product with the direction to the light is just
    // that direction's y. Here the length is sqrt(0.16 + 1 + 0.09) = 1.118, so y is about 0.894.
    const glm::vec3 towardsLight = -glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
    const glm::vec3 ambient(RenderSettings::ambientLight());
    return glm::min(color * (ambient + glm::vec3(towardsLight.y)), glm::vec3(1.0f));
}

TEST(PlayCommandTest, ScreenshotOfTheSandboxShowsItsScene) {
    if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {
        std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str());
        GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();
    }
    const std::filesystem::path td = std::filesystem::path(TD_BINARY_DIR) / "td";
    if (!std::filesystem::exists(td)) GTEST_SKIP() << "td is not built at " << td;
    const std::filesystem::path shot = std::filesystem::path(TD_BINARY_DIR) / "play-sandbox-test.png";
    // A picture left from an earlier run would otherwise pass for this one if the program wrote
    // nothing.
    std::filesystem::remove(shot);
    const std::string command =
        "'" + td.string() + "' play Sandbox --screenshot '" + shot.string() + "' --frames 90 --seed 1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code: WEXITSTATUS means something only once
    // WIFEXITED holds, which also rules out death by a signal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " gave " << status;

    std::string error;
    const TextureData png = td::testing::ReadPng(shot, &error);
    ASSERT_FALSE(png.Empty()) << error;
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);

    // Not blank: many colours, none covering most of the picture.
    std::unordered_map<std::uint32_t, int> counts;
    // Colours are counted in buckets of 5 bits a channel, alpha left out, so nearly equal shades
    // fall together: (255, 128, 0) becomes 31 << 10 | 16 << 5 | 0 = 32256.
    for (std::size_t i = 0; i < png.pixels.size(); i += 4)
        ++counts[(png.pixels[i] >> 3) << 10 | (png.pixels[i + 1] >> 3) << 5 | (png.pixels[i + 2] >> 3)];
    int largest = 0;
    for (const auto& [colour, count] : counts) largest = std::max(largest, count);
    EXPECT_GT(counts.size(), 100u);
    // Six tenths of 1280 x 720 is 552960 pixels.
    EXPECT_LT(largest, png.width * png.height * 6 / 10);

    // Known objects where the scene's camera puts them.
    Engine::ResetAll();
    // Screen gets the picture's size before the scene loads, because points projected by this
    // process's camera are used directly as pixel positions in the child's picture.
    Screen::SetResolution(1280, 720);
    ASSERT_TRUE(SceneManager::LoadScene("Sandbox")) << SceneManager::LastError();
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto at = [&](glm::vec3 world) { return At(png, glm::vec2(camera->WorldToScreenPoint(world))); };
    // Ground and the platform's top, inside a grid cell.
    EXPECT_TRUE(Near(at({-6, 0, -4}), LitFromAbove({0.34f, 0.48f, 0.27f}), 0.04f)) << "ground";
    EXPECT_TRUE(Near(at({4.5f, 0.5f, 0.5f}), LitFromAbove({0.55f, 0.57f, 0.62f}), 0.04f)) << "platform";
    // The grid line across the platform's middle is a darker shade of its cells.
    const glm::vec3 line = at({4.0f, 0.5f, 0.5f}), cell = at({4.5f, 0.5f, 0.5f});
    EXPECT_LT(line.x, cell.x - 0.15f) << "grid line";
    EXPECT_GT(line.z, line.x) << "still the platform's blue-grey";
    const glm::vec3 rock = at({-5, 1.1f, 3}), end = at({0, 1, 8});
    // Greyness is the distance of a colour from the mean of its channels: (0.40, 0.45, 0.50) has
    // mean 0.45 and lies 0.071 away, which still passes.
    EXPECT_LT(glm::length(rock - glm::vec3((rock.x + rock.y + rock.z) / 3.0f)), 0.08f) << "grey rock";
    EXPECT_TRUE(end.x > 2 * end.y && end.x > 2 * end.z) << "red end marker";
    // The first wave's red grunts are on their way down the route (where exactly depends on
    // the real length of the frames).
    int creepRed = 0;
    // Samples about 300 points along the route at x = 0, a little above the ground. A single
    // clearly red one is enough.
    for (float z = -8.0f; z < 7.0f; z += 0.05f) {
        const glm::vec3 p = at({0, 0.2f, z});
        creepRed += p.x > 1.8f * p.y && p.x > 1.8f * p.z;
    }
    EXPECT_GT(creepRed, 0) << "creeps on the route";
    // The scene and screen size set up here are process-wide, so they are put back for later
    // tests.
    Engine::ResetAll();
    Screen::Reset();
}

TEST(PlayCommandTest, WithoutASceneTheMainMenuPlaysAtTheAskedSize) {
    if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {
        std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str());
        GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();
    }
    const std::filesystem::path td = std::filesystem::path(TD_BINARY_DIR) / "td";
    if (!std::filesystem::exists(td)) GTEST_SKIP() << "td is not built at " << td;
    const std::filesystem::path shot = std::filesystem::path(TD_BINARY_DIR) / "play-default-test.png";
    const std::filesystem::path log = std::filesystem::path(TD_BINARY_DIR) / "play-default-test.log";
    std::filesystem::remove(shot);
    // Standard output goes to the log first and errors are then joined to it, so both streams end
    // up in the file searched below.
    const std::string command = "'" + td.string() + "' play --screenshot '" + shot.string() +
                                "' --frames 3 --width 400 --height 240 > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " gave " << status;
    std::string error;
    const TextureData png = td::testing::ReadPng(shot, &error);
    ASSERT_FALSE(png.Empty()) << error;
    EXPECT_EQ(png.width, 400);
    EXPECT_EQ(png.height, 240);

    // Without a scene the front end plays: "Main" is in the index, so it is what was drawn.
    ASSERT_TRUE(SceneManager::SceneExists("Main"));
    std::set<std::uint32_t> colours;
    // Here each exact 24-bit colour counts, not a bucket. A screen that was merely cleared would
    // leave a single entry.
    for (std::size_t i = 0; i + 3 < png.pixels.size(); i += 4)
        colours.insert(png.pixels[i] | png.pixels[i + 1] << 8 | png.pixels[i + 2] << 16);
    EXPECT_GT(colours.size(), 8u) << "the menu drew more than a cleared screen";
    std::ifstream logFile(log);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(output.find("unknown scene"), std::string::npos) << output;
}

}  // namespace
}  // namespace td::engine
