/*
 * Loads scene JSON through SceneLoader and checks what the engine holds afterwards, from the main
 * camera and listener to renderers, skybox and physics. One test loads a good level, reads
 * components back by object name, and then uses raycasts and overlap queries to show that
 * position, rotation and scale reached the colliders. The other feeds in broken components one at
 * a time and checks the error text and that no collider or renderer stays registered. The results
 * are read from process-wide registries such as World, Physics and Renderer.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

// These must match the "layer" numbers in kLevel, since the physics checks build their masks from
// them.
constexpr int kCreep = 27, kTower = 28, kPlatform = 29;

// The expected values in the first test are worked out from these numbers, so the two change
// together. Turning the platform 90 degrees about x lays it flat: its y scale of 4 runs along
// world z and its z scale of 1 becomes the thickness. Range gives no position, so it sits at the
// tower's origin.
const char* kLevel = R"({ "name": "ServiceFixture", "objects": [
  { "id": "cam", "name": "MainCamera", "position": [0, 20, -10], "rotation": [60, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 45, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0] },
                    { "type": "AudioListener" } ] },
  { "id": "plat", "name": "Platform", "layer": 29, "position": [0, 0, 0], "rotation": [90, 0, 0], "scale": [8, 4, 1],
    "components": [ { "type": "BoxCollider" },
                    { "type": "MeshRenderer", "mesh": "plane",
                      "material": { "mainTexture": "grid", "textureOffsets": { "_MainTex": [0.5, 0.5] },
                                    "textureScales": { "_MainTex": [8, 4] } } } ] },
  { "id": "tower", "name": "Tower", "layer": 28, "position": [2, 1, 1],
    "components": [ { "type": "SphereCollider", "radius": 0.75, "center": [0, 0.5, 0] },
                    { "type": "MeshRenderer", "mesh": "cylinder", "color": [0.8, 0.2, 0.2], "castShadows": false,
                      "material": { "floats": { "_Glow": 2 }, "colors": { "_Rim": [1, 1, 0, 1] } } },
                    { "type": "Animator", "controller": "Turret", "speed": 1.5 } ],
    "children": [ { "name": "Range", "components": [ { "type": "LineRenderer", "useWorldSpace": false,
        "positions": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "startWidth": 0.25, "endWidth": 0.25, "loop": true } ] } ] },
  { "name": "Creep", "layer": 27, "position": [-3, 0.5, 0],
    "components": [ { "type": "SphereCollider" }, { "type": "SpriteRenderer", "sprite": "creep_E", "size": [2, 1] },
                    { "type": "TrailRenderer", "time": 0.5, "emitting": false } ] },
  { "name": "Sky", "components": [ { "type": "Skybox", "material": { "mainTexture": "dusk", "floats": { "_Rotation": 12 } } } ] }
] })";

using ServiceDataLoadTest = test::ProcessTest;

TEST_F(ServiceDataLoadTest, ALevelFileSetsUpCollidersRenderersAndTheCamera) {
    auto result =
        SceneLoader::LoadObjects(nlohmann::json::parse(kLevel), "scenes/ServiceFixture.json", false);
    ASSERT_TRUE(result.ok) << result.error;

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject()->name, "MainCamera");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor, glm::vec4(0, 0, 0, 1)) << "a colour without alpha is opaque";
    EXPECT_EQ(AudioListener::active(), camera->GetComponent<AudioListener>());

    GameObject* tower = World::Find("Tower");
    auto* body = tower->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->mesh, PrimitiveMesh::Cylinder);
    EXPECT_EQ(body->color, glm::vec4(0.8f, 0.2f, 0.2f, 1.0f));
    EXPECT_FALSE(body->castShadows);
    EXPECT_EQ(body->material.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(body->material.GetColor("_Rim"), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(tower->GetComponent<Animator>()->controller, "Turret");
    EXPECT_FLOAT_EQ(tower->GetComponent<Animator>()->speed, 1.5f);
    auto* range = tower->transform()->Find("Range")->gameObject()->GetComponent<LineRenderer>();
    EXPECT_EQ(range->positionCount(), 3);
    EXPECT_TRUE(range->loop);
    // The line's points are local because useWorldSpace is false, so the tower's position is
    // added: (2, 1, 1) + (1, 0, 1) = (3, 1, 2).
    EXPECT_EQ(range->WorldPosition(2), glm::vec3(3, 1, 2));

    auto* ground = World::Find("Platform")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ground->mesh, PrimitiveMesh::Plane);
    EXPECT_EQ(ground->material.mainTexture, "grid");
    EXPECT_EQ(ground->material.mainTextureOffset(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(ground->material.mainTextureScale(), glm::vec2(8, 4));
    auto* sprite = World::Find("Creep")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sprite, "creep_E");
    EXPECT_EQ(sprite->size, glm::vec2(2, 1));
    EXPECT_FALSE(World::Find("Creep")->GetComponent<TrailRenderer>()->emitting);
    EXPECT_EQ(RenderSettings::skybox().mainTexture, "dusk");
    EXPECT_EQ(RenderSettings::skybox().GetFloat("_Rotation"), 12.0f);
    // Two meshes, the line, the sprite and the trail. The skybox is held by RenderSettings and
    // does not count.
    EXPECT_EQ(Renderer::allRenderers().size(), 5u);

    // The rotated, scaled platform is 8 wide (x), 4 deep (z) and 1 thick (y).
    auto* platformBox = World::Find("Platform")->GetComponent<BoxCollider>();
    EXPECT_NEAR(platformBox->worldHalfExtents().x, 4.0f, 1e-5f);
    RaycastHit hit;
    // The top face lies at y = 0.5, half the thickness, so a ray falling from y = 10 travels 9.5.
    // With the rotation lost, the box would reach only 0.5 in z and the ray at z = 1.5 would miss.
    ASSERT_TRUE(Physics::Raycast(Ray({3.5f, 10, 1.5f}, {0, -1, 0}), 100, LayerMask::Layer(kPlatform), &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_FALSE(Physics::Raycast(Ray({4.5f, 10, 0}, {0, -1, 0}), 100, LayerMask::Layer(kPlatform)));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 2.5f}, {0, -1, 0}), 100, LayerMask::Layer(kPlatform)));

    // Picking: the ray through the tower's screen point hits the tower before the platform behind it.
    const glm::vec3 towerCentre = tower->GetComponent<SphereCollider>()->worldCenter();
    EXPECT_EQ(towerCentre, glm::vec3(2, 1.5f, 1));
    // Goes from world to screen and back, so both camera conversions have to agree for the pick to
    // land on the tower.
    const Ray pick = camera->ScreenPointToRay(camera->WorldToScreenPoint(towerCentre));
    ASSERT_TRUE(Physics::Raycast(pick, Physics::kInfinity, LayerMask::Layers({kTower, kPlatform}), &hit));
    EXPECT_EQ(hit.gameObject(), tower);
    // With the tower's layer left out, the same ray goes on to the platform's top near x = 2.1, z
    // = 1.6, which proves that the platform really was behind the tower.
    ASSERT_TRUE(Physics::Raycast(pick, Physics::kInfinity, LayerMask::Layer(kPlatform), &hit));
    EXPECT_EQ(hit.gameObject()->name, "Platform");

    // The creep's centre is 3 away, just within 3.1, and the tower's about 2.4. The inverted mask
    // keeps out the platform, which the sphere also overlaps. The checks by index fix the order
    // too: the tower, nearer and earlier in the file, comes first.
    const auto near = Physics::OverlapSphere({0, 0.5f, 0}, 3.1f, ~LayerMask::Layer(kPlatform));
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]->gameObject(), tower);
    EXPECT_EQ(near[1]->gameObject()->name, "Creep");
    EXPECT_EQ(Physics::OverlapSphere({-3, 0.5f, 0}, 0.1f, LayerMask::Layer(kCreep)).size(), 1u);
}

TEST_F(ServiceDataLoadTest, BadServiceFieldsAreNamed) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Nested fields are named by a dotted path and list entries by their index, as in
    // 'positions[1]' for the second point, which has two numbers instead of three. The texts are
    // matched as substrings, so a row may leave out the component's type.
    const Case cases[] = {
        {R"({"type":"MeshRenderer","mesh":"cyl"})", "MeshRenderer field 'mesh': unknown value \"cyl\""},
        {R"({"type":"MeshRenderer","color":[1,0]})",
         "MeshRenderer field 'color': expected a list of 3 or 4 numbers"},
        {R"({"type":"MeshRenderer","material":{"floats":{"_Glow":"bright"}}})",
         "field 'material.floats._Glow': expected a number"},
        {R"({"type":"MeshRenderer","material":{"textur":"grid"}})", "unknown field 'textur'"},
        {R"({"type":"Camera","clearFlags":"Fog"})", "Camera field 'clearFlags': unknown value \"Fog\""},
        {R"({"type":"BoxCollider","size":"big"})", "BoxCollider field 'size': expected a list of 3 numbers"},
        {R"({"type":"SphereCollider","radius":[1]})", "SphereCollider field 'radius': expected a number"},
        {R"({"type":"LineRenderer","positions":[[0,0,0],[1,0]]})", "field 'positions[1]'"},
        {R"({"type":"Animator","speeed":2})", "unknown field 'speeed'"},
    };
    for (const Case& c : cases) {
        // Wraps the component in a minimal scene with one object, Thing, whose name the error
        // prefix must repeat.
        const std::string json =
            std::string(R"({"objects":[{"name":"Thing","components":[)") + c.component + "]}]}";
        auto result = SceneLoader::LoadObjects(nlohmann::json::parse(json), "bad.json", false);
        EXPECT_FALSE(result.ok) << c.component;
        EXPECT_NE(result.error.find("bad.json: object 'Thing', "), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "got: " << result.error;
    }
    // Checked once after the loop, so a collider left behind by any row would show up here.
    EXPECT_EQ(Physics::colliderCount(), 0u) << "a refused file leaves no collider behind";
    EXPECT_TRUE(Renderer::allRenderers().empty());
}

}  // namespace
}  // namespace td::engine
