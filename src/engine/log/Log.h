#pragma once
// Interim version; replaced by the full log module.
#include <string>
#include <string_view>
namespace td::engine {
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static bool Contains(std::string_view text);
    static void Clear();
    static void SetQuiet(bool quiet);
};
}  // namespace td::engine
