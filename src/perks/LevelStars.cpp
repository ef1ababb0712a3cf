/*
 * Rates a finished level from 0 to 3 stars and keeps the highest rating per scene in the
 * preferences.
 */
#include "perks/LevelStars.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace td {

int LevelStars::ForLife(int startLife, int lifeLeft, int lifeLost) {
    // Tested first, so a lost level gets 0 even when lifeLost is 0.
    if (lifeLeft <= 0) return 0;
    if (lifeLost <= 0) return 3;
    // Half rounded up: 10 of 20 is half, 9 of 19 is not.
    return 2 * lifeLeft >= startLife ? 2 : 1;
}

std::string LevelStars::Key(std::string_view sceneName) {
    return std::string(kKeyPrefix) + std::string(sceneName);
}

int LevelStars::GetBest(std::string_view sceneName) {
    if (sceneName.empty()) return 0;
    const int stored = engine::Prefs::GetInt(Key(sceneName), 0);
    if (stored < 0 || stored > kMaxStars) {
        engine::Log::Warning("PERKS: \"" + Key(sceneName) + "\" holds " + std::to_string(stored) +
                             " stars, not 0 to 3; read as 0");
        return 0;
    }
    return stored;
}

bool LevelStars::SaveBest(std::string_view sceneName, int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    // An out-of-range stored value reads as 0 here, so the next result of 1 to 3 stars replaces
    // it. A result of 0 is never written.
    if (sceneName.empty() || stars <= GetBest(sceneName)) return false;
    engine::Prefs::SetInt(Key(sceneName), stars);
    return true;
}

}  // namespace td
