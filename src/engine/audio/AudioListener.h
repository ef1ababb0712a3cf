#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace td::engine {

// The ears of the scene (usually on the camera) and the master volume of every source that
// does not ignore it. Spatial sources are heard from the first enabled listener.
class AudioListener : public ComponentT<AudioListener> {
  public:
    static float volume() { return volume_; }
    static void SetVolume(float volume);  // clamped to 0..1

    // The first enabled listener on an active object, or null.
    static AudioListener* active();

    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;

  private:
    static inline float volume_ = 1.0f;
    // Never destroyed: listeners still alive at exit unregister from it.
    static inline std::vector<AudioListener*>& listeners_ = *new std::vector<AudioListener*>();
};

}  // namespace td::engine
