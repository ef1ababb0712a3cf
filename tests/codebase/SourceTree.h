#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace td::test {

// One source file of src/: its path below src/ ("units/Unit.h") and its text.
struct SourceFile {
    std::string path;
    std::string text;
};

// Every .h and .cpp under src/, in path order, read as they are on disk.
inline std::vector<SourceFile> SourceFiles() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TD_TEST_DATA_DIR).parent_path().parent_path() / "src";
    std::vector<SourceFile> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
    }
    std::sort(out.begin(), out.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return out;
}

}  // namespace td::test
