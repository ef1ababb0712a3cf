#include "waves/SpawnGenerator.h"

namespace td {

void SpawnGenerator::Fields(engine::FieldList<SpawnGenerator>&) {}

std::optional<Wave> SpawnGenerator::Generate(int) {
    return std::nullopt;
}

}  // namespace td
