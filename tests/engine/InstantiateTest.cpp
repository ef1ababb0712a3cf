/*
 * Checks that copying an object tree rewires the references stored in its components. The fixture
 * builds a three-level template of root, pivot and muzzle, whose Turret links take several forms:
 * single refs, a vector, a nested record and one link to an outside object. Tests instantiate it,
 * and ExpectPointsInto then looks up the copy's own parts by name and compares them with the
 * links. A last test ticks the engine to show when refs to a destroyed copy turn null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

// A nested record holding a reference, as effect records do.
struct Part {
    Ref<Transform> mount;
    static void Fields(FieldList<Part>& f) { f.Add("mount", &Part::mount); }
};

// A turret: links to parts of itself and to an object outside the template.
class Turret : public ComponentT<Turret> {
  public:
    static void Fields(FieldList<Turret>& f) {
        f.Add("pivot", &Turret::pivot);
        f.Add("self", &Turret::self);
        f.Add("barrel", &Turret::barrel);
        f.Add("muzzles", &Turret::muzzles);
        f.Add("part", &Turret::part);
        f.Add("target", &Turret::target);
    }
    Ref<Transform> pivot;
    Ref<GameObject> self;
    Ref<Turret> barrel;  // a component on a child
    std::vector<Ref<Transform>> muzzles;
    Part part;
    Ref<GameObject> target;  // outside the template: kept as it is

    bool pivotWasOwnInAwake = false;
    // Tells when remapping happens: a pivot still pointing into the source fails IsChildOf, and
    // the last condition keeps the turret's own transform from counting. The Turret on the pivot
    // has no pivot link, so its flag stays false.
    void Awake() override {
        pivotWasOwnInAwake = pivot && pivot->IsChildOf(transform()) && pivot.get() != transform();
    }
};

class InstantiateTest : public test::ProcessTest {
  protected:
    void SetUp() override {
        ProcessTest::SetUp();
        outside = World::CreateGameObject("Creep");
        root = World::CreateTemplate("Turret");
        pivot = World::CreateTemplate("Pivot");
        muzzle = World::CreateTemplate("Muzzle");
        pivot->transform()->SetParent(root->transform(), false);
        muzzle->transform()->SetParent(pivot->transform(), false);
        muzzle->transform()->localPosition = {0, 0, 2};
        // Both turrets must exist before the links are set, since barrel points at the component
        // on the pivot.
        Turret* turret = root->AddComponent<Turret>();
        Turret* barrel = pivot->AddComponent<Turret>();
        turret->pivot = pivot->transform();
        turret->self = root;
        turret->barrel = barrel;
        // Muzzle comes before pivot, the reverse of the hierarchy, so the index checks would
        // notice a reordered vector.
        turret->muzzles = {muzzle->transform(), pivot->transform()};
        turret->part.mount = muzzle->transform();
        turret->target = outside;
    }

    GameObject* outside = nullptr;
    GameObject* root = nullptr;
    GameObject* pivot = nullptr;
    GameObject* muzzle = nullptr;
};

// An ASSERT here leaves only this function, so the calling test carries on after it. Find by name
// reaches the copy's parts without using the refs being checked.
void ExpectPointsInto(GameObject* copy, GameObject* outside) {
    auto* turret = copy->GetComponent<Turret>();
    ASSERT_NE(turret, nullptr);
    Transform* copyPivot = copy->transform()->Find("Pivot");
    ASSERT_NE(copyPivot, nullptr);
    Transform* copyMuzzle = copyPivot->Find("Muzzle");
    ASSERT_NE(copyMuzzle, nullptr);
    EXPECT_EQ(turret->pivot.get(), copyPivot);
    EXPECT_EQ(turret->self.get(), copy);
    EXPECT_EQ(turret->barrel.get(), copyPivot->gameObject()->GetComponent<Turret>());
    ASSERT_EQ(turret->muzzles.size(), 2u);
    EXPECT_EQ(turret->muzzles[0].get(), copyMuzzle);
    EXPECT_EQ(turret->muzzles[1].get(), copyPivot);
    EXPECT_EQ(turret->part.mount.get(), copyMuzzle);
    EXPECT_EQ(turret->target.get(), outside);
    EXPECT_TRUE(turret->pivotWasOwnInAwake) << "references are remapped before the copy wakes";
}

TEST_F(InstantiateTest, ReferencesInsideTheTemplatePointIntoTheCopy) {
    GameObject* copy = World::Instantiate(root, {5, 0, 0}, Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    ExpectPointsInto(copy, outside);
    // The muzzle sits 2 along z; a yaw of 90 degrees turns (0, 0, 2) to (2, 0, 0), and adding the
    // position (5, 0, 0) gives (7, 0, 0).
    EXPECT_NEAR(
        glm::distance(copy->transform()->Find("Pivot")->Find("Muzzle")->position(), glm::vec3(7, 0, 0)), 0,
        1e-4f);

    auto* original = root->GetComponent<Turret>();
    EXPECT_EQ(original->pivot.get(), pivot->transform()) << "the template is unchanged";
    EXPECT_EQ(original->part.mount.get(), muzzle->transform());
    EXPECT_FALSE(original->pivotWasOwnInAwake) << "templates never wake";
}

// The source here is a live copy whose links already point into itself, so they must be remapped a
// second time. Checking first again at the end shows that copying it left its own links alone.
TEST_F(InstantiateTest, ACopyOfACopyPointsIntoTheSecondCopy) {
    GameObject* first = World::Instantiate(root, {}, glm::quat(1, 0, 0, 0));
    GameObject* parent = World::CreateGameObject("Platform");
    GameObject* second = World::Instantiate(first, {0, 0, 3}, glm::quat(1, 0, 0, 0), parent->transform());
    ExpectPointsInto(second, outside);
    EXPECT_EQ(second->transform()->parent(), parent->transform());
    EXPECT_FLOAT_EQ(second->transform()->position().z, 3.0f);
    ExpectPointsInto(first, outside);
}

TEST_F(InstantiateTest, ARefToADestroyedObjectReadsNullOnlyAfterTheFrame) {
    struct Destroyer : ComponentT<Destroyer> {
        static void Fields(FieldList<Destroyer>&) {}
        Ref<GameObject> victim;
        void FixedUpdate() override {
            // Null on the first tick, before the test sets a victim, and null again on the third,
            // so Destroy is called once.
            if (victim) World::Destroy(victim.get());
        }
    };
    struct Watcher : ComponentT<Watcher> {
        static void Fields(FieldList<Watcher>&) {}
        Ref<GameObject> watched;
        Ref<Turret> watchedComponent;
        std::vector<bool> seenInLateUpdate;
        // Adds one entry per frame, so the vector's index is the frame; it needs both refs, to the
        // object and to a component on its child.
        void LateUpdate() override { seenInLateUpdate.push_back(watched && watchedComponent); }
    };
    GameObject* copy = World::Instantiate(root, {}, glm::quat(1, 0, 0, 0));
    auto* destroyer = World::CreateGameObject("d")->AddComponent<Destroyer>();
    auto* watcher = World::CreateGameObject("w")->AddComponent<Watcher>();
    watcher->watched = copy;
    watcher->watchedComponent = copy->transform()->Find("Pivot")->gameObject()->GetComponent<Turret>();
    Engine::Tick(0.02);  // starts everything
    destroyer->victim = copy;
    Engine::Tick(0.02);  // destroyed in its step, gone at the frame's end
    EXPECT_EQ(watcher->seenInLateUpdate, (std::vector<bool>{true, true}))
        << "still there later in the same frame";
    EXPECT_FALSE(watcher->watched);
    EXPECT_FALSE(watcher->watchedComponent) << "children go with their object";
    Engine::Tick(0.02);
    EXPECT_EQ(watcher->seenInLateUpdate, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace td::engine
