#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace td::engine {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// Scenes are data/scenes/<name>.json; the build index is the position of the name in
// data/scenes/index.json. A load asked for during a frame happens at the end of that frame.
class SceneManager {
  public:
    using SceneInfo = td::engine::SceneInfo;

    // False, with a logged message, when the scene is unknown or its file cannot load; the
    // current scene then stays.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    static SceneInfo GetActiveScene() { return active_; }
    static std::vector<std::string> BuildList();
    static int BuildIndexOf(std::string_view name);
    static std::string NameOfBuildIndex(int buildIndex);
    // False, with the reason in `why` (the name shown with control bytes escaped), for a name
    // that is not a file name, too long, missing, or a file that cannot be read or leads
    // outside the data folder.
    static bool SceneExists(std::string_view name, std::string* why = nullptr);
    static constexpr std::size_t kMaxNameLength = 128;
    static const std::string& LastError() { return lastError_; }

    using LoadedCallback = std::function<void(const SceneInfo&)>;
    static int AddSceneLoaded(LoadedCallback callback);  // returns a token
    // Told of a scene about to load (its file is read, none of its objects exists yet).
    static int AddSceneLoading(LoadedCallback callback);
    static void RemoveSceneLoaded(int token);

    // Called by the frame loop at the end of a frame.
    static void ProcessPendingLoad();
    static void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    static void Reset();

  private:
    static bool LoadNow(const std::string& name);

    static inline SceneInfo active_;
    static inline std::string pending_;
    static inline bool hasPending_ = false;
    static inline bool inFrame_ = false;
    static inline std::string lastError_;
    static inline std::vector<std::pair<int, LoadedCallback>> callbacks_;
    static inline std::vector<std::pair<int, LoadedCallback>> loadingCallbacks_;
    static inline int nextToken_ = 1;
};

}  // namespace td::engine
