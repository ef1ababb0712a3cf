#pragma once

#include <vector>

#include "combat/Effect.h"
#include "economy/ItemDB.h"

namespace td {

// The effect templates of the game, loaded once from "DB/EffectDB". Units and abilities apply
// copies (Clone or ModifyWithPerk), never the templates themselves.
class EffectDB : public ItemDB<EffectDB, Effect> {
  public:
    static constexpr const char* kResourcePath = "DB/EffectDB";

    std::vector<Effect> effectList;

    static void Fields(engine::FieldList<EffectDB>& f);
    std::vector<Effect>& Items() { return effectList; }
};

}  // namespace td
