#include "bots/Bot.h"

#include "bots/NoneBot.h"

namespace td {

std::unique_ptr<Bot> Bot::Create(std::string_view name) {
    if (name == "none") return std::make_unique<NoneBot>();
    return nullptr;
}

std::vector<std::string> Bot::Names() {
    return {"none"};
}

}  // namespace td
