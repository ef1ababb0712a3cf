#include "engine/platform/web/WebPrefsBackend.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/log/Log.h"

namespace td::engine {
namespace {

// A copy of the stored text on the C heap (the caller frees it), or null when there is none
// or storage cannot be reached.
// clang-format off
EM_JS(char*, td_web_storage_get, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 1 when stored; 0 when storage refused (full or switched off).
// clang-format off
EM_JS(int, td_web_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

WebPrefsBackend::WebPrefsBackend(std::string storageKey) : storageKey_(std::move(storageKey)) {}

std::string WebPrefsBackend::Describe() const {
    return "localStorage['" + storageKey_ + "']";
}

nlohmann::json WebPrefsBackend::Load() {
    char* text = td_web_storage_get(storageKey_.c_str());
    if (!text) return nlohmann::json::object();
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    if (values.is_discarded() || !values.is_object()) {
        if (!reported_) {
            Log::Warning("PREFS: " + Describe() + " is not a JSON object; starting with no saved keys");
            reported_ = true;
        }
        return nlohmann::json::object();
    }
    return values;
}

bool WebPrefsBackend::Save(const nlohmann::json& values) {
    if (td_web_storage_set(storageKey_.c_str(), values.dump().c_str())) return true;
    if (!reported_) {
        Log::Warning("PREFS: could not write " + Describe() +
                     " (storage full or switched off); keys live until the page closes");
        reported_ = true;
    }
    return false;
}

}  // namespace td::engine
