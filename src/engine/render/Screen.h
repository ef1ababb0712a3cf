#pragma once

namespace td::engine {

// Size of the game view in pixels, process-wide. The window backend sets it when the window
// opens or resizes; headless runs keep the default 1280 x 720.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Dots per inch of the display; 96 when the platform does not say.
    static float dpi() { return dpi_; }

    // Sizes below one pixel become one, so aspect ratios stay finite.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static void Reset();

  private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
};

}  // namespace td::engine
