#include "engine/log/Log.h"
#include <iostream>
#include <vector>
namespace td::engine {
namespace {
std::vector<std::string> entries;
bool quiet = false;
void Write(const char* level, std::string_view text) {
    entries.emplace_back(text);
    if (!quiet) std::cerr << level << text << '\n';
}
}  // namespace
void Log::Info(std::string_view text) { Write("", text); }
void Log::Warning(std::string_view text) { Write("warning: ", text); }
void Log::Error(std::string_view text) { Write("error: ", text); }
bool Log::Contains(std::string_view text) {
    for (auto& e : entries) if (e.find(text) != std::string::npos) return true;
    return false;
}
void Log::Clear() { entries.clear(); }
void Log::SetQuiet(bool q) { quiet = q; }
}  // namespace td::engine
