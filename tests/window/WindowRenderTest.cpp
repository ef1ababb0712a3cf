/*
 * Draws small scenes into hidden windows, reads the frame back and compares chosen pixels and
 * frame statistics with values worked out by hand. Most scenes share one window, renderer and
 * font, made once for the suite because they are static. A camera sized to the framebuffer both
 * draws the scene and projects world points to the pixels to probe, so drawing and projection are
 * checked against each other. Pixel rows count upwards from the bottom. Two tests stand apart: one
 * needs a process without a display, the other opens its own OpenGL ES window.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/gl/GLRenderer.h"
#include "engine/platform/glfw/Window.h"
#include "engine/platform/png/Screenshot.h"
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/TextureData.h"
#include "engine/render/ViewProjection.h"
#include "window/PngFile.h"
#include "window/XvfbDisplay.h"

namespace td::engine {
namespace {

// SetUp insists that the framebuffer has exactly this size, because the probes use these numbers
// as pixel positions.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Also the expected colour wherever a test claims that nothing was drawn.
const glm::vec4 kClearColor{0.1f, 0.1f, 0.15f, 1.0f};

// A macro rather than a function, because GTEST_SKIP returns from the function it is written in; a
// helper would only leave itself and the test would carry on.
#define SKIP_WITHOUT_DISPLAY()                                                                            \
    if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {                                         \
        std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str()); \
        GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();                                    \
    }

// Builds a camera from two points. The viewport size is left at its default, so wrap the result in
// Sized before projecting points to pixels.
ViewProjection LookAt(glm::vec3 position, glm::vec3 target, float fov = 60.0f) {
    ViewProjection camera;
    camera.position = position;
    // The two points must differ, since normalizing a zero vector gives no usable direction. From
    // (0, 80, 0) to the origin this is (0, -1, 0), parallel to the usual up vector, which is why
    // the case below switches to +z.
    const glm::vec3 forward = glm::normalize(target - position);
    // Looking straight down, keep north (+z) at the top of the picture.
    camera.rotation =
        LookRotation(forward, std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    camera.verticalFovDegrees = fov;
    return camera;
}

// The scale applies to the vertex first and the translation after it, so the position itself is
// not scaled.
glm::mat4 Placed(glm::vec3 position, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

::testing::AssertionResult PixelNear(const TextureData& image, glm::vec2 at, glm::vec3 expected,
                                     float tolerance = 0.025f) {
    // The cast drops the fraction, so a projected x of 320.9 reads column 320. Alpha is left out
    // of the comparison.
    const glm::vec3 actual(image.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)));
    // Each channel must be within the tolerance on its own; 0.025 is about 6 steps of an 8-bit
    // channel.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << at.x << ", " << at.y << ") is (" << actual.x << ", " << actual.y << ", "
           << actual.z << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Must run before any window exists: GLFW is initialised by the first window only.
TEST(WindowWithoutDisplay, OpenFailsWithAClearMessage) {
    // The values are copied into strings because the pointers from getenv may not survive the
    // unsetenv calls below.
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland = savedWayland ? savedWayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    // Both variables are gone by now, so neither X11 nor Wayland can be reached through the
    // environment.
    const auto window = Window::Open({}, error);
    // Put back straight after the attempt, because the later tests in this process open their
    // windows on that display.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(Window::NoDisplay());
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(error.rfind("No display found", 0), 0u) << error;
}

// Shares one window and one set of uploads among its tests. A test that uploads something more
// deletes it again, as the renderer lives on into the next test.
class WindowRenderTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. Each step needs the one before: the renderer
    // needs the window's context, and the uploads need the renderer and font. The first failure is
    // stored and ends the setup, and SetUp then reports it for each test.
    static void SetUpTestSuite() {
        // The pointers stay null in this case; SetUp skips the tests before they are used.
        if (!td::testing::XvfbDisplay::UnavailableReason().empty()) return;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.resizable = false;
        options.vsync = false;
        options.title = "Vorn window test";
        std::string error;
        // release() hands ownership to the raw static pointer, and TearDownTestSuite deletes it.
        window_ = Window::Open(options, error).release();
        if (!window_) {
            setUpError_ = error;
            return;
        }
        std::printf("GL context: %s\n", window_->GlVersion().c_str());
        renderer_ = GLRenderer::Create(error).release();
        if (!renderer_) {
            setUpError_ = error;
            return;
        }
        font_ = Font::LoadDefault(32.0f, error).release();
        if (!font_) {
            setUpError_ = error;
            return;
        }
        // These handles mean something only to renderer_, so they must not be used with another
        // renderer such as the one in the ES test.
        fontAtlas_ = renderer_->UploadTexture(font_->AtlasAsRgba(), {false, true, false});
        box_ = renderer_->UploadMesh(MeshData::Box());
        plane_ = renderer_->UploadMesh(MeshData::Plane());
        sphere_ = renderer_->UploadMesh(MeshData::Sphere());
    }
    // Deletes in reverse order of creation, so the renderer goes while the window with its GL
    // context still exists. After a skipped or partial setup some pointers are null, and deleting
    // null does nothing.
    static void TearDownTestSuite() {
        delete font_;
        delete renderer_;
        delete window_;
        font_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    // The order matters: without a display window_ is null, so the skip has to come before the
    // size check. A skip or a failed assertion here also keeps the test body from running.
    void SetUp() override {
        SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE(setUpError_.empty()) << setUpError_;
        ASSERT_EQ(window_->FramebufferSize(), glm::ivec2(kWidth, kHeight));
    }

    // Draws one complete frame and returns its pixels. The camera is set before the callback runs,
    // and LastFrameStats afterwards describes this frame until the next call.
    template <typename Draw>
    static TextureData Render(const ViewProjection& camera, Draw&& draw) {
        renderer_->BeginFrame(window_->FramebufferSize(), kClearColor);
        renderer_->SetCamera(camera);
        draw(*renderer_);
        renderer_->EndFrame();
        return renderer_->ReadPixels();
    }

    // Takes a copy and gives it the framebuffer's size, so that WorldToScreenPoint yields
    // positions that can be passed to PixelNear.
    static ViewProjection Sized(ViewProjection camera) {
        camera.viewportSize = glm::vec2(kWidth, kHeight);
        return camera;
    }

    // Owned by the suite from SetUpTestSuite to TearDownTestSuite; tests only borrow them.
    static inline Window* window_ = nullptr;
    static inline GLRenderer* renderer_ = nullptr;
    static inline Font* font_ = nullptr;
    // Stays empty when the setup succeeded and also when it was skipped for want of a display.
    static inline std::string setUpError_;
    static inline TextureHandle fontAtlas_;
    static inline MeshHandle box_, plane_, sphere_;
};

// Draws a lit mesh, a ribbon and text in one frame, then checks the colours, the extent of the
// text and the saved PNG against that same image.
TEST_F(WindowRenderTest, LitBoxLineAndTextLandWhereProjected) {
    const ViewProjection camera = Sized(LookAt({0, 3, -6}, {0, 0, 0}));
    DirectionalLight light;
    // Points the way the light travels, hence the negation in the lit lambda below. Normalized it
    // is about (0.364, -0.727, 0.582).
    light.direction = glm::normalize(glm::vec3(0.5f, -1.0f, 0.8f));
    light.color = glm::vec3(1.0f);
    light.ambient = glm::vec3(0.25f);
    const glm::vec3 boxColor{0.8f, 0.3f, 0.2f};
    const glm::vec3 lineColor{0.0f, 1.0f, 0.0f};
    const std::string text = "Vorn 123";
    TextLayoutOptions textOptions;
    textOptions.size = 32.0f;
    const TextLayout layout = font_->Layout(text, textOptions);
    // The text hangs down from this point: 16 pixels from the left edge and, as y grows upwards,
    // 16 below the top, at y = 344.
    const glm::vec2 textAnchor{16.0f, kHeight - 16.0f};

    const TextureData image = Render(camera, [&](GLRenderer& r) {
        r.SetLight(light);
        // Scaled by 2, the unit box reaches from -1 to 1 on each axis, so the probes at z = -1 and
        // y = 1 lie on its front and top faces.
        r.DrawMesh(box_, Placed({0, 0, 0}, glm::vec3(2.0f)), glm::vec4(boxColor, 1.0f));
        // Runs in front of the box and below it. The probe at x = 2.5 is still on the ribbon but
        // well to the side of the box.
        const RibbonPoint line[] = {{{-3.0f, -1.5f, -2.0f}, 0.25f, glm::vec4(lineColor, 1.0f)},
                                    {{3.0f, -1.5f, -2.0f}, 0.25f, glm::vec4(lineColor, 1.0f)}};
        r.DrawRibbon(line);
        r.DrawText(layout, textAnchor, fontAtlas_);
    });
    std::string error;
    const std::string path = std::string(TD_BINARY_DIR) + "/window-render-test.png";
    ASSERT_TRUE(SavePng(path, image, error)) << error;

    // Faces take ambient plus the light that falls on them: the picture agrees with the
    // projection used for picking, and only outward faces are drawn.
    const auto lit = [&](glm::vec3 normal) {
        // The front face has a dot product of 0.582, so it gets 0.25 + 0.582 = 0.832 of the box
        // colour, about (0.67, 0.25, 0.17). The top gets 0.977. The max keeps faces turned away
        // from the light at ambient.
        return boxColor * (light.ambient + light.color * std::max(glm::dot(normal, -light.direction), 0.0f));
    };
    EXPECT_TRUE(PixelNear(image, camera.WorldToScreenPoint({0, 0, -1}), lit({0, 0, -1})));
    EXPECT_TRUE(PixelNear(image, camera.WorldToScreenPoint({0.3f, 1, 0.2f}), lit({0, 1, 0})));
    EXPECT_TRUE(PixelNear(image, camera.WorldToScreenPoint({2.5f, -1.5f, -2.0f}), lineColor));
    // The line of sight from (0, 3, -6) to this point is at y = 1.5 where it passes the box's back
    // at z = 1. That is above the top at y = 1, so the background shows.
    EXPECT_TRUE(PixelNear(image, camera.WorldToScreenPoint({0, 0, 8}), glm::vec3(kClearColor)));

    // Text: white ink inside the laid-out box, spanning its measured width, nothing beyond it.
    int inkLeft = kWidth, inkRight = -1, inked = 0;
    // Only the rows of the text box are scanned, but over the full width, so ink to the left or
    // right of the layout is found too.
    for (int y = static_cast<int>(textAnchor.y - layout.size.y); y < static_cast<int>(textAnchor.y); ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Green tells ink from the rest: the background has 0.1 and the box at most 0.3, while
            // the green ribbon is far below these rows.
            if (image.GetPixel(x, y).y > 0.8f) {
                ++inked;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    }
    // Without any ink, inkLeft would stay 640 and inkRight -1, and both bounds below would pass,
    // so the count has to be checked as well.
    EXPECT_GT(inked, 200);
    EXPECT_EQ(layout.size.x, font_->MeasureText(text, 32.0f).x);
    EXPECT_GE(inkLeft, static_cast<int>(textAnchor.x));
    EXPECT_LE(inkRight, static_cast<int>(textAnchor.x + layout.size.x));
    // Side bearings leave a few pixels between the ink and the advance box.
    EXPECT_GT(inkRight - inkLeft, static_cast<int>(layout.size.x) - 8);

    // The file holds the same picture (top row first in the file, so a reader that turns it back
    // finds every pixel where the screen had it).
    const TextureData png = td::testing::ReadPng(path, &error);
    // Must be an ASSERT, because the loop below indexes into the pixels.
    ASSERT_FALSE(png.Empty()) << error;
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    const glm::vec2 front = glm::vec2(camera.WorldToScreenPoint({0, 0, -1}));
    const int px = static_cast<int>(front.x), py = static_cast<int>(front.y);
    // Four bytes per pixel, in rows of kWidth pixels. PNG is lossless, so the bytes are compared
    // exactly, without a tolerance.
    const std::size_t index = (static_cast<std::size_t>(py) * kWidth + px) * 4;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(png.pixels[index + c], image.pixels[index + c]);
}

// Checks that repeated draws of one mesh and material merge into a single draw call while each
// instance keeps its own place and colour.
TEST_F(WindowRenderTest, InstancedMeshesCostOneDrawCallAtAnyCount) {
    // Looking straight down over a 32 x 32 grid of unit boxes, two units apart.
    const ViewProjection camera = Sized(LookAt({0, 80, 0}, {0, 0, 0}, 50.0f));
    // Cycles through three colours. Neighbours in a row differ, and so do neighbours across rows,
    // since 32 is not a multiple of 3; a mix-up between adjacent instances would show.
    const auto colorOf = [](int i) {
        return glm::vec3((i % 3) == 0 ? 1.0f : 0.2f, (i % 3) == 1 ? 1.0f : 0.2f, (i % 3) == 2 ? 1.0f : 0.2f);
    };
    // Column from the remainder, row from the integer division, centred on the origin: i = 0 is at
    // (-31, 0, -31), i = 33 at (-29, 0, -29) and i = 999 at (-17, 0, 31).
    const auto positionOf = [](int i) {
        return glm::vec3(2.0f * (i % 32) - 31.0f, 0.0f, 2.0f * (i / 32) - 31.0f);
    };
    MeshMaterial unlit;
    unlit.lit = false;

    std::vector<int> drawCalls;
    for (int count : {10, 1000}) {
        const TextureData image = Render(camera, [&](GLRenderer& r) {
            for (int i = 0; i < count; ++i) {
                r.DrawMesh(box_, Placed(positionOf(i), glm::vec3(1.0f)), glm::vec4(colorOf(i), 1.0f), unlit);
            }
        });
        EXPECT_EQ(renderer_->LastFrameStats().instances, count);
        // A box has 6 faces of 2 triangles each.
        EXPECT_EQ(renderer_->LastFrameStats().triangles, 12LL * count);
        drawCalls.push_back(renderer_->LastFrameStats().drawCalls);
        // Each instance shows its own colour where it projects.
        for (int i : {0, 1, 2, count / 2, count - 1}) {
            // The camera looks down, so the visible point is the middle of the top face, half a
            // unit above the centre.
            EXPECT_TRUE(PixelNear(image, camera.WorldToScreenPoint(positionOf(i) + glm::vec3(0, 0.5f, 0)),
                                  colorOf(i)))
                << "instance " << i << " of " << count;
        }
    }
    EXPECT_EQ(drawCalls[0], 1);
    EXPECT_EQ(drawCalls[1], drawCalls[0]);

    // Another mesh, or the same mesh with another material, is one more batch.
    MeshMaterial lit;
    // The calls alternate between three pairings: unlit sphere, unlit box and lit box. Three draw
    // calls for 250 + 250 + 500 instances show that batches form even when equal draws are not
    // submitted in a row.
    Render(camera, [&](GLRenderer& r) {
        for (int i = 0; i < 500; ++i) {
            r.DrawMesh(i % 2 ? box_ : sphere_, Placed(positionOf(i), glm::vec3(1.0f)), glm::vec4(1.0f),
                       unlit);
            r.DrawMesh(box_, Placed(positionOf(i) + glm::vec3(0, 2, 0), glm::vec3(1.0f)), glm::vec4(1.0f),
                       lit);
        }
    });
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 3);
    EXPECT_EQ(renderer_->LastFrameStats().instances, 1000);
}

// Looks straight down at the plane's centre, where the texture coordinate is 0.5, and checks
// whether a grid line or the inside of a cell lands there.
TEST_F(WindowRenderTest, GroundTextureOffsetAndScaleMoveTheGrid) {
    const ViewProjection camera = Sized(LookAt({0, 10, 0}, {0, 0, 0}));
    const glm::vec3 line{1.0f, 1.0f, 1.0f}, cell{0.1f, 0.4f, 0.1f};
    const TextureHandle grid =
        renderer_->UploadTexture(TextureData::Grid(64, 6, glm::vec4(line, 1.0f), glm::vec4(cell, 1.0f)));
    struct Case {
        glm::vec2 offset, scale;
        glm::vec3 atCentre;
    };
    // Lines lie on the edges of the tile. An offset of 0.5 moves the centre from 0.5 to 1.0, an
    // edge, and one axis is enough for that. A scale of 2 also gives 1.0; adding an offset of 0.25
    // takes it off the line again.
    for (const Case& c : {Case{{0.0f, 0.0f}, {1.0f, 1.0f}, cell}, Case{{0.5f, 0.5f}, {1.0f, 1.0f}, line},
                          Case{{0.5f, 0.0f}, {1.0f, 1.0f}, line}, Case{{0.0f, 0.0f}, {2.0f, 2.0f}, line},
                          Case{{0.25f, 0.25f}, {2.0f, 2.0f}, cell}}) {
        MeshMaterial material;
        material.texture = grid;
        material.textureOffset = c.offset;
        material.textureScale = c.scale;
        material.lit = false;
        const TextureData image = Render(camera, [&](GLRenderer& r) {
            r.DrawMesh(plane_, Placed({0, 0, 0}, glm::vec3(8.0f, 1.0f, 8.0f)), glm::vec4(1.0f), material);
        });
        EXPECT_TRUE(PixelNear(image, glm::vec2(kWidth / 2, kHeight / 2), c.atCentre, 0.06f))
            << "offset " << c.offset.x << "," << c.offset.y << " scale " << c.scale.x;
    }
    renderer_->DeleteTexture(grid);
}

// Uses the red glow in the panorama as a marker to see which way the sky has been turned.
TEST_F(WindowRenderTest, SkyRotationTurnsThePanorama) {
    const glm::vec4 zenith{0.1f, 0.2f, 0.7f, 1}, horizon{0.5f, 0.5f, 0.5f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
    const TextureHandle sky = renderer_->UploadTexture(
        TextureData::SkyPanorama(256, 128, zenith, horizon, ground, {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f),
        {true, true, false});
    struct Case {
        float cameraYaw, skyRotation;
        bool glowAhead;
    };
    // The glow is ahead when yaw and sky rotation are equal. The pairs 90/90 and -90/90 fix the
    // sign: a sky that turned the other way would swap their results.
    for (const Case& c : {Case{0, 0, true}, Case{0, 180, false}, Case{90, 0, false}, Case{90, 90, true},
                          Case{-90, -90, true}, Case{-90, 90, false}}) {
        ViewProjection camera;
        camera.rotation = glm::angleAxis(glm::radians(c.cameraYaw), glm::vec3(0, 1, 0));
        const TextureData image =
            Render(Sized(camera), [&](GLRenderer& r) { r.DrawSky(sky, c.skyRotation); });
        const glm::vec4 ahead = image.GetPixel(kWidth / 2, kHeight / 2);
        // The glow's red is 1.0 and the plain horizon's 0.5, so the red channel alone tells the
        // two apart.
        if (c.glowAhead) {
            EXPECT_GT(ahead.x, 0.8f) << "yaw " << c.cameraYaw << " rotation " << c.skyRotation;
        } else {
            EXPECT_NEAR(ahead.x, horizon.x, 0.05f) << "yaw " << c.cameraYaw << " rotation " << c.skyRotation;
        }
        // Row kHeight - 1 is the top of the picture, so this also catches a sky drawn upside down.
        EXPECT_GT(image.GetPixel(kWidth / 2, kHeight - 1).z, image.GetPixel(kWidth / 2, 0).z)
            << "the zenith's blue is above the ground";
    }
    // Refers to the last frame of the loop: the whole sky is one draw call.
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 1);
    renderer_->DeleteTexture(sky);
}

TEST_F(WindowRenderTest, RibbonTextureOffsetScrollsAlongTheLine) {
    // Texture of two texels: opaque white, then transparent. Tiled, u is the distance along the line.
    TextureData stripes(2, 1);
    stripes.SetPixel(0, 0, glm::vec4(1.0f));
    const TextureHandle texture = renderer_->UploadTexture(stripes, {true, false, false});
    const ViewProjection camera = Sized(LookAt({0, 10, 0}, {0, 0, 0}));
    // Starts at x = -4, so the probe at x = 0.25 is 4.25 units along.
    const RibbonPoint line[] = {{{-4, 0, 0}, 0.5f, glm::vec4(1.0f)}, {{4, 0, 0}, 0.5f, glm::vec4(1.0f)}};
    // 4.25 units along the line: u = 4.25 + offset.
    const glm::vec2 probe = glm::vec2(camera.WorldToScreenPoint({0.25f, 0, 0}));
    // The fraction of u picks the texel: 4.25 gives 0.25, the opaque one; 4.75 gives 0.75, the
    // transparent one; 5.25 is back at 0.25. Both fractions are texel centres, so filtering would
    // not blend the two.
    for (auto [offset, opaque] : {std::pair{0.0f, true}, std::pair{0.5f, false}, std::pair{1.0f, true}}) {
        RibbonStyle style;
        style.texture = texture;
        style.tileTexture = true;
        style.textureOffset = {offset, 0.0f};
        const TextureData image = Render(camera, [&](GLRenderer& r) { r.DrawRibbon(line, style); });
        EXPECT_TRUE(PixelNear(image, probe, opaque ? glm::vec3(1.0f) : glm::vec3(kClearColor)))
            << "offset " << offset;
    }
    renderer_->DeleteTexture(texture);
}

TEST_F(WindowRenderTest, SpritesFaceTheCamera) {
    const TextureHandle circle = renderer_->UploadTexture(TextureData::SoftCircle(64, 0.9f));
    // Seen from the front, from the side and above, and from almost straight overhead, where
    // LookAt switches its up vector.
    for (glm::vec3 eye : {glm::vec3(0, 0, -5), glm::vec3(5, 3, 0), glm::vec3(0, 6, 0.01f)}) {
        const ViewProjection camera = Sized(LookAt(eye, {0, 0, 0}));
        const TextureData image = Render(camera, [&](GLRenderer& r) {
            r.DrawSprite({0, 0, 0}, {2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, circle);
        });
        // From every side, the disc's centre and a point 0.8 of its radius out along the
        // camera's right are covered; the square's corner is not.
        EXPECT_TRUE(PixelNear(image, glm::vec2(kWidth / 2, kHeight / 2), {1, 1, 0}));
        // The sprite is 2 units wide, so 0.8 along the camera's right is inside the disc only if
        // the quad is turned to face the camera.
        EXPECT_TRUE(
            PixelNear(image, glm::vec2(camera.WorldToScreenPoint(camera.Right() * 0.8f)), {1, 1, 0}, 0.05f));
        // At 0.95 along both axes the point is inside the square but about 1.34 from the centre,
        // outside the disc, so the texture's transparency must have been applied.
        EXPECT_TRUE(PixelNear(image,
                              glm::vec2(camera.WorldToScreenPoint((camera.Right() + camera.Up()) * 0.95f)),
                              glm::vec3(kClearColor), 0.05f));
    }
    renderer_->DeleteTexture(circle);
}

// Checks the 2D layer in pixel coordinates: nested clip rectangles, alpha blending and how many
// draw calls result.
TEST_F(WindowRenderTest, OverlayBlendsClipsAndBatches) {
    const TextureData image = Render(Sized(ViewProjection{}), [&](GLRenderer& r) {
        r.DrawRect({{0, 0}, {kWidth, kHeight}}, {1, 0, 0, 1});
        r.PushClipRect({{100, 100}, {300, 200}});
        r.PushClipRect({{50, 150}, {200, 400}});  // intersected: 100..200 x 150..200
        // Covers the whole window, so any blue outside the intersection means that clipping
        // failed.
        r.DrawRect({{0, 0}, {kWidth, kHeight}}, {0, 0, 1, 1});
        r.PopClipRect();
        r.PopClipRect();
        // Lies outside both clip rectangles, so it is visible only if the two pops restored the
        // unclipped state. At alpha 0.5 over red it gives (0.5, 0.5, 0).
        r.DrawRect({{400, 50}, {500, 100}}, {0, 1, 0, 0.5f});
        TextLayoutOptions options;
        options.size = 20.0f;
        r.DrawText(font_->Layout("Lives 20", options), {400, 300}, fontAtlas_);
        r.DrawText(font_->Layout("Gold 150", options), {400, 260}, fontAtlas_);
    });
    EXPECT_TRUE(PixelNear(image, {150, 175}, {0, 0, 1}));
    EXPECT_TRUE(PixelNear(image, {250, 175}, {1, 0, 0})) << "outside the inner clip";
    EXPECT_TRUE(PixelNear(image, {150, 120}, {1, 0, 0})) << "outside the outer clip";
    EXPECT_TRUE(PixelNear(image, {450, 75}, {0.5f, 0.5f, 0}, 0.01f)) << "half green over red";
    // Full-screen rect, clipped rect, blended rect, then both texts sharing the atlas.
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 4);
}

// A stale handle, one that was never issued and a default one must all be ignored: the frame
// completes with no draw call and an untouched background.
TEST_F(WindowRenderTest, DeletedOrUnknownHandlesDrawNothing) {
    const MeshHandle temporary = renderer_->UploadMesh(MeshData::Cone());
    renderer_->DeleteMesh(temporary);
    const ViewProjection camera = Sized(LookAt({0, 0, -4}, {0, 0, 0}));
    const TextureData image = Render(camera, [&](GLRenderer& r) {
        r.DrawMesh(temporary, glm::mat4(1.0f), glm::vec4(1.0f));
        r.DrawMesh(MeshHandle{9999}, glm::mat4(1.0f), glm::vec4(1.0f));
        r.DrawMesh(MeshHandle{}, glm::mat4(1.0f), glm::vec4(1.0f));
    });
    EXPECT_EQ(renderer_->LastFrameStats().drawCalls, 0);
    EXPECT_TRUE(PixelNear(image, {kWidth / 2, kHeight / 2}, glm::vec3(kClearColor)));
}

// The web build runs the same shaders under OpenGL ES 3.0 / WebGL 2; Mesa can create such a
// context here, so compile and draw with the ES dialect too.
TEST(WindowEsContext, ShadersBuildAndDrawInTheEsDialect) {
    // This test does not use the fixture, so it has to make the display check itself.
    SKIP_WITHOUT_DISPLAY();
    WindowOptions options;
    options.width = 160;
    options.height = 120;
    options.visible = false;
    options.api = GraphicsApi::OpenGLES30;
    std::string error;
    const auto window = Window::Open(options, error);
    // A display is known to exist here, so failing to open usually means that the driver offers no
    // ES context, and the test is skipped. If NoDisplay() is true instead, the assertion below
    // fails.
    if (!window && !Window::NoDisplay()) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    ASSERT_NE(window, nullptr) << error;
    std::printf("GL ES context: %s\n", window->GlVersion().c_str());
    // Declared after the window and so destroyed before it, while the context still exists.
    const auto renderer = GLRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->Dialect(), ShaderDialect::GlslEs300);

    const MeshHandle box = renderer->UploadMesh(MeshData::Box());
    const TextureHandle sky = renderer->UploadTexture(TextureData::SkyPanorama(
        64, 32, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 0, 0, 1}, 0));
    ViewProjection camera = LookAt({0, 0, -4}, {0, 0, 0});
    MeshMaterial unlit;
    unlit.lit = false;
    renderer->BeginFrame(window->FramebufferSize(), kClearColor);
    renderer->SetCamera(camera);
    renderer->DrawSky(sky, 0.0f);
    renderer->DrawMesh(box, glm::mat4(1.0f), {0.0f, 0.6f, 1.0f, 1.0f}, unlit);
    renderer->DrawRect({{0, 0}, {10, 10}}, {1, 1, 0, 1});
    renderer->EndFrame();
    const TextureData image = renderer->ReadPixels();
    // One call each for the sky, the box and the rectangle.
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3);
    // The middle of the 160 x 120 window, where the box must cover the sky; the next probe is
    // inside the rectangle in the bottom left corner.
    EXPECT_TRUE(PixelNear(image, {80, 60}, {0.0f, 0.6f, 1.0f}));
    EXPECT_TRUE(PixelNear(image, {5, 5}, {1, 1, 0}));
}

}  // namespace
}  // namespace td::engine
