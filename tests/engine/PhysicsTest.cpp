/*
 * Checks the overlap, ray and line queries against sphere and box colliders on scene objects. Two
 * fixture helpers place the shapes, queries go through Physics, and NamesOf turns results into
 * name lists so that content and order are compared together. Several tests loop over tables of
 * inputs and expected results. The cases cover touching shapes, layers, transforms, distance
 * order, starts inside a shape, colliders joining and leaving, and degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

class PhysicsTest : public test::ProcessTest {
  protected:
    // AddComponent puts the collider into the world at once, before its radius is set, so queries
    // have to read the present radius.
    static SphereCollider* Sphere(const std::string& name, glm::vec3 position, float radius, int layer = 0) {
        GameObject* object = World::CreateGameObject(name);
        object->layer = layer;
        object->transform()->localPosition = position;
        auto* sphere = object->AddComponent<SphereCollider>();
        sphere->radius = radius;
        return sphere;
    }
    // The collider keeps its default size, a unit cube about the object's origin, so scale alone
    // sets the dimensions: at scale 2 and x = -3 the faces lie at -4 and -2.
    static BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 eulerDegrees,
                            glm::vec3 scale, int layer = 0) {
        GameObject* object = World::CreateGameObject(name);
        object->layer = layer;
        object->transform()->localPosition = position;
        object->transform()->localRotation = Euler(eulerDegrees);
        object->transform()->localScale = scale;
        return object->AddComponent<BoxCollider>();
    }

    static std::vector<std::string> NamesOf(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (Collider* c : colliders) names.push_back(c->gameObject()->name);
        return names;
    }
    static std::vector<std::string> NamesOf(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& h : hits) names.push_back(h.gameObject()->name);
        return names;
    }
};

using NameList = std::vector<std::string>;

TEST_F(PhysicsTest, OverlapSphereFindsTouchingShapesInRegistrationOrder) {
    Sphere("far", {10, 0, 0}, 1);
    Sphere("near", {2, 0, 0}, 1);
    Box("box", {-3, 0, 0}, {0, 0, 0}, {2, 2, 2});  // faces at x = -4 and -2
    Sphere("above", {0, 5, 0}, 0.5f);

    struct Case {
        glm::vec3 center;
        float radius;
        NameList expected;
    };
    // Gaps from the origin: near starts at 2 - 1 = 1, the box face at 2, above at 5 - 0.5 = 4.5
    // and far at 9. Radii 1, 2 and 4.5 therefore just touch a shape. The lists follow
    // registration, so far comes first at radius 20 although it is the most distant.
    const Case cases[] = {
        {{0, 0, 0}, 0.5f, {}},
        {{0, 0, 0}, 1.0f, {"near"}},  // exactly touching counts
        {{0, 0, 0}, 2.0f, {"near", "box"}},
        {{0, 0, 0}, 4.5f, {"near", "box", "above"}},
        {{0, 0, 0}, 20.0f, {"far", "near", "box", "above"}},
        {{-3, 0, 0}, 0.1f, {"box"}},  // wholly inside the box
        {{-3, 2.5f, 0}, 1.0f, {}},    // just above the box's top face (y = 1)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesOf(Physics::OverlapSphere(c.center, c.radius)), c.expected)
            << "sphere at " << c.center.x << "," << c.center.y << " r " << c.radius;
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), !c.expected.empty());
    }
}

TEST_F(PhysicsTest, LayerMasksFilterEveryQuery) {
    constexpr int kCreep = 27, kTower = 28, kTerrain = 31;
    // The shapes stand in a row on +z with fronts at 4, 9 and 14.5, so the first hit is the
    // nearest one the mask lets through, and the line to z = 30 passes through all three.
    Sphere("creep", {0, 0, 5}, 1, kCreep);
    Sphere("tower", {0, 0, 10}, 1, kTower);
    Box("terrain", {0, 0, 15}, {0, 0, 0}, {4, 4, 1}, kTerrain);

    struct Case {
        LayerMask mask;
        NameList overlap;  // everything within 20 of the origin
        const char* firstHit;
    };
    const Case cases[] = {
        {LayerMask::All(), {"creep", "tower", "terrain"}, "creep"},
        {LayerMask::Layer(kCreep), {"creep"}, "creep"},
        {LayerMask::Layers({kTower, kTerrain}), {"tower", "terrain"}, "tower"},
        {1 << kTerrain, {"terrain"}, "terrain"},
        {~LayerMask::Layer(kCreep), {"tower", "terrain"}, "tower"},
        {LayerMask::None(), {}, nullptr},
        {LayerMask::Layer(5), {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.value);
        EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 20, c.mask)), c.overlap);
        RaycastHit hit;
        const bool rayHit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, c.mask, &hit);
        const bool lineHit = Physics::Linecast({0, 0, 0}, {0, 0, 30}, c.mask);
        EXPECT_EQ(rayHit, c.firstHit != nullptr);
        EXPECT_EQ(lineHit, c.firstHit != nullptr);
        if (rayHit && c.firstHit) {
            EXPECT_EQ(hit.gameObject()->name, c.firstHit);
        }
        // The ray runs through every shape that the sphere reaches, so both counts match.
        EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), Physics::kInfinity, c.mask).size(),
                  c.overlap.size());
    }
    // Layers run from 0 to 31, so even the full mask must refuse both neighbours of that range.
    EXPECT_FALSE(LayerMask::All().Contains(32));
    EXPECT_FALSE(LayerMask::All().Contains(-1));
}

TEST_F(PhysicsTest, ObjectsOnLayersOutsideTheRangeMatchNoMask) {
    // Taken modulo 32, layer 40 would turn into 8, and the full mask would then match it.
    Sphere("odd", {0, 0, 0}, 1, 40);
    Sphere("negative", {0, 0, 0}, 1, -3);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, LayerMask::All()).empty());
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1})));
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesFollowTheirTransform) {
    // Long axis 4 along the box's local x, which a yaw of 45 degrees turns to (0.707, 0, -0.707).
    BoxCollider* box = Box("box", {0, 0, 0}, {0, 45, 0}, {4, 1, 1});
    // Sine and cosine of 45 degrees: a distance d along the long axis lies at (d * h, 0, -d * h)
    // in the world.
    const float h = std::sqrt(0.5f);
    struct OverlapCase {
        glm::vec3 center;
        float radius;
        bool overlaps;
    };
    // Third and fourth case in the box's own axes: 1.9 * h = 1.34 both ways, inside the half
    // length 2 but 0.84 beyond the half depth 0.5. Radius 0.8 falls short and 0.9 reaches.
    const OverlapCase overlaps[] = {
        {{1.9f * h, 0, -1.9f * h}, 0.01f, true},   // near the end of the long axis
        {{2.1f * h, 0, -2.1f * h}, 0.05f, false},  // past it
        {{1.9f, 0, 0}, 0.8f, false},  // along world x the box is only 0.5 deep: gap 1.9h - 0.5 = 0.84
        {{1.9f, 0, 0}, 0.9f, true},
        {{0, 0.6f, 0}, 0.05f, false},  // above the unit-high box
    };
    for (const OverlapCase& c : overlaps)
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.overlaps) << c.center.x << "," << c.center.z;

    // Along +z through the centre the ray meets the short face first: |0.707 z| <= 0.5.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), Physics::kInfinity, LayerMask::All(), &hit));
    // The face is met at z = -0.5 / h = -0.707, so the distance is 10 - 0.707 = 9.293.
    EXPECT_NEAR(hit.distance, 10.0f - 0.5f / h, 1e-4f);
    EXPECT_NEAR(hit.point.z, -0.5f / h, 1e-4f);
    // The box's own -z axis, turned by the yaw, is (-h, 0, -h).
    EXPECT_NEAR(hit.normal.x, -h, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -h, 1e-4f);
    EXPECT_EQ(hit.collider, box);

    // Straight down onto the long axis: top face at y = 0.5, normal up.
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f * h, 5, -1.5f * h}, {0, -1, 0}), 100, LayerMask::All(), &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Beside the short side the same downward ray misses.
    EXPECT_FALSE(Physics::Raycast(Ray({1.5f, 5, 0}, {0, -1, 0})));

    // The point is 10 along the long axis and is clamped to the half length 2, giving about
    // (1.414, 0, -1.414).
    const glm::vec3 closest = box->ClosestPoint({10 * h, 0, -10 * h});
    EXPECT_NEAR(closest.x, 2 * h, 1e-4f);
    EXPECT_NEAR(closest.z, -2 * h, 1e-4f);
}

TEST_F(PhysicsTest, ShapesUnderAScaledParentUseTheLossyScale) {
    GameObject* parent = World::CreateGameObject("parent");
    parent->transform()->localScale = {2, 2, 2};
    GameObject* child = World::CreateGameObject("child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->localPosition = {1, 0, 0};
    auto* box = child->AddComponent<BoxCollider>();
    box->center = {0, 0.5f, 0};

    // The local centre (1, 0, 0) + (0, 0.5, 0) is doubled by the parent to (2, 1, 0), and the half
    // extent 0.5 becomes 1.
    EXPECT_NEAR(box->worldCenter().x, 2.0f, 1e-5f);
    EXPECT_NEAR(box->worldCenter().y, 1.0f, 1e-5f);
    EXPECT_NEAR(box->worldHalfExtents().x, 1.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 1, 0}, {-1, 0, 0}), 100, LayerMask::All(), &hit));
    // The right face is at x = 2 + 1 = 3, so a ray from 10 travels 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), child->transform());

    // A sphere scales its radius by the largest absolute scale component, sign ignored.
    SphereCollider* sphere = Sphere("squashed", {0, 0, 20}, 0.5f);
    sphere->transform()->localScale = {1, -3, 2};
    // 0.5 * 3 = 1.5; the two probes below reach in to 1.44 and 1.54, one on each side of it. The
    // scale changed after the collider joined, and the queries must follow it.
    EXPECT_FLOAT_EQ(sphere->worldRadius(), 1.5f);
    EXPECT_TRUE(Physics::CheckSphere({1.45f, 0, 20}, 0.01f));
    EXPECT_FALSE(Physics::CheckSphere({1.55f, 0, 20}, 0.01f));
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitWithinReach) {
    // Registered far to near, so the nearest is not simply the first one tried.
    Sphere("far", {0, 0, 30}, 1);
    Sphere("middle", {0, 0, 20}, 1);
    Box("near", {0, 0, 10}, {0, 0, 0}, {2, 2, 2});
    const Ray ray({0, 0, 0}, {0, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, Physics::kInfinity, LayerMask::All(), &hit));
    EXPECT_EQ(hit.gameObject()->name, "near");
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 9));
    EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));

    struct Case {
        float maxDistance;
        NameList all;
    };
    // Fronts lie at 9, 19 and 29. A limit of exactly 9 still counts as a hit, and the lists run
    // from near to far, against the registration order.
    const Case cases[] = {
        {8.9f, {}}, {9.0f, {"near"}}, {19.5f, {"near", "middle"}}, {100, {"near", "middle", "far"}}};
    for (const Case& c : cases) {
        EXPECT_EQ(NamesOf(Physics::RaycastAll(ray, c.maxDistance)), c.all) << c.maxDistance;
        EXPECT_EQ(Physics::Raycast(ray, c.maxDistance), !c.all.empty()) << c.maxDistance;
    }
    const auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FLOAT_EQ(all[1].distance, 19.0f);
    EXPECT_FLOAT_EQ(all[2].distance, 29.0f);

    // A direction of any length is accepted.
    EXPECT_FALSE(Physics::Raycast(Ray(glm::vec3(0), glm::vec3(0)), 100));
    Ray longRay;
    longRay.direction = {0, 0, 5};
    ASSERT_TRUE(Physics::Raycast(longRay, 100, LayerMask::All(), &hit));
    // Distance is in world units: a direction of length 5 must not shrink it to 9 / 5 = 1.8.
    EXPECT_FLOAT_EQ(hit.distance, 9.0f);
}

TEST_F(PhysicsTest, EqualDistancesGoToTheEarlierRegisteredCollider) {
    Sphere("first", {0, 0, 5}, 1);
    Sphere("second", {0, 0, 5}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, LayerMask::All(), &hit));
    EXPECT_EQ(hit.gameObject()->name, "first");
    EXPECT_EQ(NamesOf(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))), (NameList{"first", "second"}));
}

TEST_F(PhysicsTest, RaysIgnoreShapesThatContainTheirStart) {
    Box("own", {0, 0, 0}, {0, 0, 0}, {2, 2, 2});
    Sphere("ownSphere", {0, 0, 0}, 1.5f);
    Sphere("other", {0, 0, 6}, 1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, LayerMask::All(), &hit));
    EXPECT_EQ(hit.gameObject()->name, "other");
    // The front of other is at 6 - 1 = 5; the box and the sphere around the start add nothing, not
    // even where the ray leaves them.
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_EQ(NamesOf(Physics::RaycastAll(Ray({0.5f, 0, 0}, {0, 0, 1}))), NameList{"other"});
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 5.5f}));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.9f}));

    // Starting on a surface and heading in hits at distance 0; heading out does not.
    Box("wall", {0, 0, 20}, {0, 0, 0}, {2, 2, 2});
    // The wall spans z = 19 to 21, so this start is on its front face and the one at 21 below is
    // on its back face.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 19}, {0, 0, 1}), 100, LayerMask::All(), &hit));
    EXPECT_EQ(hit.gameObject()->name, "wall");
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 21}, {0, 0, 1})));
    // The far side of other is at z = 7. The limit of 5 keeps the wall, 12 away, out of the
    // result.
    EXPECT_FALSE(
        Physics::Raycast(Ray({0, 0, 7}, {0, 0, 1}), 5));  // leaving the other sphere through its far side
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveSceneObjectsTakePart) {
    SphereCollider* a = Sphere("a", {0, 0, 0}, 1);
    SphereCollider* b = Sphere("b", {0, 0, 0}, 1);
    SphereCollider* c = Sphere("c", {0, 0, 0}, 1);
    GameObject* parent = World::CreateGameObject("parent");
    c->transform()->SetParent(parent->transform());
    GameObject* templ = World::CreateTemplate("template");
    templ->AddComponent<SphereCollider>();
    auto query = [] { return NamesOf(Physics::OverlapSphere({0, 0, 0}, 1)); };

    EXPECT_EQ(query(), (NameList{"a", "b", "c"}));
    EXPECT_EQ(Physics::colliderCount(), 3u);
    b->SetEnabled(false);
    EXPECT_EQ(query(), (NameList{"a", "c"}));
    // Takes out c through its parent, with its own component still enabled.
    parent->SetActive(false);
    EXPECT_EQ(query(), NameList{"a"});
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1})));
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(query().empty());
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1})));

    // Coming back puts a collider at the end of the order.
    b->SetEnabled(true);
    parent->SetActive(true);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(query(), (NameList{"b", "c", "a"}));

    // Destroy takes effect at the end of a frame, so the tick is needed before the query.
    World::Destroy(b->gameObject());
    Engine::Tick(0.02);
    EXPECT_EQ(query(), (NameList{"c", "a"}));
    // An instantiated copy of the template joins the world; the template itself never does.
    GameObject* copy = World::Instantiate(templ, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    copy->name = "copy";
    EXPECT_EQ(query(), (NameList{"c", "a", "copy"}));
}

// Disabling the 200 spheres whose number is not a multiple of 3 leaves 100. A removal that moved
// the last entry into the gap would break the order expected here.
TEST_F(PhysicsTest, OrderSurvivesManyRemovals) {
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < 300; ++i) spheres.push_back(Sphere("s" + std::to_string(i), {0, 0, 0}, 1));
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) spheres[i]->SetEnabled(false);
    NameList expected;
    for (int i = 0; i < 300; i += 3) expected.push_back("s" + std::to_string(i));
    EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 1)), expected);
    EXPECT_EQ(Physics::colliderCount(), 100u);

    std::vector<Collider*> reused;
    reused.reserve(512);
    // Capacity 512 holds the 100 results without growth, so the address must stay the same.
    const auto* storage = reused.data();
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, reused), 100u);
    EXPECT_EQ(reused.data(), storage) << "the caller's buffer is reused";
    EXPECT_EQ(NamesOf(reused), expected);
}

TEST_F(PhysicsTest, DegenerateQueriesFindNothing) {
    Sphere("s", {0, 0, 0}, 1);
    const float nan = std::nanf("");
    // Squared, a radius of -1 would pass for 1 and find the sphere, so the sign has to count.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    // With valid input this ray would hit the sphere at distance 4; a direction of zero length,
    // NaN in the start or direction, or a negative limit must turn it into a miss.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 0})));
    EXPECT_FALSE(Physics::Raycast(Ray({nan, 0, -5}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), -1));
    EXPECT_FALSE(Physics::Linecast({0, 0, 5}, {0, 0, 5}));
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, -5}, {nan, 0, 1})).empty());
}

}  // namespace
}  // namespace td::engine
