/*
 * Covers the screen with a full-size image, changes the scene behind it and uncovers the screen
 * again. FadeToScene builds the canvas, group and image in code, stores the new component in the
 * shared instance and starts Run, which does the timed part and destroys the object when it is
 * done. The instance doubles as the busy flag: while it is set, further requests are refused.
 */
#include "interface/SceneFader.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/UI.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(SceneFader);

namespace {
// Above every screen of the game.
constexpr int kSortingOrder = 1000;
}  // namespace

bool SceneFader::FadeToScene(const std::string& name, float duration, glm::vec4 color) {
    if (IsFading()) {
        Log::Warning("INTERFACE: a scene fade is already running; '" + name + "' is not loaded");
        return false;
    }
    if (!SceneManager::SceneExists(name)) {
        Log::Warning("INTERFACE: cannot fade to unknown scene '" + name + "'");
        return false;
    }
    GameObject* obj = World::CreateGameObject("SceneFader");
    World::DontDestroyOnLoad(obj);
    obj->AddComponent<RectTransform>();
    obj->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* cg = obj->AddComponent<CanvasGroup>();
    cg->alpha = 0.0f;
    GameObject* cover = World::CreateGameObject("Cover");
    cover->transform()->SetParent(obj->transform(), false);
    auto* rt = cover->AddComponent<RectTransform>();
    // Anchors at 0 and 1 with no extra size stretch the cover over its parent's whole rectangle,
    // whatever the resolution.
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
    rt->sizeDelta = glm::vec2(0.0f);
    cover->AddComponent<Image>()->color = color;

    SceneFader* fader = obj->AddComponent<SceneFader>();
    fader->group = cg;
    instance = fader;
    fader->StartRoutine(fader->Run(name, duration));
    return true;
}

// The name is taken by value because the routine still reads it after its first wait, when the
// caller's string may be gone.
Routine SceneFader::Run(std::string name, float duration) {
    co_await UI::FadeRoutine(group, duration, 0.0f, 1.0f);
    // The load happens at the end of this frame; a load that fails leaves the old scene to fade
    // back in, with the scene manager's message in the log.
    SceneManager::LoadScene(name);
    co_await NextFrame();
    co_await UI::FadeRoutine(group, duration, 1.0f, 0.0f);
    // Destroying the object leads to OnDestroy, which empties the instance and so allows the next
    // fade.
    Destroy(gameObject());
}

void SceneFader::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

TD_PROCESS_RESET(ResetSceneFader) {
    SceneFader::instance.reset();
}

}  // namespace td
