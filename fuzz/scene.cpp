// Scene and template files: any bytes, parsed as JSON, loaded as templates and into the running
// scene (whose components then wake with the loaded fields). Errors are expected; crashes,
// exceptions and undefined behaviour are findings.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace td;
    fuzz::Quiet();
    const nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, false, true);
    if (file.is_discarded()) return 0;
    ResetProcessState();
    engine::SceneLoader::LoadObjects(file, "fuzz.json", true);
    engine::SceneLoader::LoadObjects(file, "fuzz.json", false);
    engine::Log::Clear();
    return 0;
}
