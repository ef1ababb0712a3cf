/*
 * Checks scene names, loads scenes by name or build index and tells subscribers before and after.
 * A load asked for during a frame is only noted, and ProcessPendingLoad() carries it out later
 * through LoadNow(). The previous scene is unloaded only once the new one's objects have loaded,
 * so a failed load leaves it active. Failures return false and leave their text in lastError_.
 */
#include "engine/scene/SceneManager.h"

#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::engine {

std::vector<std::string> SceneManager::BuildList() {
    std::vector<std::string> out;
    std::string error;
    auto json = Resources::ReadJson("scenes/index", &error);
    if (!json) return out;
    // The index may be an object with a "scenes" array or the bare array itself.
    const nlohmann::json* list = json->is_object() && json->contains("scenes") ? &(*json)["scenes"] : &*json;
    if (!list->is_array()) return out;
    // Entries that are not strings take no index: in ["a", 3, "b"], "b" has build index 1.
    for (const auto& item : *list)
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

int SceneManager::BuildIndexOf(std::string_view name) {
    auto list = BuildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int buildIndex) {
    auto list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[buildIndex];
}

bool SceneManager::SceneExists(std::string_view name, std::string* why) {
    const std::string shown = Log::Printable(name);
    std::string error;
    if (name.empty() || name.find('/') != std::string_view::npos || !Resources::IsSafePath(name)) {
        error = "unknown scene '" + shown + "' (a scene name is a file name in data/scenes)";
    } else if (name.size() > kMaxNameLength) {
        error = "unknown scene '" + shown.substr(0, 40) + "...' (a scene name has at most " +
                std::to_string(kMaxNameLength) + " characters)";
    } else if (!Resources::Resolve("scenes/" + std::string(name), &error)) {
        // rfind at position 0 is a prefix test: an error beginning with "missing" gets the message
        // that names the absent file.
        error = error.rfind("missing", 0) == 0
                    ? "unknown scene '" + shown + "' (no data/scenes/" + shown + ".json)"
                    : "unknown scene '" + shown + "': " + Log::Printable(error);
    }
    // Written on success too, as an empty string, so LoadScene() clears an earlier lastError_
    // here.
    if (why) *why = error;
    return error.empty();
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!SceneExists(name, &lastError_)) {
        Log::Error("SCENE: " + lastError_);
        return false;
    }
    // True here means the name was accepted, not that the scene is loaded. One request is kept, so
    // a later call in the same frame replaces the earlier one.
    if (inFrame_) {
        pending_ = std::string(name);
        hasPending_ = true;
        return true;
    }
    return LoadNow(std::string(name));
}

bool SceneManager::LoadScene(int buildIndex) {
    std::string name = NameOfBuildIndex(buildIndex);
    // An empty name stands for an index outside the build list.
    if (name.empty()) {
        lastError_ = "no scene with build index " + std::to_string(buildIndex);
        Log::Error("SCENE: " + lastError_);
        return false;
    }
    return LoadScene(name);
}

bool SceneManager::LoadNow(const std::string& name) {
    std::string error;
    auto json = Resources::ReadJson("scenes/" + name, &error);
    if (!json) {
        lastError_ = error;
        Log::Error("SCENE: " + error);
        return false;
    }
    const SceneInfo next{name, BuildIndexOf(name)};
    auto loading = loadingCallbacks_;  // a callback may unsubscribe
    for (auto& [token, callback] : loading) callback(next);
    // Read before the new load begins, so that the right scene is unloaded after it succeeds.
    const int previous = World::activeSceneId();
    const int sceneId = World::BeginSceneLoad();
    auto result = SceneLoader::LoadObjects(*json, "scenes/" + name + ".json", false);
    // The old scene and active_ are still untouched here, but the loading callbacks have already
    // run, so hearing one does not prove that a scene change follows.
    if (!result.ok) {
        World::AbandonSceneLoad(sceneId);
        lastError_ = result.error;
        Log::Error("SCENE: " + result.error);
        return false;
    }
    World::UnloadScene(previous);
    active_ = {name, BuildIndexOf(name)};
    // Every scene's game clock starts at zero, so a level plays the same whatever came before
    // it; what outlives the load (persistent objects' waits) keeps its remaining time.
    const double elapsed = Time::RestartGameClock();
    // With 120 seconds elapsed, a wait due at 130 becomes due at 10 on the restarted clock and
    // still has 10 seconds left.
    RoutineScheduler::ShiftGameWaits(elapsed);
    World::ShiftDestroyTimes(elapsed);
    // Comes after both shifts, so that waits begun while the new scene starts up are not shortened
    // by time from the old clock.
    World::FinishSceneLoad(sceneId);
    lastError_.clear();
    auto callbacks = callbacks_;  // a callback may unsubscribe
    for (auto& [token, callback] : callbacks) callback(active_);
    return true;
}

int SceneManager::AddSceneLoaded(LoadedCallback callback) {
    int token = nextToken_++;
    callbacks_.emplace_back(token, std::move(callback));
    return token;
}

int SceneManager::AddSceneLoading(LoadedCallback callback) {
    // Both callback lists draw tokens from one counter, so a token is unique across them and
    // RemoveSceneLoaded() can search both.
    int token = nextToken_++;
    loadingCallbacks_.emplace_back(token, std::move(callback));
    return token;
}

void SceneManager::RemoveSceneLoaded(int token) {
    std::erase_if(callbacks_, [token](const auto& entry) { return entry.first == token; });
    std::erase_if(loadingCallbacks_, [token](const auto& entry) { return entry.first == token; });
}

void SceneManager::ProcessPendingLoad() {
    if (!hasPending_) return;
    // Cleared before the load, so that a request queued while LoadNow() runs is kept for the next
    // call.
    hasPending_ = false;
    LoadNow(pending_);
}

void SceneManager::Reset() {
    active_ = {};
    pending_.clear();
    hasPending_ = false;
    inFrame_ = false;
    lastError_.clear();
    callbacks_.clear();
    loadingCallbacks_.clear();
}

}  // namespace td::engine
