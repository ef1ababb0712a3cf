/*
 * Fades the music out on creation and back in on destruction, after checking that a scene object
 * carries the music player; without one, both steps do nothing.
 */
#include "audio/MusicSilencer.h"

#include "audio/BackgroundMusic.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace td {

TD_REGISTER_COMPONENT(MusicSilencer);

namespace {

bool HasMusicPlayer() {
    engine::GameObject* obj = engine::World::Find("BackgroundMusic");
    return obj && obj->GetComponent<BackgroundMusic>();
}

}  // namespace

void MusicSilencer::Awake() {
    if (HasMusicPlayer()) BackgroundMusic::FadeOut();
}

void MusicSilencer::OnDestroy() {
    if (HasMusicPlayer()) BackgroundMusic::FadeIn();
}

}  // namespace td
