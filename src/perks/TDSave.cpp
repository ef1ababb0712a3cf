#include "perks/TDSave.h"

#include <climits>

#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "perks/PerkManager.h"

namespace td {

using engine::Prefs;

void TDSave::SaveGeneralProgress() {
    // One write: a crash between keys would leave a count ahead of its entries.
    Prefs::Batch batch;
    Prefs::SetInt(kHighestLvlIDKey, GameControl::highestLevelID);
    WriteList(kRscCountKey, kRscKeyPrefix, RscManager::cachedList);
    Prefs::SetInt(kPerkRscKey, PerkManager::cachedRsc);
    WriteList(kPerkCountKey, kPerkIDKeyPrefix, PerkManager::cachedPurchasedIDList);
}

std::vector<int> TDSave::LoadRsc() {
    return ReadList(kRscCountKey, kRscKeyPrefix);
}

int TDSave::LoadPerkRsc() {
    return ReadInt(kPerkRscKey);
}

std::vector<int> TDSave::LoadPerk() {
    return ReadList(kPerkCountKey, kPerkIDKeyPrefix);
}

int TDSave::ReadInt(std::string_view key) {
    if (!Prefs::HasKey(key)) return 0;
    // Two different defaults agree only when the key really holds a whole number.
    const int value = Prefs::GetInt(key, INT_MIN);
    if (value == INT_MIN && Prefs::GetInt(key, INT_MAX) == INT_MAX) {
        engine::Log::Warning("PERKS: \"" + std::string(key) + "\" holds no whole number; reading 0");
        return 0;
    }
    return value;
}

// Entries at or beyond the stored count may be left from a longer earlier save; they are not read.
std::vector<int> TDSave::ReadList(std::string_view countKey, std::string_view prefix) {
    const int count = ReadInt(countKey);
    if (count < 0 || count > kMaxSavedEntries) {
        engine::Log::Warning("PERKS: \"" + std::string(countKey) + "\" holds " + std::to_string(count) +
                             ", not a count from 0 to " + std::to_string(kMaxSavedEntries) +
                             "; reading an empty list");
        return {};
    }
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) list.push_back(ReadInt(std::string(prefix) + std::to_string(i)));
    return list;
}

void TDSave::WriteList(std::string_view countKey, std::string_view prefix, const std::vector<int>& list) {
    Prefs::SetInt(countKey, static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        Prefs::SetInt(std::string(prefix) + std::to_string(i), list[i]);
}

}  // namespace td
