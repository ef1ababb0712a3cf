#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace td::engine {

// The root of an interface hierarchy, drawn over the 3D view. It places its own object on the
// screen (centre of the pivot at the pivot's share of the screen) and scales it, so the objects
// below are laid out in canvas units and their world positions are screen pixels.
//
// Scaling: ConstantPixelSize uses `scaleFactor` as it is. ScaleWithScreenSize picks the factor
// so the reference resolution fills the screen: with matchWidthOrHeight 0 the factor is
// screen width ÷ reference width, with 1 screen height ÷ reference height, in between a blend
// (geometric, so halving and doubling weigh the same).
//
// Canvases draw in ascending sortingOrder (scene order among equals); the highest is on top and
// is hit first. A canvas below another canvas is part of that one's hierarchy.
class Canvas final : public ComponentT<Canvas> {
  public:
    enum class RenderMode { ScreenSpaceOverlay };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    static void Fields(FieldList<Canvas>& f);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1366.0f, 768.0f};
    float matchWidthOrHeight = 0.0f;  // 0 = width, 1 = height
    float scaleFactor = 1.0f;         // ConstantPixelSize only
    int sortingOrder = 0;

    // The factor in force for the current screen size.
    float ScaleFactor() const;
    // The canvas rectangle in canvas units (the screen divided by the scale factor).
    glm::vec2 size() const;
    // Canvas space (relative to its pivot) → screen pixels.
    glm::mat4 rootMatrix() const;
    // No canvas above it: it draws and is laid out on its own.
    bool IsRootCanvas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // After the scripts of the frame: lays out the hierarchy for drawing.
    void LateUpdate() override;
    int ExecutionOrder() const override { return 1000; }

    // Lays out every root canvas now (after changing layout in code and before reading rects).
    static void ForceUpdateCanvases();
    // Lays out the root canvases that the last frame did not (it was not drawn, or they were not
    // shown yet): hit tests then see the interface as it was last drawn, as the player does.
    static void UpdateCanvasesNotLaidOut();
    // Active root canvases in drawing order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

  private:
    void LayOut();
    float ComputeScaleFactor(glm::vec2 screen) const;

    // Every rect measurement of the hierarchy ends here: ScaleWithScreenSize keeps its last
    // factor with what it came from, so the logarithms run once per change of screen or settings.
    struct ScaleCache {
        glm::vec2 screen{-1.0f};
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        float factor = 1.0f;
    };
    mutable ScaleCache scaleCache_;

    // Running canvases in scene order, kept by OnEnable/OnDisable: the event system, the layout
    // and the renderer ask for them several times a frame.
    static inline std::vector<Canvas*> running_;
    // Time::frameCount() at this canvas's last layout pass: in a frame, that frame's number.
    std::int64_t laidOutAt_ = -2;
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::Canvas::RenderMode, "ScreenSpaceOverlay");
TD_ENUM_NAMES(td::engine::Canvas::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
