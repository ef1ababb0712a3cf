/*
 * Checks the data that renderers, materials, animators and the sky hold and compute, without
 * looking at a drawn picture. Objects are created through World and given components, their
 * properties are set, and the results are read back through getters; Engine::Tick moves time on
 * where a result depends on it. Refused calls are checked by the text they leave in the Log. The
 * list of renderers and the sky material are shared state, reached through static functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace td::engine {
namespace {

using RenderDataTest = test::ProcessTest;

TEST_F(RenderDataTest, MaterialPropertiesReadBackWithTheirDefaults) {
    Material m;
    EXPECT_EQ(m.GetFloat("_Rotation"), 0.0f);
    EXPECT_EQ(m.mainTextureOffset(), glm::vec2(0, 0));
    EXPECT_EQ(m.mainTextureScale(), glm::vec2(1, 1));
    EXPECT_EQ(m.GetColor("_Glow"), glm::vec4(0));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1)) << "the main colour starts white";
    // Reading a property that was never set gives a default but does not create it.
    EXPECT_FALSE(m.HasProperty("_Rotation"));

    m.SetFloat("_Rotation", 30);
    m.SetFloat("_Rotation", 45);
    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetColor("_Glow", {0, 1, 0, 0.5f});
    // "_MainTex" names the same texture settings as the mainTexture accessors: the offset is set
    // by name and read by accessor below, the scale the other way round. In the same way "_Color"
    // is the material's `color` field.
    m.SetTextureOffset("_MainTex", {0.5f, 0.5f});
    m.SetMainTextureScale({4, 2});
    m.SetTextureScale("_Detail", {3, 3});
    EXPECT_EQ(m.GetFloat("_Rotation"), 45.0f);
    // Setting the same name twice replaces the value and adds no second entry.
    EXPECT_EQ(m.floats.entries().size(), 1u);
    EXPECT_EQ(m.color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Glow"), glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(m.mainTextureOffset(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(4, 2));
    EXPECT_EQ(m.GetTextureScale("_Detail"), glm::vec2(3, 3));
    // Only the scale of "_Detail" was set, so its offset still reads as the default.
    EXPECT_EQ(m.GetTextureOffset("_Detail"), glm::vec2(0, 0));
    EXPECT_TRUE(m.HasProperty("_Rotation"));
    EXPECT_TRUE(m.HasProperty("_Detail"));

    auto* renderer = World::CreateGameObject("tinted")->AddComponent<MeshRenderer>();
    renderer->color = {0.5f, 0.5f, 1, 1};
    renderer->material.color = {1, 0.5f, 0.5f, 0.5f};
    // The renderer's colour and the material's are multiplied channel by channel: 0.5*1, 0.5*0.5,
    // 1*0.5 and 1*0.5. These products are exact in binary, so plain equality works.
    EXPECT_EQ(renderer->drawColor(), glm::vec4(0.5f, 0.25f, 0.5f, 0.5f));
}

TEST_F(RenderDataTest, LinePointsAreSetByIndexAndReadInWorldSpace) {
    GameObject* object = World::CreateGameObject("ring");
    object->transform()->localPosition = {10, 0, 0};
    object->transform()->localScale = {2, 2, 2};
    auto* line = object->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(1, {1, 0, 0});
    line->SetPosition(2, {1, 0, 1});
    // With three points the valid indices are 0 to 2. The call is logged and ignored, and does not
    // grow the line.
    line->SetPosition(3, {9, 9, 9});
    EXPECT_TRUE(Log::Contains("RENDER: LineRenderer of 'ring' has no point 3 (it has 3)"));
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), glm::vec3(1, 0, 1));
    EXPECT_EQ(line->WorldPosition(2), glm::vec3(1, 0, 1)) << "world space: points are used as they are";
    line->useWorldSpace = false;
    // In local space the object's transform applies, scale before position: x is 1*2 + 10 = 12 and
    // z is 1*2 + 0 = 2.
    EXPECT_EQ(line->WorldPosition(2), glm::vec3(12, 0, 2));
    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    // Replaces the whole list and its count, so index 1 is valid again after the cut to one point.
    line->SetPositions({{0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 1, 0));
    // Reading outside the list gives a zero vector.
    EXPECT_EQ(line->GetPosition(-1), glm::vec3(0));
    line->SetWidth(0.5f);
    EXPECT_EQ(line->startWidth, 0.5f);
    EXPECT_EQ(line->endWidth, 0.5f);
}

TEST_F(RenderDataTest, TrailsKeepTheRecentPathOfTheirObject) {
    GameObject* object = World::CreateGameObject("shell");
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->time = 0.35f;
    trail->minVertexDistance = 0.08f;
    // 0.1 s frames moving 0.05 along x each: only every other frame is far enough for a point.
    std::vector<float> xs;
    for (int frame = 0; frame < 10; ++frame) {
        object->transform()->localPosition.x = 0.05f * static_cast<float>(frame);
        Engine::Tick(0.1);
    }
    for (const auto& p : trail->points()) xs.push_back(p.position.x);
    // Points at x = 0, 0.1, ... 0.4 were added at 0.1, 0.3, ... 0.9 s; at 1.0 s those older than
    // 0.35 s are gone, and x = 0.45 is too close to the last point to add.
    ASSERT_EQ(xs.size(), 2u);
    // The point at 0.3 was added at 0.7 s and is 0.3 s old, so it stays. The one at 0.2 was added
    // at 0.5 s and has passed the 0.35 s limit.
    EXPECT_NEAR(xs[0], 0.3f, 1e-5f);
    EXPECT_NEAR(xs[1], 0.4f, 1e-5f);

    trail->emitting = false;
    object->transform()->localPosition.x = 5;
    // Now at 1.1 s the point at 0.3 is 0.4 s old and expires, while the one at 0.4 stays. The jump
    // to x = 5 adds nothing because emitting is off.
    Engine::Tick(0.1);
    EXPECT_EQ(trail->positionCount(), 1) << "old points still expire while not emitting";
    Time::SetTimeScale(0);
    // Longer than the lifetime of a point, but with a time scale of 0 the points do not age.
    Engine::Run(10, 0.1);
    EXPECT_EQ(trail->positionCount(), 1) << "a paused game keeps its trails";
    Time::SetTimeScale(1);
    trail->emitting = true;
    trail->Clear();
    // After Clear there is no last point to measure a distance from, so the first tick adds one
    // where the object stands.
    Engine::Tick(0.1);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(5, 0, 0));
}

TEST_F(RenderDataTest, RenderersAreListedWhileEnabledOnActiveObjects) {
    auto* mesh = World::CreateGameObject("mesh")->AddComponent<MeshRenderer>();
    auto* sprite = World::CreateGameObject("sprite")->AddComponent<SpriteRenderer>();
    auto* line = World::CreateGameObject("line")->AddComponent<LineRenderer>();
    // A template's renderer must not appear in the list, although it is enabled.
    World::CreateTemplate("template")->AddComponent<MeshRenderer>();
    EXPECT_EQ(Renderer::allRenderers(), (std::vector<Renderer*>{mesh, sprite, line}));
    sprite->SetEnabled(false);
    line->gameObject()->SetActive(false);
    EXPECT_EQ(Renderer::allRenderers(), (std::vector<Renderer*>{mesh}));
    line->gameObject()->SetActive(true);
    sprite->SetEnabled(true);
    // The order is that of becoming active: the line came back first and the sprite second, so
    // both now follow the mesh.
    EXPECT_EQ(Renderer::allRenderers(), (std::vector<Renderer*>{mesh, line, sprite}));
    World::DestroyImmediate(mesh->gameObject());
    EXPECT_EQ(Renderer::allRenderers(), (std::vector<Renderer*>{line, sprite}));
}

TEST_F(RenderDataTest, AnimatorKeepsTypedParametersTriggersAndClipOverrides) {
    auto* animator = World::CreateGameObject("creep")->AddComponent<Animator>();
    animator->SetFloat("Speed", 2.5f);
    animator->SetBool("Destroyed", true);
    animator->SetInteger("Level", 3);
    animator->SetTrigger("Hit");
    animator->SetTrigger("Hit");
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(animator->GetBool("Destroyed"));
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    EXPECT_EQ(animator->TriggerCount("Hit"), 2);
    animator->ResetTrigger("Hit");
    EXPECT_FALSE(animator->GetTrigger("Hit"));
    // Resetting clears the trigger itself but not the count of how often it was set.
    EXPECT_EQ(animator->TriggerCount("Hit"), 2);

    // Unknown names read as nothing; a second type for a name is refused.
    EXPECT_EQ(animator->GetFloat("Missing"), 0.0f);
    // Reading a name as the wrong type gives the empty value for the type asked for, just like an
    // unknown name.
    EXPECT_FALSE(animator->GetBool("Speed"));
    EXPECT_EQ(animator->TriggerCount("Speed"), 0);
    // The first set fixes a parameter's type. This call is logged and leaves the float at 2.5.
    animator->SetBool("Speed", true);
    EXPECT_TRUE(Log::Contains("RENDER: parameter 'Speed' of the animator on 'creep' is a float, not a bool"));
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);

    animator->Play("Spawn");
    animator->Play("Move");
    EXPECT_EQ(animator->currentState(), "Move");
    EXPECT_EQ(animator->playCount(), 2);

    animator->OverrideClip("DummyHit", {"CannonRecoil", 0.4f});
    animator->OverrideClip("DummyDestroyed", {"Explode", 1.2f});
    // A second override for the same clip replaces the first, so three calls leave two overrides.
    animator->OverrideClip("DummyHit", {"CannonRecoil2", 0.5f});
    ASSERT_NE(animator->GetOverride("DummyHit"), nullptr);
    EXPECT_EQ(*animator->GetOverride("DummyHit"), (AnimationClip{"CannonRecoil2", 0.5f}));
    EXPECT_EQ(animator->GetOverride("DummyDestroyed")->length, 1.2f);
    EXPECT_EQ(animator->GetOverride("DummyIdle"), nullptr);
    EXPECT_EQ(animator->overrides().size(), 2u);

    // Rebind forgets the parameters and the current state but keeps the clip overrides.
    animator->Rebind();
    EXPECT_FALSE(animator->HasParameter("Speed"));
    EXPECT_EQ(animator->currentState(), "");
    EXPECT_EQ(animator->overrides().size(), 2u);
}

TEST_F(RenderDataTest, TheSkyIsOneSharedMaterial) {
    // Set and read through two separate calls, which shows that skybox() gives access to one
    // lasting material.
    RenderSettings::skybox().SetFloat("_Rotation", 30);
    EXPECT_EQ(RenderSettings::skybox().GetFloat("_Rotation"), 30.0f);
    auto sky = std::make_unique<Skybox>();
    sky->material.mainTexture = "dusk";
    sky->material.SetFloat("_Rotation", 5);
    // The component's material is filled in before it is added. From then on skybox() shows its
    // values, so the rotation is 5 and no longer 30.
    World::CreateGameObject("sky")->AddComponent(std::move(sky));
    EXPECT_EQ(RenderSettings::skybox().mainTexture, "dusk");
    EXPECT_EQ(RenderSettings::skybox().GetFloat("_Rotation"), 5.0f);
    // Reset drops both the texture and the properties, not just the values set through the
    // component.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::skybox().mainTexture, "");
    EXPECT_FALSE(RenderSettings::skybox().HasProperty("_Rotation"));
}

}  // namespace
}  // namespace td::engine
