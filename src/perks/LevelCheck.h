#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td {

// The lock check on one level button of the level-select screen. When the button starts it
// reads the level's key from the persistent store and shows the locked or the unlocked
// decoration, and gives the button's sound source the matching clip. Any stored value other than
// "Locked" counts as unlocked; a missing key is locked.
//
// Erasing progress is not its job: the level select asks first (ProgressEraseDialog).
class LevelCheck : public engine::ComponentT<LevelCheck> {
  public:
    static constexpr const char* kLocked = "Locked";
    static constexpr const char* kUnlocked = "UnLocked";

    static void Fields(engine::FieldList<LevelCheck>& f);

    std::string LevelCode;                               // the level's key in the store
    std::string levelLock = kUnlocked;                   // the value read at start
    engine::Ref<engine::GameObject> LockedbackGroundGO;  // shown only when locked
    engine::Ref<engine::GameObject> FrozenEffect;        // shown only when unlocked, like the next four
    engine::Ref<engine::GameObject> ULBackground;
    engine::Ref<engine::GameObject> LevelNoText;
    engine::Ref<engine::GameObject> Stars;
    engine::Ref<engine::GameObject> Snow;
    engine::AudioClipRef LockedAudio;
    engine::AudioClipRef UnLockedAudio;

    void Start() override;

    const std::string& getLevelLock() const { return levelLock; }
    bool IsLocked() const { return levelLock == kLocked; }

    // The stored lock value of a level code: "Locked" when there is none.
    static std::string ReadLevelLock(const std::string& levelCode);
};

}  // namespace td
