#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "interface/UIUtility.h"

namespace td {

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

// Helpers shared by every interface part. Fades and waits run on real time so they keep going
// while the game is paused.
class UI {
  public:
    UI() = delete;

    static UIUtility* GetInstance();

    static float GetScaleFactor();
    static bool IsCursorOnUI(int inputID);
    // A screen that stops the game clock (pause, or the perk screen in a level) covers the HUD:
    // the keys that stand in for HUD buttons are then ignored, as the buttons are.
    static bool IsHUDCovered();
    static engine::GameObject* Clone(engine::GameObject* srcObj, const std::string& name = "",
                                     const glm::vec3& posOffset = glm::vec3(0.0f));
    static glm::vec3 GetCorner(const engine::RectTransform* rectT, int corner);

    static std::string IntToString(int val);

    static std::string GetColor1String() { return "<color=#ff9600ff>"; }
    static std::string GetColor2String() { return "<color=#ffC864ff>"; }
    static std::string GetColor3String() { return "<color=#ffe1afff>"; }
    static std::string GetColor4String() { return "<color=#ff3232ff>"; }
    static std::string TextWColor1(const std::string& txt) { return GetColor1String() + txt + "</color>"; }
    static std::string TextWColor2(const std::string& txt) { return GetColor2String() + txt + "</color>"; }
    static std::string TextWColor3(const std::string& txt) { return GetColor3String() + txt + "</color>"; }
    static std::string TextWColor4(const std::string& txt) { return GetColor4String() + txt + "</color>"; }
    static std::string HighlightText(const std::string& txt) { return "<B><I>" + txt + "</I></B>"; }
    static std::string HighlightTextColor1(const std::string& txt) { return HighlightText(TextWColor1(txt)); }
    static std::string HighlightTextColor2(const std::string& txt) { return HighlightText(TextWColor2(txt)); }
    static std::string HighlightTextColor3(const std::string& txt) { return HighlightText(TextWColor3(txt)); }
    static std::string HighlightTextColor4(const std::string& txt) { return HighlightText(TextWColor4(txt)); }

    // Position of the first item whose root object is uiObj; 0 when none matches.
    template <class Item>
    static int GetItemIndex(const engine::GameObject* uiObj, const std::vector<Item>& list) {
        for (std::size_t i = 0; i < list.size(); i++)
            if (list[i].rootObj.get() == uiObj) return static_cast<int>(i);
        return 0;
    }

    static void FadeIn(engine::CanvasGroup* canvasGroup, float duration = 0.25f,
                       engine::GameObject* obj = nullptr);
    static void FadeOut(engine::CanvasGroup* canvasGroup, float duration = 0.25f,
                        engine::GameObject* obj = nullptr);
    static void Fade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue);

    static engine::WaitAwaiter WaitForRealSeconds(float time) { return engine::WaitRealSeconds(time); }

    // The fade itself, for a routine that must own it (one that outlives the scene's helper).
    static engine::Routine FadeRoutine(engine::Ref<engine::CanvasGroup> group, float duration,
                                       float startValue, float endValue,
                                       engine::Ref<engine::GameObject> obj = nullptr);

  private:
    static void StartFade(engine::CanvasGroup* canvasGroup, float duration, float startValue, float endValue,
                          engine::GameObject* obj);
};

}  // namespace td
