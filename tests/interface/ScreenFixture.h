#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ProcessTest.h"
#include "core/Vorn.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace td::test {

// A fresh run of the program per case: its own store file, the headless audio backend (kept in
// `audio` so a case can ask what played), a 1366 x 768 screen and the game's data.
class ScreenFixture : public ProcessTest {
  protected:
    explicit ScreenFixture(std::filesystem::path dataRoot = TD_DEFAULT_DATA_DIR)
        : ProcessTest(std::move(dataRoot)) {}
    void SetUp() override {
        ProcessTest::SetUp();
        UseOwnStore("menus");
        engine::Screen::SetResolution(1366, 768);
        InstallAudio();
    }
    // A new run of the program on the same store (the engine reset also drops the audio backend).
    void FreshRun() {
        RestartProgram();
        engine::Screen::SetResolution(1366, 768);
        InstallAudio();
    }
    void InstallAudio() {
        auto backend = std::make_unique<engine::HeadlessAudioBackend>();
        audio = backend.get();
        engine::AudioBackend::Install(std::move(backend));
    }

    // A mouse click in the middle of the object as the player sees it, then a few frames.
    static void ClickOn(engine::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        engine::Canvas::ForceUpdateCanvases();
        auto* rect = obj->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << obj->name;
        const engine::ScreenRect r = rect->GetScreenRect();
        engine::ScriptedInput script;
        script.Click(0, (r.min + r.max) * 0.5f);
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(script));
        Frames(3);
        engine::Input::SetBackend(nullptr);
    }

    static engine::GameObject* Spawn(const std::string& prefab) {
        engine::GameObject* tmpl = engine::Resources::Load("prefabs/" + prefab);
        return tmpl ? engine::World::Instantiate(tmpl) : nullptr;
    }

    static engine::GameObject* Find(const std::string& name) { return engine::World::Find(name); }

    engine::HeadlessAudioBackend* audio = nullptr;
};

}  // namespace td::test
