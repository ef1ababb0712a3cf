/*
 * Maps quality levels to render settings and to the names stored in Prefs. Choose writes through
 * Name and Saved reads through Parse, so their spellings must agree.
 */
#include "engine/render/GraphicsQuality.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace td::engine {

void GraphicsQuality::Choose(QualityLevel level) {
    level_ = level;
    Prefs::SetString(kPrefsKey, Name(level));
}

// Only reports the choice; level_ changes when the caller passes it to Set or Choose.
std::optional<QualityLevel> GraphicsQuality::Saved() {
    if (!Prefs::HasKey(kPrefsKey)) return std::nullopt;
    const std::string saved = Prefs::GetString(kPrefsKey, "");
    const std::optional<QualityLevel> level = Parse(saved);
    if (!level)
        Log::Warning(std::string("RENDER: saved ") + kPrefsKey + " '" + saved +
                     "' is neither 'high' nor 'low'; it is ignored");
    return level;
}

RenderQuality GraphicsQuality::For(QualityLevel level) {
    // The defaults of RenderQuality: no shadows, 0 samples. High asks for shadows and 4 samples.
    if (level == QualityLevel::Low) return {};
    return {true, 4};
}

const char* GraphicsQuality::Name(QualityLevel level) {
    return level == QualityLevel::Low ? "low" : "high";
}

std::optional<QualityLevel> GraphicsQuality::Parse(std::string_view name) {
    if (name == "high") return QualityLevel::High;
    if (name == "low") return QualityLevel::Low;
    return std::nullopt;
}

}  // namespace td::engine
