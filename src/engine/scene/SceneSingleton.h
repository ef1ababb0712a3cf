#pragma once

#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td::engine {

// A component that is alone of its kind in a scene (a manager, a screen) keeps itself in a static
// `instance`. The first one to wake claims it; a second one is refused with a tagged warning and
// switched off, so it stays inactive; the claim goes with the component that holds it.
//
//   void Awake() override { if (!ClaimSingleton(instance, *this, "WAVES")) return; ... }
//   void OnDestroy() override { ReleaseSingleton(instance, *this); }
//
// `refusal` is the warning after the tag; without one it names the type and the object.
template <class T>
bool ClaimSingleton(Ref<T>& instance, T& self, std::string_view tag, std::string_view refusal = {}) {
    T* holder = instance.get();
    if (!holder || holder == &self) {
        instance = &self;
        return true;
    }
    std::string text(tag);
    text += ": ";
    if (refusal.empty())
        text += std::string("a second ") + self.TypeName() + " ('" + self.gameObject()->name +
                "') in the scene stays inactive";
    else
        text += refusal;
    Log::Warning(text);
    self.SetEnabled(false);
    return false;
}

template <class T>
void ReleaseSingleton(Ref<T>& instance, const T& self) {
    if (instance.get() == &self) instance.reset();
}

}  // namespace td::engine
