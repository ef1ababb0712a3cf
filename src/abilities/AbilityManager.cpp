#include "abilities/AbilityManager.h"

namespace td {

void AbilityManager::GainRsc(int) {}

}  // namespace td
