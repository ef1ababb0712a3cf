// Scripted input (td play --input): any bytes as a script. A script that loads writes itself
// back as JSON that loads again to the same script, and replays without trouble.
#include "engine/input/Input.h"

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using td::engine::ScriptedInput;
    td::fuzz::Quiet();
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    std::optional<ScriptedInput> script = ScriptedInput::FromJson(json, &error);
    if (!script) return 0;
    const nlohmann::json written = script->ToJson();
    std::optional<ScriptedInput> again = ScriptedInput::FromJson(written, &error);
    if (!again || again->ToJson() != written) std::abort();  // what it writes must read back
    td::engine::Input::Reset();
    for (int frame = 0; frame < 64; ++frame) {
        script->Poll();
        td::engine::Input::NewFrame();
    }
    td::engine::Input::Reset();
    return 0;
}
