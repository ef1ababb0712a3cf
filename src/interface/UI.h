#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace td {

// Static helpers shared by the interface. Fades and waits run on real time on a helper object
// ("UI_Utility") made on first need, so they work while the game is paused; they end with the
// scene that made them.
class UI {
  public:
    // Alpha 0 -> 1 over duration seconds of real time; obj is activated first.
    static void FadeIn(engine::CanvasGroup* canvasGroup, float duration, engine::GameObject* obj = nullptr);
    // Alpha 1 -> 0; obj is deactivated at the end.
    static void FadeOut(engine::CanvasGroup* canvasGroup, float duration, engine::GameObject* obj = nullptr);
    static void Fade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue);

    // A wait of real seconds, unaffected by the time scale, for use inside routines.
    static engine::Routine WaitForRealSeconds(float time);

  private:
    static void StartFade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue,
                          engine::GameObject* obj);
};

}  // namespace td
