#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codebase/SourceTree.h"

namespace td {
namespace {

// The one tag a source file writes its log lines with: its subsystem's folder, or for the
// engine its module's. The view puts render's and ui's work on screen and speaks as render; the
// platform backs several modules and speaks for the one it backs.
std::set<std::string> TagsFor(const std::string& path) {
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<std::string> parts;
    std::stringstream split(path);
    for (std::string part; std::getline(split, part, '/');) parts.push_back(part);
    if (parts[0] == "engine") {
        if (parts.size() < 3) return {"ENGINE"};
        if (parts[1] == "platform") return {"AUDIO", "INPUT", "PREFS", "RENDER"};
        if (parts[1] == "view") return {"RENDER"};
        return {upper(parts[1])};
    }
    if (parts[0] == "app") return {parts.size() > 2 && parts[1] == "web" ? "WEB" : "APP"};
    if (parts[0] == "core") return {"GAME"};
    return {upper(parts[0])};
}

// The tag at the start of the string literal that opens text[at...] (after blanks and an
// optional std::string( ), "" when the text there is no literal, "-" for a literal without one.
std::string TagOfLiteralAt(const std::string& text, std::size_t at, bool colon) {
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    skipBlanks();
    if (text.compare(at, 12, "std::string(") == 0) at += 12;
    skipBlanks();
    if (at >= text.size() || text[at] != '"') return "";
    std::size_t end = at + 1;
    while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    const std::string tag = text.substr(at + 1, end - at - 1);
    const bool closed = colon ? text.compare(end, 2, ": ") == 0 : text.compare(end, 1, "\"") == 0;
    return tag.size() >= 2 && closed ? tag : "-";
}

TEST(LogTagsTest, EveryLogLineCarriesItsSubsystemsTag) {
    // Where a tag is written: the text of a log call, and the tag handed to the singleton helper.
    const std::pair<std::string, bool> calls[] = {
        {"Log::Info(", true}, {"Log::Warning(", true}, {"Log::Error(", true}, {"ClaimSingleton(", false}};
    std::string wrong;
    for (const test::SourceFile& source : test::SourceFiles()) {
        const std::string& file = source.path;
        if (file.starts_with("engine/log/") || file == "engine/scene/SceneSingleton.h") continue;
        const std::string& text = source.text;
        const std::set<std::string> tags = TagsFor(file);
        for (const auto& [call, colon] : calls) {
            for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                std::size_t argument = at + call.size();
                // The singleton helper's tag is its third argument.
                if (!colon)
                    for (int commas = 0; commas < 2 && argument != std::string::npos; ++commas)
                        argument = text.find(',', argument) + 1;
                const std::string tag = TagOfLiteralAt(text, argument, colon);
                if (tag.empty() || tags.count(tag)) continue;
                const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
                wrong += "  " + file + ":" + std::to_string(line) + " writes " +
                         (tag == "-" ? std::string("without a tag") : "\"" + tag + "\"") + ", not " +
                         *tags.begin() + "\n";
            }
        }
    }
    EXPECT_EQ(wrong, "") << "log lines with another subsystem's tag, or none:\n" << wrong;
}

}  // namespace
}  // namespace td
