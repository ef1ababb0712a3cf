#pragma once

// What every fuzz target shares: a quiet log, and a scratch folder of its own that lives as long
// as the process.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace td::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // In memory where the machine has it: the store flushes every save to disk.
        std::error_code failure;
        const bool inMemory =
            std::filesystem::is_directory("/dev/shm", failure) && ::access("/dev/shm", W_OK) == 0;
        std::string pattern =
            ((inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
             "td-fuzz-XXXXXX")
                .string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void Quiet() {
    engine::Log::SetQuiet(true);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace td::fuzz
