/*
 * Builds small worlds, renders them through SceneRenderer into a recording device and compares the
 * recorded frame with what the objects, camera and settings call for. Most tests go through
 * Render(), which draws one frame on demand; the ones about trails and attaching let Engine::Tick
 * or Engine::Run draw instead. Scene() creates the renderer at its first use, so a test can
 * prepare the device beforehand. World, screen, render settings, textures, input and log are
 * global and are reset around each test.
 */
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/IconPainter.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Skybox.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "engine/view/SceneRenderer.h"

namespace td::engine {
namespace {

using Frame = RecordingRenderDevice::Frame;

// Compares component by component, so the errors of x, y and z do not add up as they would in a
// distance.
bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

class SceneRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetServices(); }
    void TearDown() override {
        // The renderer is destroyed first, while the engine and the device it drew to are still
        // there.
        scene_.reset();
        ResetServices();
    }
    // Runs before as well as after each test, so neither a test of another suite nor a failed one
    // here can leave objects, settings or log entries behind.
    static void ResetServices() {
        Engine::ResetAll();
        Screen::Reset();
        RenderSettings::Reset();
        TextureLibrary::Reset();
        Input::Reset();
        Log::SetQuiet(false);
        Log::Clear();
    }

    // Returns the same renderer until scene_ is reset; after that, a call would build a new one
    // with its own uploads.
    SceneRenderer& Scene() {
        if (!scene_) scene_ = std::make_unique<SceneRenderer>(device_);
        return *scene_;
    }
    // The result refers to the device's own record and is no copy. Take what you need from it
    // before rendering again, or copy it out.
    const Frame& Render() {
        Scene().Render({Screen::width(), Screen::height()});
        return device_.frame();
    }

    // The angles are degrees. The first tips the view downwards, so 90 looks straight down on the
    // ground, and the second turns it around the vertical axis.
    static Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, const char* name = "Camera") {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->localPosition = position;
        object->transform()->localRotation = Euler(euler);
        return object->AddComponent<Camera>();
    }
    static MeshRenderer* AddMesh(GameObject* object, PrimitiveMesh mesh, glm::vec4 color) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->color = color;
        return renderer;
    }
    static GameObject* Child(GameObject* parent, const char* name, glm::vec3 position,
                             glm::vec3 scale = glm::vec3(1.0f)) {
        // A part of a template has to be a template as well, or it would stand in the world as an
        // object of its own. Position and scale are set after the parenting, so they are relative
        // to the parent.
        GameObject* child =
            parent->IsTemplate() ? World::CreateTemplate(name) : World::CreateGameObject(name);
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->localPosition = position;
        child->transform()->localScale = scale;
        return child;
    }

    RecordingRenderDevice device_;
    std::unique_ptr<SceneRenderer> scene_;
};

// A walker of a few primitives, like the game's creeps: body, head, two legs sharing a material.
GameObject* MakeWalkerTemplate() {
    GameObject* root = World::CreateTemplate("Walker");
    auto* body = root->AddComponent<MeshRenderer>();
    body->mesh = PrimitiveMesh::Sphere;
    body->color = {0.8f, 0.2f, 0.2f, 1.0f};
    const auto part = [root](const char* name, PrimitiveMesh mesh, glm::vec3 position, glm::vec4 color) {
        GameObject* child = World::CreateTemplate(name);
        child->transform()->SetParent(root->transform(), false);
        child->transform()->localPosition = position;
        child->transform()->localScale = glm::vec3(0.3f);
        auto* renderer = child->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->color = color;
    };
    // With the body this makes one sphere, one box and two cylinders, so four instances per
    // walker; the instance counts in the batching test depend on it. The legs differ in place but
    // not in mesh or material.
    part("Head", PrimitiveMesh::Box, {0, 0.6f, 0.2f}, {0.2f, 0.2f, 0.2f, 1});
    part("LegL", PrimitiveMesh::Cylinder, {-0.2f, -0.5f, 0}, {0.3f, 0.3f, 0.3f, 1});
    part("LegR", PrimitiveMesh::Cylinder, {0.2f, -0.5f, 0}, {0.3f, 0.3f, 0.3f, 1});
    return root;
}

// The base uses the same mesh and plain material as the walkers' legs and so joins their batch.
// The head is a box like the walkers' heads, but its grid texture forces a batch of its own.
GameObject* MakeTurretTemplate() {
    GameObject* root = World::CreateTemplate("Turret");
    auto* base = root->AddComponent<MeshRenderer>();
    base->mesh = PrimitiveMesh::Cylinder;
    base->color = {0.5f, 0.5f, 0.55f, 1};
    GameObject* head = World::CreateTemplate("Head");
    head->transform()->SetParent(root->transform(), false);
    head->transform()->localPosition = {0, 1, 0};
    auto* top = head->AddComponent<MeshRenderer>();
    top->mesh = PrimitiveMesh::Box;
    top->material.mainTexture = "grid";
    return root;
}

TEST_F(SceneRendererTest, DrawCallsStayFlatAsCopiesOfATemplateGrow) {
    MakeCamera({0, 40, -40}, {45, 0, 0});
    GameObject* walker = MakeWalkerTemplate();
    GameObject* turret = MakeTurretTemplate();
    // The number of turrets stays at five, so whatever grows from round to round comes from the
    // walkers.
    for (int i = 0; i < 5; ++i) Instantiate(turret, {i * 3.0f, 0, 10}, glm::quat(1, 0, 0, 0));

    std::vector<GameObject*> walkers;
    int expectedDrawCalls = -1;
    for (int count : {10, 100, 1000}) {
        // Tops up the walkers of the round before instead of starting again: 10 are made first,
        // then 90 more, then 900.
        while (static_cast<int>(walkers.size()) < count) {
            const int i = static_cast<int>(walkers.size());
            // Forty walkers stand in a row, and the integer division picks the row: number 85 is
            // at x -15 and z 3. The whole field has to stay in the camera's view, since a walker
            // outside it would be missing from the counts below.
            GameObject* copy =
                Instantiate(walker, {i % 40 - 20.0f, 0.5f, i / 40 * 1.5f}, Euler(0, i * 7.0f, 0));
            // A per-copy colour (a hit flash, a tint) does not split the batch.
            copy->GetComponent<MeshRenderer>()->color = {1.0f, i / 1000.0f, 0.0f, 1.0f};
            walkers.push_back(copy);
        }
        const Frame& frame = Render();
        // Sky, then one batch per distinct mesh and material: the walkers' sphere and box, the
        // cylinder of their legs and of the turrets' bases (colours are per instance), and the
        // turrets' textured box.
        EXPECT_EQ(device_.LastFrameStats().drawCalls, 5) << count << " walkers";
        EXPECT_EQ(frame.meshCalls.size(), 4u);
        // The rounds give 50, 410 and 4010 instances, while the number of draw calls must not
        // move.
        EXPECT_EQ(frame.InstanceCount(), 4 * count + 2 * 5);
        EXPECT_EQ(frame.InstanceCount(Scene().MeshFor(PrimitiveMesh::Cylinder)), 2 * count + 5);
        // The first round sets the standard that the later rounds are held to.
        if (expectedDrawCalls < 0) expectedDrawCalls = device_.LastFrameStats().drawCalls;
        EXPECT_EQ(device_.LastFrameStats().drawCalls, expectedDrawCalls);
    }

    // Each instance is its object's world placement in its own colour.
    const GameObject* last = walkers.back();
    const Frame& frame = device_.frame();
    bool found = false;
    for (const auto& call : frame.meshCalls) {
        // Spheres are used for the walkers' bodies only, and a body sits on the root object, so
        // its model matrix is that of the copy itself.
        if (call.mesh != Scene().MeshFor(PrimitiveMesh::Sphere)) continue;
        for (const MeshInstance& instance : call.instances) {
            // An exact comparison, which works because the matrix is to be handed on unchanged.
            if (instance.model == last->transform()->localToWorldMatrix()) {
                found = true;
                EXPECT_EQ(instance.color, last->GetComponent<MeshRenderer>()->drawColor());
            }
        }
    }
    EXPECT_TRUE(found);
}

struct Pose {
    glm::vec3 position, euler;
    bool orthographic;
    float fieldOfView;
};

TEST_F(SceneRendererTest, TheDrawnViewIsTheCamerasView) {
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, false, 60},    {{3, 12, -9}, {40, 30, 0}, false, 45},
        {{-5, 20, 5}, {90, 0, 0}, false, 70}, {{1, 2, 3}, {-20, 200, 15}, false, 30},
        {{0, 10, -10}, {45, 0, 0}, true, 60}, {{2, 8, 1}, {60, -70, 10}, true, 60},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {4, 1, 6}, {-3, 0.5f, 2}, {10, -2, 30}};
    Screen::SetResolution(1024, 600);
    for (const Pose& pose : poses) {
        // Leaves just one camera in the world for each pose, so there is no doubt which one is
        // drawn.
        Engine::ResetAll();
        Camera* camera = MakeCamera(pose.position, pose.euler);
        camera->orthographic = pose.orthographic;
        camera->fieldOfView = pose.fieldOfView;
        camera->orthographicSize = 7.0f;
        // Compares two separate paths: the matrices the renderer gives to the device and the
        // camera's own functions, which picking with the pointer would use. If they drifted apart,
        // clicks would miss what is seen.
        const ViewProjection view = Render().camera;
        const std::string what = "camera at " + std::to_string(pose.euler.x) + "," +
                                 std::to_string(pose.euler.y) + (pose.orthographic ? " orthographic" : "");
        for (glm::vec3 p : points) {
            const glm::vec3 drawn = view.WorldToScreenPoint(p);
            const glm::vec3 picked = camera->WorldToScreenPoint(p);
            // Points at or behind the near plane have no useful place on the screen. The first
            // pose stands on the point (0, 0, 0), so that point is left out there.
            if (picked.z <= camera->nearClipPlane) continue;
            // The tolerance is two hundredths of a pixel in x and y, wide enough for rounding in
            // the matrices.
            EXPECT_TRUE(Near(drawn, picked, 2e-2f)) << what;
            // A ray through the pixel where the point is drawn passes through the point.
            const Ray ray = camera->ScreenPointToRay(glm::vec2(drawn));
            // The dot product is the distance along the ray to the spot nearest to the point,
            // given a direction of length one. If the ray is right, that spot is the point itself.
            const glm::vec3 closest = ray.GetPoint(glm::dot(p - ray.origin, ray.direction));
            EXPECT_LT(glm::distance(closest, p), 1e-2f) << what;
        }
    }
}

TEST_F(SceneRendererTest, OnlyWhatTheCameraSeesIsDrawn) {
    struct Case {
        const char* name;
        // Changes one thing in a scene that would otherwise show the box, so a box that vanishes
        // can be put down to that change.
        void (*change)(GameObject* object, MeshRenderer* renderer, Camera* camera);
        bool drawn;
    };
    // The box is on layer 9, so a mask with just bit 9 shows it and a mask with all bits but 9
    // hides it. It stands about 11 units from the camera, which a far plane at 5 cuts off.
    const Case cases[] = {
        {"visible", [](GameObject*, MeshRenderer*, Camera*) {}, true},
        {"renderer disabled", [](GameObject*, MeshRenderer* r, Camera*) { r->SetEnabled(false); }, false},
        {"object inactive", [](GameObject* o, MeshRenderer*, Camera*) { o->SetActive(false); }, false},
        {"parent inactive",
         [](GameObject* o, MeshRenderer*, Camera*) {
             o->transform()->parent()->gameObject()->SetActive(false);
         },
         false},
        {"layer left out of the mask",
         [](GameObject*, MeshRenderer*, Camera* c) { c->cullingMask = ~(1 << 9); }, false},
        {"other layers left out", [](GameObject*, MeshRenderer*, Camera* c) { c->cullingMask = 1 << 9; },
         true},
        {"fully transparent", [](GameObject*, MeshRenderer* r, Camera*) { r->color.w = 0.0f; }, false},
        {"invisible material colour",
         [](GameObject*, MeshRenderer* r, Camera*) { r->material.color.w = 0.0f; }, false},
        {"behind the camera",
         [](GameObject* o, MeshRenderer*, Camera*) { o->transform()->localPosition.z = -20; }, false},
        {"beside the view",
         [](GameObject* o, MeshRenderer*, Camera*) { o->transform()->localPosition.x = 40; }, false},
        {"beyond the far plane", [](GameObject*, MeshRenderer*, Camera* c) { c->farClipPlane = 5; }, false},
        // Its centre is out of the picture, its edge in it.
        {"reaching into the view",
         [](GameObject* o, MeshRenderer*, Camera*) {
             // At 70 units wide, a box centred on x 40 reaches from 5 to 75. Testing only the
             // centre would drop it although its near end is in the picture.
             o->transform()->localPosition.x = 40;
             o->transform()->localScale.x = 70;
         },
         true},
    };
    for (const Case& c : cases) {
        // The renderer outlives this reset and has to cope with a world whose objects were all
        // replaced.
        Engine::ResetAll();
        Camera* camera = MakeCamera({0, 5, -10}, {20, 0, 0});
        GameObject* parent = World::CreateGameObject("Parent");
        GameObject* object = Child(parent, "Box", {0, 0, 0});
        object->layer = 9;
        MeshRenderer* renderer = AddMesh(object, PrimitiveMesh::Box, glm::vec4(1.0f));
        c.change(object, renderer, camera);
        EXPECT_EQ(Render().InstanceCount(), c.drawn ? 1 : 0) << c.name;
    }
    // Templates are never drawn.
    Engine::ResetAll();
    MakeCamera({0, 5, -10}, {20, 0, 0});
    AddMesh(MakeWalkerTemplate(), PrimitiveMesh::Box, glm::vec4(1.0f));
    EXPECT_EQ(Render().InstanceCount(), 0);
}

// Looking down on the ground around the origin, the sun low in the west: a tall mast west of the
// picture throws its shadow into it, things east of it or far away cannot.
TEST_F(SceneRendererTest, WithShadowsOnWhatMayShadeTheViewIsDrawnIntoTheShadowMapOnly) {
    struct Case {
        const char* name;
        glm::vec3 position;
        bool castShadows;
        bool shadows;
        // The expected instances, split into those drawn in the picture and those drawn only into
        // the shadow map.
        int inView, shadowOnly;
    };
    // The light falls at 25 degrees towards the east. The top of the mast is 8 units up, so its
    // shadow is about 17 units long and runs from x -30 to near -13, while the one at x 40 points
    // away from the picture.
    const Case cases[] = {
        {"in the view", {0, 2, 0}, true, true, 1, 0},
        {"west of the view, its shadow in it", {-30, 4, 0}, true, true, 0, 1},
        {"the same without shadows", {-30, 4, 0}, true, false, 0, 0},
        {"the same casting none", {-30, 4, 0}, false, true, 0, 0},
        {"east of the view, its shadow away from it", {40, 4, 0}, true, true, 0, 0},
        {"far away", {0, 4, 400}, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(800, 600);
        // Whether shadows are on is asked of the device, so it must be set before the frame is
        // rendered.
        device_.SetQuality({c.shadows, 0});
        MakeCamera({0, 30, 0}, {90, 0, 0})->fieldOfView = 40;
        auto* sun = World::CreateGameObject("SunLight");
        sun->transform()->localRotation = Euler(25, 90, 0);
        sun->AddComponent<Light>();
        GameObject* mast = World::CreateGameObject("Mast");
        mast->transform()->localPosition = c.position;
        mast->transform()->localScale = {1, 8, 1};
        AddMesh(mast, PrimitiveMesh::Box, glm::vec4(1.0f))->castShadows = c.castShadows;
        const Frame& frame = Render();
        int inView = 0, shadowOnly = 0;
        // The conditional picks the counter to add to, so an instance lands in one of the two sums
        // and not in both.
        for (const RecordingRenderDevice::MeshCall& call : frame.meshCalls) {
            (call.material.shadowOnly ? shadowOnly : inView) += static_cast<int>(call.instances.size());
            EXPECT_EQ(call.material.castShadows, c.castShadows) << c.name;
        }
        EXPECT_EQ(inView, c.inView) << c.name;
        EXPECT_EQ(shadowOnly, c.shadowOnly) << c.name;
        // The truth value compares as a number: one shadow draw call if shadows are on and
        // something casts one, otherwise none.
        EXPECT_EQ(device_.LastFrameStats().shadowDrawCalls,
                  c.shadows && c.castShadows && inView + shadowOnly > 0)
            << c.name;
        // Instances that go only into the shadow map do not count as drawn instances.
        EXPECT_EQ(device_.LastFrameStats().instances, c.inView) << c.name;
    }
}

TEST_F(SceneRendererTest, TheScenesSunAndAirReachTheDevice) {
    MakeCamera({0, 5, -10}, {20, 0, 0});
    // Copied before any Light exists, to tell later whether the renderer has returned to its own
    // light.
    const DirectionalLight fallback = Scene().light;
    EXPECT_TRUE(Near(Render().light.direction, fallback.direction)) << "no Light: the renderer's own";

    GameObject* sunObject = World::CreateGameObject("Sun");
    sunObject->transform()->localRotation = Euler(30, 90, 0);
    auto* sun = sunObject->AddComponent<Light>();
    sun->color = {1.0f, 0.9f, 0.8f, 1};
    sun->intensity = 0.5f;
    auto* air = World::CreateGameObject("Air")->AddComponent<Atmosphere>();
    air->ambientSky = {0.6f, 0.7f, 0.8f, 1};
    air->ambientGround = {0.2f, 0.3f, 0.2f, 1};
    air->fogColor = {0.9f, 0.8f, 0.7f, 1};
    air->fogStart = 30;
    air->fogEnd = 120;
    // The fields were filled in after AddComponent, so OnEnable is called by hand to make the new
    // values take effect.
    air->OnEnable();
    const Frame& frame = Render();
    // Down at 30 degrees, heading east.
    EXPECT_TRUE(Near(frame.light.direction, {std::cos(glm::radians(30.0f)), -0.5f, 0}));
    // Colour times intensity: (1, 0.9, 0.8) at 0.5.
    EXPECT_TRUE(Near(frame.light.color, {0.5f, 0.45f, 0.4f}));
    // Upright faces get the mean of sky and ground; faces turned up or down, one of them.
    EXPECT_TRUE(Near(frame.light.ambient, {0.4f, 0.5f, 0.5f}));
    // The ambient light is stored as a mean and a tilt. Sky 0.6 and ground 0.2 in red give a mean
    // of 0.4 and a tilt of 0.2; adding the tilt brings back the sky, subtracting it the ground.
    EXPECT_TRUE(Near(frame.light.ambient + frame.light.ambientTilt, {0.6f, 0.7f, 0.8f}));
    EXPECT_TRUE(Near(frame.light.ambient - frame.light.ambientTilt, {0.2f, 0.3f, 0.2f}));
    EXPECT_EQ(frame.fog, (Fog{{0.9f, 0.8f, 0.7f}, 30, 120}));

    // Switching off the object is enough: the renderer looks for the light again in each frame and
    // does not hold on to the last sun.
    sunObject->SetActive(false);
    EXPECT_TRUE(Near(Render().light.direction, fallback.direction)) << "an inactive sun is no sun";
}

TEST_F(SceneRendererTest, MaterialsBecomeDeviceMaterials) {
    MakeCamera({0, 5, -10}, {20, 0, 0});
    struct Case {
        const char* name;
        // Turns a plain white box into the case's material. The expected values beside it are
        // those of the device material.
        void (*setUp)(MeshRenderer&);
        bool textured, lit, transparent;
        glm::vec2 offset, scale;
    };
    const Case cases[] = {
        {"plain", [](MeshRenderer&) {}, false, true, false, {0, 0}, {1, 1}},
        {"grid placed by offset and scale",
         [](MeshRenderer& r) {
             r.material.mainTexture = "grid";
             r.material.SetMainTextureScale({4, 6});
             r.material.SetMainTextureOffset({0.5f, 0.25f});
         },
         true,
         true,
         false,
         {0.5f, 0.25f},
         {4, 6}},
        {"see-through colour", [](MeshRenderer& r) { r.color.w = 0.5f; }, false, true, true, {0, 0}, {1, 1}},
        {"transparent texture",
         [](MeshRenderer& r) {
             r.material.mainTexture = "circle";
             r.material.SetFloat("_Transparent", 1);
         },
         true,
         true,
         true,
         {0, 0},
         {1, 1}},
        {"unlit",
         [](MeshRenderer& r) { r.material.SetFloat("_Unlit", 1); },
         false,
         false,
         false,
         {0, 0},
         {1, 1}},
    };
    std::vector<MeshRenderer*> renderers;
    // The five materials differ, so each case forms its own batch. The renderers are kept in the
    // order of the cases, because the checks below go by index.
    for (const Case& c : cases) {
        GameObject* object = World::CreateGameObject(c.name);
        renderers.push_back(AddMesh(object, PrimitiveMesh::Box, glm::vec4(1.0f)));
        c.setUp(*renderers.back());
    }
    // Two more grid boxes share the first grid upload and its batch.
    for (int i = 0; i < 2; ++i) {
        MeshRenderer* more = AddMesh(World::CreateGameObject("More"), PrimitiveMesh::Box, glm::vec4(1.0f));
        // Copying the whole material keeps texture, scale and offset the same; a different scale
        // alone would show in textureScale and need another batch.
        more->material = renderers[1]->material;
    }
    const Frame& frame = Render();
    ASSERT_EQ(frame.meshCalls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Relies on the batches being recorded in the order in which their materials first
        // appeared, with the transparent ones not moved to the end.
        const MeshMaterial& m = frame.meshCalls[i].material;
        EXPECT_EQ(m.texture.valid(), c.textured) << c.name;
        EXPECT_EQ(m.lit, c.lit) << c.name;
        EXPECT_EQ(m.transparent, c.transparent) << c.name;
        EXPECT_EQ(m.textureOffset, c.offset) << c.name;
        EXPECT_EQ(m.textureScale, c.scale) << c.name;
        if (c.textured) {
            // Looks at the picture that reached the device, so a valid handle to the wrong texture
            // would be noticed too.
            const TextureData* uploaded = device_.Texture(m.texture);
            ASSERT_NE(uploaded, nullptr) << c.name;
            EXPECT_EQ(uploaded->pixels,
                      TextureLibrary::Find(renderers[i]->material.mainTexture)->image.pixels);
        }
    }
    // The case's own box and the two added ones.
    EXPECT_EQ(frame.meshCalls[1].instances.size(), 3u);
    EXPECT_EQ(device_.LiveTextureCount(), 3);  // grid and circle once each, and the sky

    // An unknown texture draws in plain colour and is reported once, however often it is drawn.
    Log::SetQuiet(true);
    for (int i = 0; i < 3; ++i)
        AddMesh(World::CreateGameObject("Typo"), PrimitiveMesh::Box, glm::vec4(1.0f))->material.mainTexture =
            "gird";
    // Three boxes drawn in two frames use the unknown name six times, yet the warning must appear
    // once.
    Render();
    Render();
    EXPECT_EQ(Log::CountContaining("unknown texture 'gird'"), 1);
    EXPECT_EQ(device_.frame().meshCalls[0].instances.size(), 4u) << "plain, together with the first case";
}

TEST_F(SceneRendererTest, PrimitivesKeepTheSizesDataFilesExpect) {
    struct Case {
        PrimitiveMesh mesh;
        glm::vec3 min, max;
    };
    // The plane lies flat in x and z and the quad stands upright in x and y, so their missing
    // dimension is zero on different axes.
    for (const Case& c : {Case{PrimitiveMesh::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                          Case{PrimitiveMesh::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f)},
                          Case{PrimitiveMesh::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                          Case{PrimitiveMesh::Cone, glm::vec3(-0.5f), glm::vec3(0.5f)},
                          Case{PrimitiveMesh::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                          Case{PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}}) {
        // Reads the mesh back from the device by its handle, which covers the upload as well as
        // the shape.
        const MeshData* mesh = device_.Mesh(Scene().MeshFor(c.mesh));
        ASSERT_NE(mesh, nullptr);
        const MeshData::Bounds bounds = mesh->ComputeBounds();
        EXPECT_TRUE(Near(bounds.min, c.min, 1e-4f))
            << EnumNames<PrimitiveMesh>::names[static_cast<int>(c.mesh)];
        EXPECT_TRUE(Near(bounds.max, c.max, 1e-4f))
            << EnumNames<PrimitiveMesh>::names[static_cast<int>(c.mesh)];
    }
    // The quad faces -z and winds like every other mesh: cross(b - a, c - a) along its normal.
    const MeshData& quad = PrimitiveMeshData(PrimitiveMesh::Quad);
    for (std::size_t i = 0; i < quad.indices.size(); i += 3) {
        const glm::vec3 a = quad.positions[quad.indices[i]], b = quad.positions[quad.indices[i + 1]],
                        c = quad.positions[quad.indices[i + 2]];
        // For corners at (-0.5, -0.5), (-0.5, 0.5) and (0.5, 0.5) the edges are (0, 1) and (1, 1),
        // and the z of their cross product is -1.
        EXPECT_LT(glm::cross(b - a, c - a).z, 0.0f);
    }
    EXPECT_EQ(Scene().MeshFor(PrimitiveMesh::Box), Scene().MeshFor(PrimitiveMesh::Box)) << "uploaded once";
}

TEST_F(SceneRendererTest, LinesFollowTheirSpaceWidthsAndTexture) {
    MakeCamera({0, 10, -10}, {45, 0, 0});
    GameObject* holder = World::CreateGameObject("Holder");
    // The parent is moved and turned, and the line itself raised and doubled in size, so a
    // transform that is skipped anywhere in the chain moves the points.
    holder->transform()->localPosition = {5, 0, 2};
    holder->transform()->localRotation = Euler(0, 90, 0);
    GameObject* object = Child(holder, "Line", {0, 1, 0}, glm::vec3(2.0f));
    auto* line = object->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->color = {0, 1, 0, 1};
    line->material.mainTexture = "dash";
    line->material.SetMainTextureOffset({0.25f, 0});

    struct Case {
        bool worldSpace, loop, tile;
    };
    // In world space the points are used as they are, whatever the object's transform says. The
    // first and third case need it.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}}) {
        line->useWorldSpace = c.worldSpace;
        line->loop = c.loop;
        line->material.SetFloat("_Tile", c.tile ? 1.0f : 0.0f);
        const Frame& frame = Render();
        ASSERT_EQ(frame.ribbons.size(), 1u);
        const auto& ribbon = frame.ribbons[0];
        // A closed line repeats its first point at the end, so three positions give four points; i
        // % 3 wraps the last one back to the first.
        const std::size_t expected = c.loop ? 4 : 3;
        ASSERT_EQ(ribbon.points.size(), expected);
        for (std::size_t i = 0; i < expected; ++i) {
            const glm::vec3 local = line->positions[i % 3];
            const glm::vec3 world = c.worldSpace ? local : object->transform()->TransformPoint(local);
            EXPECT_TRUE(Near(ribbon.points[i].position, world)) << "point " << i;
            // The width grows evenly by point number and not by length: 0.2, 0.4, 0.6 for the open
            // line and 0.2, 0.33, 0.47, 0.6 for the closed one.
            EXPECT_NEAR(ribbon.points[i].width, 0.2f + 0.4f * i / (expected - 1.0f), 1e-5f);
            EXPECT_EQ(ribbon.points[i].color, glm::vec4(0, 1, 0, 1));
        }
        EXPECT_EQ(ribbon.style.tileTexture, c.tile);
        EXPECT_EQ(ribbon.style.textureOffset, glm::vec2(0.25f, 0));
        EXPECT_TRUE(ribbon.style.texture.valid());
    }
    // A local point lands where the object's transform puts it: (5,1,2) + rotated, scaled (1,0,0).
    line->useWorldSpace = false;
    line->loop = false;
    // The point (1, 0, 0) becomes (2, 0, 0) by the scale, and the quarter turn of the parent takes
    // +x to -z. From the object's place at (5, 1, 2) that leads to (5, 1, 0).
    EXPECT_TRUE(Near(Render().ribbons[0].points[1].position, {5, 1, 0}));

    line->positions.resize(1);
    EXPECT_TRUE(Render().ribbons.empty()) << "one point is no line";
}

TEST_F(SceneRendererTest, TrailsRunFromTheOldestPointToTheObject) {
    MakeCamera({0, 10, -10}, {45, 0, 0});
    GameObject* mover = World::CreateGameObject("Mover");
    auto* trail = mover->AddComponent<TrailRenderer>();
    // Far longer than the six ticks of 0.02 last together, so no point grows too old during the
    // test.
    trail->time = 10.0f;
    trail->minVertexDistance = 0.5f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    Scene().Attach();
    // The steps of one unit exceed the minimum distance of 0.5, so each tick leaves a point: five
    // in all, at x 0 to 4.
    for (int i = 0; i < 5; ++i) {
        mover->transform()->localPosition = {i * 1.0f, 0, 0};
        Engine::Tick(0.02);
    }
    mover->transform()->localPosition = {4.3f, 0, 0};  // not far enough for a point of its own
    // The object is only 0.3 past the last point. The sixth point expected below is the object's
    // current position, added so that no gap opens between trail and object.
    Engine::Tick(0.02);
    const Frame& frame = device_.frame();
    ASSERT_EQ(frame.ribbons.size(), 1u);
    const auto& points = frame.ribbons[0].points;
    ASSERT_EQ(points.size(), 6u);
    EXPECT_TRUE(Near(points.front().position, {0, 0, 0}));
    EXPECT_TRUE(Near(points.back().position, {4.3f, 0, 0})) << "the trail reaches the object";
    // The start width belongs to the object's end of the trail. As the oldest point comes first in
    // the ribbon, the front carries endWidth and the back startWidth.
    EXPECT_FLOAT_EQ(points.front().width, 0.0f);
    EXPECT_FLOAT_EQ(points.back().width, 0.4f);

    trail->Clear();
    // Clear alone would not do, since the next tick could lay down a new point.
    trail->emitting = false;
    Engine::Tick(0.02);
    EXPECT_TRUE(device_.frame().ribbons.empty()) << "a cleared trail is only the object itself";
}

TEST_F(SceneRendererTest, SpritesFaceTheCameraOrLieInTheirPlane) {
    MakeCamera({0, 10, -10}, {45, 0, 0});
    GameObject* object = World::CreateGameObject("Marker");
    object->transform()->localPosition = {1, 2, 3};
    object->transform()->localScale = {2, 3, 1};
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite = "ring";
    sprite->size = {1.5f, 0.5f};
    sprite->color = {1, 1, 0, 1};

    struct Case {
        bool flipX, flipY;
        glm::vec4 uvRect;
    };
    // The rectangle holds the texture coordinates of two opposite corners. A flip swaps the two
    // values of its axis and leaves the size alone, so no negative size is needed.
    for (const Case& c : {Case{false, false, {0, 0, 1, 1}}, Case{true, false, {1, 0, 0, 1}},
                          Case{false, true, {0, 1, 1, 0}}, Case{true, true, {1, 1, 0, 0}}}) {
        sprite->flipX = c.flipX;
        sprite->flipY = c.flipY;
        const Frame& frame = Render();
        ASSERT_EQ(frame.sprites.size(), 1u);
        const SpriteDraw& draw = frame.sprites[0];
        EXPECT_TRUE(Near(draw.center, {1, 2, 3}));
        // Size times the object's scale: 1.5 by 2 and 0.5 by 3.
        EXPECT_EQ(draw.size, glm::vec2(3.0f, 1.5f));
        EXPECT_EQ(draw.color, glm::vec4(1, 1, 0, 1));
        EXPECT_EQ(draw.uvRect, c.uvRect);
        EXPECT_EQ(device_.Texture(draw.texture)->pixels, TextureLibrary::Find("ring")->image.pixels);
    }

    // A sprite that does not turn to the camera takes another path: it is drawn as a mesh with the
    // shared quad, see-through and unlit, and the sprite list stays empty.
    sprite->billboard = false;
    sprite->flipX = false;
    sprite->flipY = false;
    const Frame& flat = Render();
    EXPECT_TRUE(flat.sprites.empty());
    ASSERT_EQ(flat.meshCalls.size(), 1u);
    EXPECT_EQ(flat.meshCalls[0].mesh, Scene().MeshFor(PrimitiveMesh::Quad));
    EXPECT_TRUE(flat.meshCalls[0].material.transparent);
    EXPECT_FALSE(flat.meshCalls[0].material.lit);
    const glm::mat4 model = flat.meshCalls[0].instances[0].model;
    // The quad's corner at 0.5 is stretched to half of 3 and half of 1.5, so the corner lies 1.5
    // and 0.75 away from the object's position.
    EXPECT_TRUE(Near(glm::vec3(model * glm::vec4(0.5f, 0.5f, 0, 1)), {1 + 1.5f, 2 + 0.75f, 3}));

    // A sprite name nothing registered becomes a generated icon.
    sprite->billboard = true;
    sprite->sprite = "rsc_gold";
    const TextureData* icon = device_.Texture(Render().sprites[0].texture);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixels, IconPainter::Named("rsc_gold").pixels);
}

TEST_F(SceneRendererTest, SkyFollowsTheSkyboxMaterial) {
    Camera* camera = MakeCamera({0, 2, 0}, {0, 0, 0});
    const Frame& defaultSky = Render();
    ASSERT_TRUE(defaultSky.sky.has_value());
    EXPECT_EQ(device_.Texture(defaultSky.sky->texture)->pixels, TextureLibrary::Find("sky")->image.pixels);
    EXPECT_FLOAT_EQ(defaultSky.sky->rotationDegrees, 0.0f);

    auto* skybox = World::CreateGameObject("Sky")->AddComponent<Skybox>();
    skybox->material.mainTexture = "dusk";
    skybox->material.SetFloat("_Rotation", 30.0f);
    skybox->material.color = {0.9f, 0.8f, 0.7f, 1};
    // As with the atmosphere, the material was changed after AddComponent, and this call makes it
    // the sky of the scene.
    skybox->OnEnable();
    const Frame& dusk = Render();
    ASSERT_TRUE(dusk.sky.has_value());
    EXPECT_EQ(device_.Texture(dusk.sky->texture)->pixels, TextureLibrary::Find("dusk")->image.pixels);
    EXPECT_FLOAT_EQ(dusk.sky->rotationDegrees, 30.0f);
    EXPECT_EQ(dusk.sky->tint, glm::vec4(0.9f, 0.8f, 0.7f, 1));
    EXPECT_FALSE(device_.Sampling(dusk.sky->texture).mipmaps) << "mipmaps would show the panorama's seam";

    // Turning the sky at run time shows in the next frame.
    RenderSettings::skybox().SetFloat("_Rotation", 75.0f);
    // No OnEnable is needed this time, because the change is made directly on the material kept in
    // RenderSettings.
    EXPECT_FLOAT_EQ(Render().sky->rotationDegrees, 75.0f);

    // The skybox is still set, so it is the camera's flag alone that must keep the sky out of the
    // frame.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    const Frame& solid = Render();
    EXPECT_FALSE(solid.sky.has_value());
    EXPECT_EQ(solid.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));

    // The ambient light is the scene's.
    RenderSettings::SetAmbientLight({0.2f, 0.25f, 0.3f, 1});
    EXPECT_TRUE(Near(Render().light.ambient, {0.2f, 0.25f, 0.3f}));
}

TEST_F(SceneRendererTest, WithoutACameraOnlyTheInterfaceIsDrawn) {
    AddMesh(World::CreateGameObject("Box"), PrimitiveMesh::Box, glm::vec4(1.0f));
    Log::SetQuiet(true);
    // Rendered twice on purpose: without a camera the complaint could come up in each frame, but
    // it must be logged once.
    Render();
    const Frame& frame = Render();
    EXPECT_TRUE(frame.meshCalls.empty());
    EXPECT_FALSE(frame.sky.has_value());
    EXPECT_EQ(Log::CountContaining("no enabled camera"), 1);
}

TEST_F(SceneRendererTest, AttachedItDrawsEveryTickAtTheScreenSize) {
    MakeCamera({0, 2, 0}, {0, 0, 0});
    Screen::SetResolution(800, 500);
    Scene().Attach();
    Engine::Run(3);
    EXPECT_EQ(device_.framesEnded(), 3);
    EXPECT_EQ(device_.frame().framebufferSize, glm::ivec2(800, 500));
    // After detaching, the engine runs on but the number of finished frames stays at three.
    Scene().Detach();
    Engine::Run(2);
    EXPECT_EQ(device_.framesEnded(), 3);
}

TEST_F(SceneRendererTest, ItFreesWhatItUploadedAndFollowsReplacedPictures) {
    MakeCamera({0, 2, -5}, {0, 0, 0});
    auto* sprite = World::CreateGameObject("Icon")->AddComponent<SpriteRenderer>();
    sprite->sprite = "tower_icon";
    // Registered after the sprite was given its name, which works because the name is looked up
    // when the frame is rendered.
    TextureLibrary::Register("tower_icon", TextureData(4, 4, {1, 0, 0, 1}), TextureLibrary::kSpriteSampling);
    AddMesh(World::CreateGameObject("Box"), PrimitiveMesh::Box, glm::vec4(1.0f));
    // The handle is copied out of the frame, since the next Render replaces the recorded sprites.
    const TextureHandle first = Render().sprites[0].texture;
    EXPECT_EQ(device_.Texture(first)->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));

    TextureLibrary::Register("tower_icon", TextureData(4, 4, {0, 0, 1, 1}), TextureLibrary::kSpriteSampling);
    const TextureHandle second = Render().sprites[0].texture;
    EXPECT_EQ(device_.Texture(second)->GetPixel(0, 0), glm::vec4(0, 0, 1, 1));
    // The old handle must lead nowhere. If the device gave the same handle to the new picture,
    // this would find the blue one instead.
    EXPECT_EQ(device_.Texture(first), nullptr) << "the old picture was deleted";

    EXPECT_GT(device_.LiveMeshCount(), 0);
    // The device belongs to the fixture and outlives the renderer, so it can still be asked what
    // was left behind: no mesh and no texture.
    scene_.reset();
    EXPECT_EQ(device_.LiveMeshCount(), 0);
    EXPECT_EQ(device_.LiveTextureCount(), 0);
}

}  // namespace
}  // namespace td::engine
