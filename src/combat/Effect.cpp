/*
 * Combines, copies and loads timed effects, and keeps the storage of finished ones for reuse.
 * Clone and ModifyWithPerk take their copies from EffectPool, which has two bounded stores, one
 * for single effects and one for emptied lists; Recycle and RecycleList fill them, Copy and
 * TakeList draw from them. The FieldTraits functions tie effects to the data loader, which needs
 * an effect's kind before it can choose neutral stats.
 */
#include "combat/Effect.h"

#include "perks/PerkManager.h"
#include "units/Unit.h"

namespace td {

void Effect::Fields(engine::FieldList<Effect>& f) {
    f.Include<TDItem>();
    f.Add("ID", &Effect::ID);
    f.Add("srcType", &Effect::srcType);
    f.Add("srcPrefabID", &Effect::srcPrefabID);
    f.Add("stackable", &Effect::stackable);
    f.Add("duration", &Effect::duration);
    f.Add("durationRemain", &Effect::durationRemain);
    f.Add("effType", &Effect::effType);
    f.Add("stun", &Effect::stun);
    f.Add("stats", &Effect::stats);
}

void Effect::SetAsModifier(bool reset) {
    effType = _EffType::Modifier;
    if (reset) Reset();
}

void Effect::SetAsMultiplier(bool reset) {
    effType = _EffType::Multiplier;
    if (reset) Reset();
}

void Effect::Reset() {
    stun = false;
    // effType must already be set, as it picks the neutral value; the two SetAs methods assign it
    // before they call Reset.
    stats.Reset(IsMultiplier());
    duration = IsMultiplier() ? 1.0f : 0.0f;
}

void Effect::SetType(int id, const Unit& unit) {
    ID = id;
    srcPrefabID = unit.prefabID;
    if (unit.IsTower())
        srcType = _SrcType::Tower;
    else if (unit.IsCreep())
        srcType = _SrcType::Creep;
}

bool Effect::FromSimilarSource(const Effect& eff1, const Effect& eff2) {
    return eff1.ID == eff2.ID && eff1.srcType == eff2.srcType && eff1.srcPrefabID == eff2.srcPrefabID;
}

Effect Effect::ModifyWithPerk() const {
    Effect copy = Clone();
    // The perks change the copy, so the effect this was called on stays as it was.
    PerkManager::ModifyEffect(copy);
    return copy;
}

void Effect::ApplyModifier(const Effect& effMod) {
    stun |= effMod.stun;
    // Durations add up, 2 s and 1.5 s giving 3.5 s, which is why a modifier's neutral duration is
    // 0.
    duration += effMod.duration;
    for (const FloatStat& stat : kFloatStats)
        if (stat.combinedByEffects) stats.*stat.member += effMod.stats.*stat.member;
}

void Effect::ApplyMultiplier(const Effect& effMul) {
    // Here duration is a factor: 1.5 turns 2 s into 3 s, and the neutral 1 changes nothing. stun
    // is left as it was.
    duration *= effMul.duration;
    for (const FloatStat& stat : kFloatStats)
        if (stat.combinedByEffects) stats.*stat.member *= effMul.stats.*stat.member;
}

Effect Effect::Clone() const {
    // Read once from a default effect, so the start value follows the member's initializer without
    // building an effect per clone.
    static const float kFreshRemain = Effect{}.durationRemain;
    Effect copy = EffectPool::Copy(*this);
    copy.durationRemain = kFreshRemain;
    return copy;
}

namespace {

// Bounded, so that one mass clear-out does not keep its storage for the rest of the run.
constexpr std::size_t kMostSpareEffects = 8192;
constexpr std::size_t kMostSpareLists = 1024;

std::vector<Effect>& SpareEffects() {
    // Allocated and never deleted, so an effect dropped while the program exits can still be
    // recycled after other statics are gone.
    static auto* spare = new std::vector<Effect>();
    return *spare;
}
std::vector<std::vector<Effect>>& SpareLists() {
    static auto* spare = new std::vector<std::vector<Effect>>();
    return *spare;
}

}  // namespace

Effect EffectPool::Copy(const Effect& source) {
    std::vector<Effect>& spare = SpareEffects();
    if (spare.empty()) {
        // A new copy gets room for any description of the databases, so that whatever effect
        // it is copied over later fits.
        Effect copy = source;
        copy.desp.reserve(96);
        return copy;
    }
    Effect copy = std::move(spare.back());
    spare.pop_back();
    // Assignment replaces every field of the old effect, while its strings and lists can keep
    // their capacity; constructing from source would need fresh storage.
    copy = source;
    return copy;
}

void EffectPool::Recycle(Effect&& effect) {
    std::vector<Effect>& spare = SpareEffects();
    // When the store is full the effect is not moved from, and its storage goes when its owner
    // drops it.
    if (spare.size() < kMostSpareEffects) spare.push_back(std::move(effect));
}

void EffectPool::Recycle(std::vector<Effect>& list) {
    for (Effect& effect : list) Recycle(std::move(effect));
    list.clear();
}

std::vector<Effect> EffectPool::TakeList() {
    std::vector<std::vector<Effect>>& spare = SpareLists();
    if (spare.empty()) return {};
    std::vector<Effect> list = std::move(spare.back());
    spare.pop_back();
    return list;
}

void EffectPool::RecycleList(std::vector<Effect>&& list) {
    Recycle(list);
    std::vector<std::vector<Effect>>& spare = SpareLists();
    // A list without capacity has no storage worth a slot. One that is not taken stays with the
    // caller, already emptied by the call above.
    if (list.capacity() > 0 && spare.size() < kMostSpareLists) spare.push_back(std::move(list));
}

}  // namespace td

namespace td::engine {

void FieldTraits<Effect>::Load(Effect& value, const Json& json, LoadContext& context) {
    if (json.is_object()) {
        if (auto it = json.find("effType"); it != json.end()) {
            // A bad value is reported by the full load below; this read only picks the neutral.
            LoadContext scratch;
            FieldTraits<_EffType>::Load(value.effType, *it, scratch);
        }
        // Neutral stats must be in place before the full load, since stats absent from the JSON
        // keep what they hold: a multiplier that lists one stat leaves the others at 1.
        value.stats.SetNeutralValues(value.IsMultiplier() ? 1.0f : 0.0f);
    }
    LoadRecord(value, json, context);
}

void FieldTraits<Effect>::Remap(Effect& value, const RefRemap& remap) {
    FieldOp op{FieldOp::Kind::Remap};
    op.remap = &remap;
    ApplyFields(&value, op);
}

Json FieldTraits<Effect>::Dump(const Effect& value) {
    Json out = Json::object();
    FieldOp op{FieldOp::Kind::Dump};
    op.output = &out;
    ApplyFields(const_cast<Effect*>(&value), op);
    return out;
}

}  // namespace td::engine
