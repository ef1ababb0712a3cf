/*
 * Loads every demo level and inspects the scene it produces: its links to the menu and the next
 * level, camera, terrain, routes, grids and waves. Each test walks the DemoLevels table, calls
 * Load, and compares the live objects with the table's row or with limits common to all levels.
 * Load also runs one tick, which matters because the components are created and started in it.
 * Wave difficulty is reduced to one number by the Strength functions, which ExpectWavesGrowHarder
 * then compares between early and late waves.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "bots/ContentFixture.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "navigation/Path.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

class LevelContentTest : public ContentTest {
  protected:
    void Load(const DemoLevel& level) {
        // A failure here ends only Load, not the test, so the tests still check the instances they
        // use.
        ASSERT_TRUE(engine::SceneManager::LoadScene(level.scene)) << engine::SceneManager::LastError();
        engine::Engine::Tick(0.02);  // creation and start of every component
    }
};

// Hit points and shield a sub-wave sends, with its overrides.
float Strength(const SubWave& s) {
    const UnitCreep* c = s.prefab.get();
    // A sub-wave without a creep counts as nothing; the wave test reports the missing prefab
    // itself.
    if (!c) return 0;
    const Stats& st = c->statsList.at(0);
    // An override counts only above 0, otherwise the creep's first-level value stands. Ten creeps
    // with HP 50 and no SH, on a prefab with shield 5, give 10 * (50 + 5) = 550.
    const float hp = s.HP > 0 ? s.HP : st.hp;
    const float sh = s.SH > 0 ? s.SH : st.sh;
    return static_cast<float>(s.spawnCount) * (hp + sh);
}

float Strength(const Wave& w) {
    float total = 0;
    for (const SubWave& s : w.subWaveList) total += Strength(s);
    return total;
}

// The last third of the waves sends far more than the first third.
void ExpectWavesGrowHarder(const std::vector<Wave>& waves) {
    ASSERT_GE(waves.size(), 6u);
    // Six waves or more make a third at least two waves. With 24 waves a third is 8, so waves 0 to
    // 7 are set against 23 down to 16; a remainder falls in the middle and is ignored.
    const std::size_t third = waves.size() / 3;
    float first = 0, last = 0;
    for (std::size_t i = 0; i < third; ++i) {
        first += Strength(waves[i]);
        last += Strength(waves[waves.size() - 1 - i]);
    }
    // Without this, early waves that send nothing would make the next check pass for almost any
    // late waves.
    EXPECT_GT(first, 0);
    EXPECT_GT(last, 4 * first);
}

TEST_F(LevelContentTest, DemoLevelsLoadWithoutAComplaintAndChainInMenuOrder) {
    EXPECT_EQ(engine::SceneManager::BuildIndexOf("Main"), 0);
    EXPECT_EQ(engine::SceneManager::BuildIndexOf("LevelSelect"), 1);
    for (const DemoLevel& level : DemoLevels()) {
        SCOPED_TRACE(level.scene);
        // Cleared for each level, so that a complaint is reported under the level that caused it.
        engine::Log::Clear();
        Load(level);
        EXPECT_EQ(Complaints(), "");
        EXPECT_EQ(engine::SceneManager::BuildIndexOf(level.scene), level.buildIndex);
        const GameControl* gc = GameControl::instance.get();
        ASSERT_NE(gc, nullptr);
        // The two menu scenes take build indices 0 and 1, so the level at index 2 has ID 1.
        EXPECT_EQ(gc->levelID, level.buildIndex - 1);
        EXPECT_EQ(gc->nextLevelName, level.nextLevel);
        EXPECT_EQ(gc->mainMenuName, "Main");
        // The last level has an empty name, whose first character is the terminating zero, so
        // these checks are skipped.
        if (*level.nextLevel) {
            EXPECT_EQ(gc->nextLevelCode, std::string("lvl_") + level.nextLevel);
            EXPECT_TRUE(engine::SceneManager::SceneExists(level.nextLevel));
            EXPECT_GT(gc->rscGainOnWin.at(0), 0) << "a win pays";
        }
        ASSERT_NE(SpawnManager::instance.get(), nullptr);
        EXPECT_EQ(SpawnManager::IsEndlessMode(), level.endless);
    }
}

TEST_F(LevelContentTest, LevelsHaveTerrainACameraAndOpenRoutesOverTheirPlatforms) {
    for (const DemoLevel& level : DemoLevels()) {
        SCOPED_TRACE(level.scene);
        Load(level);
        // The camera looks down on the map at an angle.
        engine::GameObject* cam = engine::World::Find("MainCamera");
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(cam->GetComponent<engine::Camera>(), nullptr);
        const glm::vec3 forward = cam->transform()->forward();
        // For a unit vector, y below -0.5 means looking down by more than 30 degrees, and z above
        // 0.2 rules out a view straight down.
        EXPECT_LT(forward.y, -0.5f);
        EXPECT_GT(forward.z, 0.2f);
        // Rays from above land on the terrain.
        EXPECT_TRUE(engine::Physics::Raycast(engine::Ray({0, 50, 0}, {0, -1, 0}), 100,
                                             engine::LayerMask::Layer(Vorn::GetLayerTerrain())));

        int walkable = 0;
        std::vector<BuildPlatform*> platforms = engine::World::FindObjectsOfType<BuildPlatform>();
        EXPECT_FALSE(platforms.empty());
        for (BuildPlatform* p : platforms) walkable += p->walkable;
        // The table gives an exact number, so adding or removing a walkable platform in a scene
        // means changing its row as well.
        EXPECT_EQ(walkable, level.walkablePlatforms);
        // A length that is infinite or not a number fails, so every starting path needs a complete
        // route to its end.
        for (Path* start : Path::GetAllStartingPath())
            EXPECT_TRUE(std::isfinite(start->GetDistanceToEnd(false)));
    }
}

// The rocks and ponds of a level take their cells; the no-build areas only keep towers off.
TEST_F(LevelContentTest, ObstaclesAndNoBuildAreasShapeTheGrids) {
    for (const DemoLevel& level : DemoLevels()) {
        SCOPED_TRACE(level.scene);
        Load(level);
        int blocked = 0, reserved = 0;
        for (BuildPlatform* p : engine::World::FindObjectsOfType<BuildPlatform>())
            for (const NodeTD& node : p->nodeGraph) {
                // The small sphere tests the node's centre: a cell that an obstacle touches only
                // at its edge is not counted and may be walkable.
                const bool underObstacle = engine::Physics::CheckSphere(
                    node.pos, 0.1f, engine::LayerMask::Layer(Vorn::GetLayerObstacle()));
                const bool underNoBuild = engine::Physics::CheckSphere(
                    node.pos, 0.1f, engine::LayerMask::Layer(Vorn::GetLayerNoBuild()));
                if (underObstacle) {
                    EXPECT_FALSE(node.walkable) << p->gameObject()->name << " node " << node.ID;
                    ++blocked;
                }
                if (underNoBuild) {
                    // Only the tower flag is checked here, as creeps may still cross a no-build
                    // area.
                    EXPECT_TRUE(node.blockedForTower) << p->gameObject()->name << " node " << node.ID;
                    ++reserved;
                }
            }
        // Totals over all platforms of the level; without them a level with no obstacles would
        // pass unnoticed.
        EXPECT_GE(blocked, 3);
        EXPECT_GE(reserved, 2);
    }
}

TEST_F(LevelContentTest, WavesGrowHarderAndPay) {
    for (const DemoLevel& level : DemoLevels()) {
        SCOPED_TRACE(level.scene);
        Load(level);
        SpawnManager* sm = SpawnManager::instance.get();
        ASSERT_NE(sm, nullptr);
        // A copy, so clearing and refilling it below leaves the manager's own list alone.
        std::vector<Wave> waves = sm->waveList;
        if (level.endless) {
            waves.clear();
            // An endless level makes its waves on demand, so the first 24 are generated here,
            // giving thirds of 8.
            for (int i = 0; i < 24; ++i) {
                std::optional<Wave> w = sm->generator.Generate(i);
                ASSERT_TRUE(w.has_value());
                waves.push_back(*w);
            }
        }
        ExpectWavesGrowHarder(waves);
        for (const Wave& w : waves) {
            // Stops the test before entry 0 of an empty list is read.
            ASSERT_FALSE(w.rscGainOnCleared.empty());
            EXPECT_GT(w.rscGainOnCleared[0], 0) << "wave " << w.waveIdx;
            for (const SubWave& s : w.subWaveList) EXPECT_TRUE(s.prefab) << "wave " << w.waveIdx;
        }
    }
    // The log is not cleared between levels here, so this covers every load and all generated
    // waves.
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace td::test
