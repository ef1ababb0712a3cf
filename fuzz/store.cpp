// The saved store: the input is the file found at start-up. Whatever it holds, reading it never
// fails, and a save after it leaves a file that reads back as exactly what was saved.
#include <climits>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/prefs/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using td::engine::Prefs;
    td::fuzz::Quiet();
    const std::filesystem::path file = td::fuzz::ScratchFolder() / "prefs.json";
    std::filesystem::remove(file.string() + ".corrupt");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Prefs::SetStorePath(file);
    const int level = Prefs::GetInt("Vorn_HighestLvlID", -1);
    const std::string name = Prefs::GetString("lvl_Demo_Linear", "Locked");
    Prefs::GetFloat("volume");
    const int next = level == INT_MAX ? 0 : level + 1;
    {
        Prefs::Batch batch;
        Prefs::SetInt("Vorn_HighestLvlID", next);
        Prefs::SetString("lvl_Demo_Linear", name + "!");
    }
    Prefs::Reload();
    if (Prefs::GetInt("Vorn_HighestLvlID", -2) != next || Prefs::GetString("lvl_Demo_Linear") != name + "!")
        std::abort();  // a save that does not read back is a finding
    td::engine::Log::Clear();
    return 0;
}
