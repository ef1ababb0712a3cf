/*
 * Reads a list of timed commands from JSON and hands them to the game as the run reaches their
 * frames. FromFile accepts a list only if its frames never go down, and Think relies on that
 * order: it walks forward from next_ and stops at the first step still in the future. SkipBefore
 * moves the same cursor without issuing anything.
 */
#include "bots/ScriptBot.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "run/Player.h"
#include "run/RunSession.h"

namespace td {

std::unique_ptr<ScriptBot> ScriptBot::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return nullptr;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so ends in the same error as a wrong layout.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("commands") || !json["commands"].is_array()) {
        error = "the script '" + path + "' is not an object with a \"commands\" list";
        return nullptr;
    }
    std::vector<Step> steps;
    std::int64_t last = 0;
    for (std::size_t i = 0; i < json["commands"].size(); ++i) {
        const nlohmann::json& item = json["commands"][i];
        const std::string where = "script '" + path + "', entry " + std::to_string(i + 1) + ": ";
        if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer()) {
            error = where + "not [frame, command]";
            return nullptr;
        }
        Step step;
        step.frame = item[0].get<std::int64_t>();
        // last starts at 0, so a negative first frame is refused too; equal frames pass and keep
        // their listed order.
        if (step.frame < last) {
            error = where + "its frame comes before the entry above it";
            return nullptr;
        }
        std::string why;
        const std::optional<Command> command = Command::FromJson(item[1], &why);
        if (!command) {
            error = where + why;
            return nullptr;
        }
        step.command = *command;
        last = step.frame;
        steps.push_back(step);
    }
    return std::make_unique<ScriptBot>(std::move(steps));
}

void ScriptBot::SkipBefore(std::int64_t frame) {
    while (next_ < steps_.size() && steps_[next_].frame < frame) ++next_;
}

void ScriptBot::Think() {
    const RunSession* session = RunSession::Current();
    if (!session) return;
    const std::int64_t frame = session->FramesPlayed();
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        // The cursor moves before the command is issued, so a refused one is counted and dropped,
        // not tried again on the next frame.
        const Command& command = steps_[next_++].command;
        ++given_;
        if (!Player::Issue(command).done) {
            ++refused_;
            Trace("refused   %s", std::string(Command::KindName(command.kind)).c_str());
        } else {
            Trace("command   %s", std::string(Command::KindName(command.kind)).c_str());
        }
    }
}

}  // namespace td
