#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace td {

// Writes and reads the progress carried between levels (highest level reached, carried
// resources, carried perk currency and bought perks) under fixed keys of the persistent store,
// for a save-and-continue feature. The game's own flow never calls these: carried progress lives
// in the in-memory caches of game control, the resource manager and the perk manager.
//
// A missing key reads as 0 and a missing list as empty. A key that holds something other than a
// whole number, or a count that is negative or beyond kMaxSavedEntries, is reported in the log
// and read as if missing.
class TDSave {
  public:
    TDSave() = delete;

    static constexpr const char* kHighestLvlIDKey = "Vorn_HighestLvlID";
    static constexpr const char* kRscCountKey = "Vorn_RscCount";
    static constexpr const char* kRscKeyPrefix = "Vorn_Rsc_";
    static constexpr const char* kPerkRscKey = "Vorn_PerkRsc";
    static constexpr const char* kPerkCountKey = "Vorn_PerkCount";
    static constexpr const char* kPerkIDKeyPrefix = "Vorn_PerkID_";
    // More entries than any game holds: a larger count is a damaged store.
    static constexpr int kMaxSavedEntries = 4096;

    static void SaveGeneralProgress();
    static std::vector<int> LoadRsc();
    static int LoadPerkRsc();
    static std::vector<int> LoadPerk();

  private:
    static int ReadInt(std::string_view key);
    static std::vector<int> ReadList(std::string_view countKey, std::string_view prefix);
    static void WriteList(std::string_view countKey, std::string_view prefix, const std::vector<int>& list);
};

}  // namespace td
