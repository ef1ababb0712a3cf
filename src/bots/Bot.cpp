/*
 * Turns a bot's name into a new bot and writes trace lines, stamped with game time, to standard
 * error.
 */
#include "bots/Bot.h"

#include <cstdarg>
#include <cstdio>

#include "bots/BasicBot.h"
#include "bots/NoneBot.h"
#include "engine/time/Time.h"

namespace td {

std::unique_ptr<Bot> Bot::Create(std::string_view name) {
    if (name == "none") return std::make_unique<NoneBot>();
    if (name == "basic") return std::make_unique<BasicBot>();
    return nullptr;
}

void Bot::Trace(const char* format, ...) {
    if (!trace_) return;
    std::fprintf(stderr, "[%7.2f] ", engine::Time::timePrecise());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// Kept by hand beside Create: a name listed here without a branch there would yield null.
std::vector<std::string> Bot::Names() {
    return {"none", "basic"};
}

}  // namespace td
