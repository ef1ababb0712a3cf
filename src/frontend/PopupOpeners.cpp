/*
 * Handles taps on a level button with two components that split the work by lock state: one shows
 * its window for a locked level, the other fills in and shows the play window for a level that is
 * not locked. The first keeps the lock value it reads in Start, while the second reads it afresh
 * at each tap. The play window's heading, stars and Play action are rewritten on each opening, so
 * several level buttons can share one window.
 */
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/LockedPopupOpener.h"
#include "frontend/PlayPopupOpener.h"
#include "interface/SceneFader.h"
#include "perks/LevelStars.h"

namespace td {

TD_REGISTER_COMPONENT(LockedPopupOpener);
TD_REGISTER_COMPONENT(PlayPopupOpener);

namespace {

// Depth-first search in child order, not testing root itself: a match nested inside the first
// child is returned before a second child of the same name. Gives null when nothing matches; root
// must not be null.
engine::GameObject* FindChild(engine::GameObject* root, const std::string& name) {
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->name == name) return child;
        if (engine::GameObject* deeper = FindChild(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void LockedPopupOpener::Fields(engine::FieldList<LockedPopupOpener>& f) {
    f.Add("LC", &LockedPopupOpener::LC);
    f.Add("popup", &LockedPopupOpener::popup);
}

// LevelCheck reads the store in its own Start, which may come after this one: the lock value
// is taken at the tap, from the same store.
void LockedPopupOpener::Start() {
    if (!LC) LC = gameObject()->GetComponent<LevelCheck>();
    if (LevelCheck* lc = LC.get()) levelLock = LevelCheck::ReadLevelLock(lc->LevelCode);
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Open(); });
}

void LockedPopupOpener::Open() {
    if (levelLock == LevelCheck::kLocked)
        if (engine::GameObject* window = popup.get()) window->SetActive(true);
}

void PlayPopupOpener::Fields(engine::FieldList<PlayPopupOpener>& f) {
    f.Add("LC", &PlayPopupOpener::LC);
    f.Add("starsObtained", &PlayPopupOpener::starsObtained);
    f.Add("sceneLoad", &PlayPopupOpener::sceneLoad);
    f.Add("LevelNo", &PlayPopupOpener::LevelNo);
    f.Add("popup", &PlayPopupOpener::popup);
}

void PlayPopupOpener::Start() {
    if (!LC) LC = gameObject()->GetComponent<LevelCheck>();
    // The stars shown are the best the player has won on the level.
    if (!sceneLoad.empty()) starsObtained = LevelStars::GetBest(sceneLoad);
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.AddListener([this] { Open(); });
}

std::string PlayPopupOpener::Lock() const {
    const LevelCheck* lc = LC.get();
    return lc ? LevelCheck::ReadLevelLock(lc->LevelCode) : std::string(LevelCheck::kUnlocked);
}

void PlayPopupOpener::Open() {
    engine::GameObject* window = popup.get();
    if (!window || Lock() == LevelCheck::kLocked) return;
    if (engine::GameObject* heading = FindChild(window, "Heading"))
        if (auto* text = heading->GetComponent<engine::Text>()) text->text = "Level # " + LevelNo;
    engine::Transform* t = window->transform();
    int star = 0;
    // Only direct children named "Star" count, in child order. With starsObtained at 2 and three
    // stars, the tests 0 < 2, 1 < 2 and 2 < 2 light the first two and turn the third off, which
    // also clears stars left lit by an earlier opening.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->name == "Star") child->SetActive(star++ < starsObtained);
    }
    if (engine::GameObject* play = FindChild(window, "Play"))
        if (auto* button = play->GetComponent<engine::Button>()) {
            // Drops the listener added by an earlier opening; otherwise one press would run Play
            // once per opening, also for other level buttons that share the window. Listeners that
            // other code added to this button go too.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { Play(); });
        }
    // Shown last, once the contents belong to this level.
    window->SetActive(true);
}

bool PlayPopupOpener::Play() const {
    if (sceneLoad.empty()) {
        engine::Log::Warning("FRONTEND: play pop-up of '" + gameObject()->name + "' has no scene to load");
        return false;
    }
    return SceneFader::FadeToScene(sceneLoad);
}

}  // namespace td
