/*
 * Sets a level button's look once, when the component starts. Start stores the level's lock value
 * in levelLock, IsLocked compares that copy, and the result picks the decorations and the sound
 * clip. A later change in the store therefore does not show until Start runs again.
 */
#include "perks/LevelCheck.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace td {

namespace {

// An empty reference is skipped, so a button may leave out any decoration.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void LevelCheck::Fields(engine::FieldList<LevelCheck>& f) {
    f.Add("LevelCode", &LevelCheck::LevelCode);
    f.Add("levelLock", &LevelCheck::levelLock);
    f.Add("LockedbackGroundGO", &LevelCheck::LockedbackGroundGO);
    f.Add("FrozenEffect", &LevelCheck::FrozenEffect);
    f.Add("ULBackground", &LevelCheck::ULBackground);
    f.Add("LevelNoText", &LevelCheck::LevelNoText);
    f.Add("Stars", &LevelCheck::Stars);
    f.Add("Snow", &LevelCheck::Snow);
    f.Add("LockedAudio", &LevelCheck::LockedAudio);
    f.Add("UnLockedAudio", &LevelCheck::UnLockedAudio);
}

std::string LevelCheck::ReadLevelLock(const std::string& levelCode) {
    if (!engine::Prefs::HasKey(levelCode)) return kLocked;
    // A number under a level code is not something the game writes; like any value other than
    // "Locked" it unlocks the level.
    const std::string value = engine::Prefs::GetString(levelCode, kLocked);
    // Reading again with the other fallback tells a stored "Locked" from a value that is not a
    // string. A real "Locked" comes back both times, while a number yields each fallback in turn:
    // "Locked", then "UnLocked".
    if (value == kLocked && engine::Prefs::GetString(levelCode, kUnlocked) == kUnlocked) {
        engine::Log::Warning("PERKS: level key \"" + levelCode +
                             "\" holds a number, not a string; counted as unlocked");
        return kUnlocked;
    }
    return value;
}

void LevelCheck::Start() {
    levelLock = ReadLevelLock(LevelCode);
    const bool locked = IsLocked();
    Show(LockedbackGroundGO, locked);
    for (const auto* decoration : {&FrozenEffect, &ULBackground, &LevelNoText, &Stars, &Snow})
        Show(*decoration, !locked);
    if (auto* source = GetComponent<engine::AudioSource>())
        source->clip = locked ? LockedAudio : UnLockedAudio;
}

TD_REGISTER_COMPONENT(LevelCheck);

}  // namespace td
