/*
 * Checks that the drawn look of towers and creeps follows their game state while the transforms
 * used by the game rules stay where they are. Looks are posed when a frame is drawn, not when the
 * game steps, so the tests control the two separately: Frames advances time, Draw renders through
 * a recording device, and the drawn flag does both. Each test changes state, draws, then compares
 * child transforms found by name with values from the unit or its UnitLook. The tests rely on the
 * loaded level, the real tower and creep data and the child names used in their prefabs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "economy/TowerManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/view/SceneRenderer.h"
#include "navigation/BuildPlatform.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "units/UnitLook.h"
#include "units/UnitTower.h"

namespace td::test {
namespace {

using engine::GameObject;
using engine::Transform;

// The game's own towers and creeps in the first level, drawn through a headless renderer so the
// looks pose as they do in a window.
class UnitLookTest : public ProcessTest {
  protected:
    // The base class sets up first, then the level is loaded, since BuildCannon looks up a
    // platform in it by name. A failed load stops here with the loader's own message.
    void SetUp() override {
        ProcessTest::SetUp();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Demo_Linear")) << engine::SceneManager::LastError();
        Frames(1);
    }
    // Releases the renderer before the base class tears down what its SetUp prepared.
    void TearDown() override {
        renderer_.reset();
        ProcessTest::TearDown();
    }

    // The renderer is created on the first draw and then kept, so looks see one continuous series
    // of draws. No game time passes here, which lets a test change state and see the resulting
    // pose at once.
    void Draw() {
        if (!renderer_) renderer_ = std::make_unique<engine::SceneRenderer>(device_);
        renderer_->Render({640, 360});
    }
    // Game frames of 0.02 s, each drawn when `drawn`.
    void Frames(int count, bool drawn = false) {
        for (int i = 0; i < count; ++i) {
            // The qualification is needed: this overload hides the base one, and an unqualified
            // call would recurse without end.
            ProcessTest::Frames(1);
            if (drawn) Draw();
        }
    }
    static Transform* Named(GameObject* root, const std::string& name) {
        // Passing true includes inactive children, which matters for parts such as a level mark
        // that starts switched off. The first match wins, and the result is null when no child has
        // the name.
        for (Transform* t : root->GetComponentsInChildren<Transform>(true))
            if (t->gameObject()->name == name) return t;
        return nullptr;
    }
    // The tower is returned still under construction; tests that need a finished one must step
    // until InConstruction is false.
    static UnitTower* BuildCannon() {
        auto* platform = engine::World::Find("PlatformWest")->GetComponent<BuildPlatform>();
        return TowerManager::BuildTower(TowerDB::GetPrefab(0), platform, 10, false);
    }

    // Declared before the renderer because the renderer is constructed from it, and members are
    // destroyed in reverse order.
    engine::RecordingRenderDevice device_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
};

// What the rules read: the tower's own place, its collider's, its pivots' and its muzzle's.
std::vector<glm::vec3> RuleParts(UnitTower* tower) {
    // Callers compare whole lists with exact equality, so even a rounding-sized shift of one of
    // these places fails a test.
    return {tower->transform()->position(), tower->turretPivot->position(), tower->barrelPivot->position(),
            tower->shootPoint[0]->position(),
            tower->gameObject()->GetComponentInChildren<engine::BoxCollider>()->transform()->position()};
}

TEST_F(UnitLookTest, ATowerRisesWhileBuiltAndSinksWhileSoldWithoutMovingWhatTheRulesRead) {
    UnitTower* tower = BuildCannon();
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->InConstruction());
    auto* look = tower->GetComponent<UnitLook>();
    ASSERT_NE(look, nullptr);
    Transform* model = Named(tower->gameObject(), "Model");
    Transform* head = Named(tower->gameObject(), "Head");
    const float groundY = tower->transform()->position().y;
    const std::vector<glm::vec3> rules = RuleParts(tower);

    // Not drawn: nothing moves.
    Frames(5);
    // Five game frames have advanced the construction, yet the model is still at ground level
    // because no draw has posed it.
    EXPECT_FLOAT_EQ(model->position().y, groundY);

    struct Sample {
        float progress, modelY;
    };
    std::vector<Sample> rising;
    while (tower->InConstruction()) {
        Frames(1, true);
        rising.push_back({tower->GetConstructionStatus(), model->position().y - groundY});
        // The model is lowered by the unbuilt share of its height: at progress 0.25 a model 2 high
        // would sit at -1.5.
        EXPECT_NEAR(rising.back().modelY, -(1.0f - rising.back().progress) * look->DrawnHeight(), 1e-4f);
        // The head is measured against its pivot, which must stay still, so its offset has to
        // equal the base's.
        EXPECT_NEAR(head->position().y - tower->turretPivot->position().y, rising.back().modelY, 1e-4f)
            << "the head sinks with the base";
        EXPECT_EQ(RuleParts(tower), rules);
    }
    // Guards against a build so short that the checks in the loop hardly ran.
    ASSERT_GT(rising.size(), 10u);
    // Six frames have passed by the first sample, so this also requires progress to be below 0.2
    // by then.
    EXPECT_LT(rising.front().modelY, -0.8f * look->DrawnHeight()) << "starts below the ground";
    Frames(1, true);
    EXPECT_NEAR(model->position().y, groundY, 1e-5f) << "built: at rest";

    // Selling puts the tower back into the construction state, this time lowering the model. The
    // loop stops after ten frames or when that state ends, and each height may equal the previous
    // one but not exceed it.
    tower->Sell();
    ASSERT_TRUE(tower->InConstruction());
    float last = 0.0f;
    for (int i = 0; i < 10 && tower->InConstruction(); ++i) {
        Frames(1, true);
        const float y = model->position().y - groundY;
        EXPECT_LT(y, last + 1e-6f) << "sinking";
        last = y;
        EXPECT_EQ(RuleParts(tower), rules);
    }
    EXPECT_LT(last, -0.1f);
}

TEST_F(UnitLookTest, TheBarrelKicksBackWhenTheTowerFiresAndTheMuzzleStaysPut) {
    UnitTower* tower = BuildCannon();
    while (tower->InConstruction()) Frames(1);
    // One drawn frame after completion puts the gun in its rest pose, the reference for the kick.
    Frames(1, true);
    Transform* gun = Named(tower->gameObject(), "Gun");
    const glm::vec3 rest = gun->position();
    const std::vector<glm::vec3> rules = RuleParts(tower);
    auto* look = tower->GetComponent<UnitLook>();

    tower->cooldown = 2.0f;  // what an attack does
    // Drawing without a game frame catches the recoil before any time has passed, so the gun
    // should be displaced by the full recoilDistance. The dot product measures that along the
    // barrel's backward direction.
    Draw();
    const glm::vec3 kicked = gun->position();
    EXPECT_NEAR(glm::dot(kicked - rest, -tower->barrelPivot->forward()), look->recoilDistance, 1e-4f);
    EXPECT_EQ(RuleParts(tower), rules);
    // The cast drops a partial frame and the 2 more than makes up for it: a recoilTime of 0.25
    // gives 12 + 2 frames, or 0.28 s.
    Frames(static_cast<int>(look->recoilTime / 0.02f) + 2, true);
    EXPECT_NEAR(glm::distance(gun->position(), rest), 0.0f, 1e-5f) << "settled";
}

TEST_F(UnitLookTest, LevelMarksShowTheLevelOfUpgrade) {
    UnitTower* tower = BuildCannon();
    GameObject* mark = Named(tower->gameObject(), "Level1")->gameObject();
    Draw();
    EXPECT_FALSE(mark->activeSelf());
    // Setting the level directly is enough, since the mark is switched at the next draw and not by
    // an upgrade call.
    tower->level = 1;
    Draw();
    EXPECT_TRUE(mark->activeSelf());
}

TEST_F(UnitLookTest, WalkersBobWithTheirStepsFliersHoverOverTheirShadowShieldsFadeOut) {
    UnitCreep* grunt = engine::World::Instantiate(CreepDB::GetPrefab(0), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    UnitCreep* bat = engine::World::Instantiate(CreepDB::GetPrefab(3), {4, 0, 0}, glm::quat(1, 0, 0, 0));
    UnitCreep* warden = engine::World::Instantiate(CreepDB::GetPrefab(8), {-4, 0, 0}, glm::quat(1, 0, 0, 0));
    Draw();
    Transform* body = Named(grunt->gameObject(), "Model");
    auto* walk = grunt->GetComponent<UnitLook>();
    ASSERT_GT(walk->bobHeight, 0.0f);
    EXPECT_NEAR(body->position().y, 0.0f, 1e-5f) << "standing";
    // The bob depends on distance walked, not on time: no game frame runs here, and half a stride
    // puts the body at its highest point.
    grunt->transform()->SetPosition({0, 0, walk->strideLength * 0.5f});
    Draw();
    EXPECT_NEAR(body->position().y, walk->bobHeight, 1e-4f) << "mid-step, at the top of the bob";
    EXPECT_EQ(grunt->transform()->position().y, 0.0f) << "the creep itself stays on the ground";

    Transform* wings = Named(bat->gameObject(), "Model");
    Transform* shadow = Named(bat->gameObject(), "Shadow");
    // Taken before the hover begins and compared exactly, so the visual motion must not leak into
    // the target point.
    const glm::vec3 aim = bat->targetPoint->position();
    std::vector<float> heights;
    for (int i = 0; i < 40; ++i) {
        Frames(1, true);
        heights.push_back(wings->position().y);
        EXPECT_NEAR(shadow->position().y, 0.02f, 1e-5f) << "the shadow stays on the ground";
        EXPECT_EQ(bat->targetPoint->position(), aim) << "attackers aim where they did";
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    // Over 0.8 s the wings' lowest and highest points must differ by more than hoverHeight.
    EXPECT_GT(*high - *low, bat->GetComponent<UnitLook>()->hoverHeight);

    auto* bubble = warden->GetComponent<UnitLook>()->shield.get();
    ASSERT_NE(bubble, nullptr);
    // A zero maximum would make the full, quarter and empty shield cases below identical.
    ASSERT_GT(warden->GetFullSH(), 0.0f);
    // Runs immediately and keeps the full-shield opacity as the reference for the weaker one.
    const float fullAlpha = [&] {
        warden->sh = warden->GetFullSH();
        Draw();
        return bubble->drawColor().w;
    }();
    EXPECT_TRUE(bubble->enabled());
    warden->sh = warden->GetFullSH() * 0.25f;
    Draw();
    EXPECT_LT(bubble->drawColor().w, fullAlpha) << "a weaker shield is fainter";
    EXPECT_TRUE(bubble->enabled());
    warden->sh = 0;
    Draw();
    EXPECT_FALSE(bubble->enabled()) << "no shield, no bubble";
}

// Units leave and rejoin the looks posed before drawing as they are pooled, destroyed and handed
// out again, in any order: every unit in play keeps being posed, and none out of play is.
TEST_F(UnitLookTest, EveryUnitInPlayIsPosedAfterOthersLeaveAndReturn) {
    constexpr int kCount = 120;
    std::vector<UnitCreep*> grunts;
    for (int i = 0; i < kCount; ++i)
        grunts.push_back(
            engine::World::Instantiate(CreepDB::GetPrefab(0), {i * 0.5f, 0, 0}, glm::quat(1, 0, 0, 0)));
    Draw();
    // Grunt 0 neither leaves nor is destroyed, and all grunts are copies of one template, so its
    // values serve for the rest.
    const float stride = grunts[0]->GetComponent<UnitLook>()->strideLength;
    const float bob = grunts[0]->GetComponent<UnitLook>()->bobHeight;
    ASSERT_GT(bob, 0.0f);
    auto bodyHeight = [&](int i) { return Named(grunts[i]->gameObject(), "Model")->position().y; };
    // These are multiples of 3, so they never overlap with the ones that leave: 80 leave, 3 are
    // destroyed and 37 stay in play throughout.
    auto gone = [](int i) { return i == 3 || i == 57 || i == 111; };
    // Moves inactive grunts as well as active ones, so a look still being posed out of play would
    // show up as a raised body.
    auto stepAll = [&] {
        for (int i = 0; i < kCount; ++i)
            if (!gone(i))
                grunts[i]->transform()->SetPosition(grunts[i]->transform()->position() +
                                                    glm::vec3(0, 0, stride * 0.5f));
    };
    // Two in three leave (enough to close the gaps on the way), scattered; a few go for good.
    auto leaves = [](int i) { return i % 3 != 0; };
    // Odd indices go from the top down, then even ones from the bottom up, so removal order
    // matches neither creation order nor its reverse.
    for (int i = kCount - 1; i >= 0; i -= 2)
        if (leaves(i)) grunts[i]->gameObject()->SetActive(false);
    for (int i = 0; i < kCount; i += 2)
        if (leaves(i)) grunts[i]->gameObject()->SetActive(false);
    for (int i : {3, 57, 111}) engine::World::Destroy(grunts[i]->gameObject());
    Frames(1);

    stepAll();
    Draw();
    for (int i = 0; i < kCount; ++i) {
        if (gone(i)) continue;
        // Half a stride lifts those in play to the top of the bob; those out of play keep the
        // height of their last pose, 0.
        EXPECT_NEAR(bodyHeight(i), leaves(i) ? 0.0f : bob, 1e-4f)
            << "grunt " << i << (leaves(i) ? " out of play" : " in play");
    }

    for (int i = 0; i < kCount; ++i)
        if (leaves(i)) grunts[i]->gameObject()->SetActive(true);
    Draw();  // those back in play start their stride where they are
    // Three half strides are covered by a single draw. The two groups end at opposite heights, so
    // a grunt whose stride was started at the wrong place fails.
    stepAll();
    stepAll();
    stepAll();
    Draw();
    for (int i = 0; i < kCount; ++i) {
        if (gone(i)) continue;
        // In play all along: two strides walked; back in play: one and a half.
        EXPECT_NEAR(bodyHeight(i), leaves(i) ? bob : 0.0f, 1e-4f) << "grunt " << i;
    }
}

// How large units are drawn: towers fill most of their cell, creeps at least half of one, the
// boss plainly more than any other creep; measured on copies of the templates.
TEST_F(UnitLookTest, TowersFillTheirCellCreepsHalfOneAndTheBossIsBiggest) {
    const float cell = TowerManager::GetGridSize();
    // Copies are unrotated, so the x and z sizes line up with the cell's sides. The result is null
    // when a unit has no look, which the callers assert on.
    const auto copyOf = [](const engine::Component* unit) {
        return engine::World::Instantiate(unit->gameObject(), {0, 0, -30}, glm::quat(1, 0, 0, 0))
            ->GetComponent<UnitLook>();
    };
    for (const auto& tower : TowerDB::GetList()) {
        const auto* look = copyOf(tower.get());
        ASSERT_NE(look, nullptr) << tower->unitName;
        EXPECT_GE(look->DrawnSize().x, 0.7f * cell) << tower->unitName;
        EXPECT_GE(look->DrawnSize().z, 0.7f * cell) << tower->unitName;
    }
    std::vector<float> widths;
    const UnitLook* boss = nullptr;
    for (const auto& creep : CreepDB::GetList()) {
        const auto* look = copyOf(creep.get());
        ASSERT_NE(look, nullptr) << creep->unitName;
        EXPECT_GE(look->DrawnSize().x, 0.5f * cell) << creep->unitName;
        EXPECT_GE(look->DrawnSize().z, 0.5f * cell) << creep->unitName;
        widths.push_back(look->DrawnWidth());
        if (creep->unitName == "Colossus") boss = look;
    }
    // Also ensures the list of widths is not empty before it is indexed below.
    ASSERT_NE(boss, nullptr);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(boss->DrawnWidth(), widths.back());
    // After sorting, the middle index gives the median, the upper one for an even count: with 10
    // creeps, index 5.
    EXPECT_GT(boss->DrawnWidth(), 1.5f * widths[widths.size() / 2]) << "plainly bigger than a middling creep";
}

}  // namespace
}  // namespace td::test
