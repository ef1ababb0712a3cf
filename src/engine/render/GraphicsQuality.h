#pragma once

#include <optional>
#include <string_view>

#include "engine/render/DrawTypes.h"

namespace td::engine {

enum class QualityLevel { Low, High };

// The player's graphics setting. High draws the sun's shadows and multisampled edges; Low draws
// neither, for devices that cannot keep up. The window runtime hands the current level to its
// render device every frame. A choice is saved with the other settings under "graphics_quality"
// ("high" or "low").
class GraphicsQuality {
  public:
    static constexpr const char* kPrefsKey = "graphics_quality";

    static QualityLevel Level() { return level_; }
    // For this run only (a measured start, a command-line choice).
    static void Set(QualityLevel level) { level_ = level; }
    // The player's choice: set and saved.
    static void Choose(QualityLevel level);
    // The saved choice; none when nothing is saved, or (with a warning naming the value) when
    // the saved value is neither "high" nor "low".
    static std::optional<QualityLevel> Saved();

    static RenderQuality For(QualityLevel level);
    static const char* Name(QualityLevel level);
    static std::optional<QualityLevel> Parse(std::string_view name);

    // Back to High (tests).
    static void Reset() { level_ = QualityLevel::High; }

  private:
    static inline QualityLevel level_ = QualityLevel::High;
};

}  // namespace td::engine
