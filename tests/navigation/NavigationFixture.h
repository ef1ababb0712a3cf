/*
 * Gives navigation tests the pieces to build a path graph in code instead of loading a level.
 * Waypoints, paths, creeps and settings become game objects in the world, and the helpers hand
 * back plain pointers to their components. They only fill in the input data: a test makes its
 * paths, links them, and then calls Path::Init, which derives sections, previous paths and
 * distances.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/AStar.h"
#include "navigation/Path.h"
#include "navigation/PathTraveller.h"

namespace td::testing_navigation {

// Stands in for a creep where a path calls back into the creeps on it: keeps the section index
// and target points a path reads, and counts the calls a path makes.
class CountingCreep : public engine::ComponentT<CountingCreep>, public PathTraveller {
  public:
    static void Fields(engine::FieldList<CountingCreep>&) {}

    int wpIdx = 0;
    glm::vec3 targetPos{0.0f};
    glm::vec3 lastTargetPos{0.0f};
    int forceAltPathCalls = 0;
    int reverseCalls = 0;

    // Follows the transform, while the target points below are plain fields that stay put until a
    // test assigns them.
    glm::vec3 GetPos() const override { return transform()->position(); }
    int GetWPIdx() const override { return wpIdx; }
    glm::vec3 GetTargetPos() const override { return targetPos; }
    glm::vec3 GetLastTargetPos() const override { return lastTargetPos; }
    // Counts and does nothing else, so the creep keeps its section and position after the call.
    void ForceAltPath() override { ++forceAltPathCalls; }
    void Reverse() override { ++reverseCalls; }
};

class NavigationTest : public test::ProcessTest {
  protected:
    explicit NavigationTest(std::filesystem::path dataRoot = TD_DEFAULT_DATA_DIR)
        : ProcessTest(std::move(dataRoot)) {}

    static engine::Transform* Waypoint(const glm::vec3& position, const std::string& name = "WP") {
        engine::GameObject* object = engine::World::CreateGameObject(name);
        object->transform()->SetPosition(position);
        return object->transform();
    }

    // Waypoints keep the order of `points` and are named after the path, such as A_wp0 and A_wp1.
    static Path* MakePath(const std::string& name, std::initializer_list<glm::vec3> points) {
        engine::GameObject* object = engine::World::CreateGameObject(name);
        Path* path = object->AddComponent<Path>();
        int i = 0;
        for (const glm::vec3& p : points)
            path->waypointTList.emplace_back(Waypoint(p, name + "_wp" + std::to_string(i++)));
        return path;
    }

    // Fills the forward direction only; prevPath comes from Path::Init, so link before calling it.
    // The order given decides the indices in nextPath.
    static void Link(Path* from, std::initializer_list<Path*> to) {
        for (Path* p : to) from->nextPath.emplace_back(p);
    }

    // The creep is not on a path yet: a test passes it to OnCreepEnter itself.
    static CountingCreep* MakeCreep(const glm::vec3& position, int wpIdx) {
        engine::GameObject* object = engine::World::CreateGameObject("Creep");
        object->transform()->SetPosition(position);
        CountingCreep* creep = object->AddComponent<CountingCreep>();
        creep->wpIdx = wpIdx;
        creep->targetPos = position;
        creep->lastTargetPos = position;
        return creep;
    }

    static AStar* Settings(bool flyingBypass, bool diagonal, _Smoothing smoothing) {
        AStar* settings = engine::World::CreateGameObject("AStar")->AddComponent<AStar>();
        settings->flyingBypass = flyingBypass;
        settings->diagonalNeighbour = diagonal;
        settings->pSmoothing = smoothing;
        return settings;
    }

    // Unwraps references so that lists can be compared with plain pointer vectors.
    static std::vector<Path*> Paths(const std::vector<engine::Ref<Path>>& refs) {
        std::vector<Path*> out;
        for (const auto& r : refs) out.push_back(r.get());
        return out;
    }
};

}  // namespace td::testing_navigation
