/*
 * Checks the static events of Vorn and its GetWorldScale helper. The event tests subscribe
 * callbacks that write into the fixture's `calls` or into locals, raise the event through its
 * static function, and compare what was recorded. The events belong to the class and not to the
 * fixture, so subscriptions made for one table row would still be there for the next unless they
 * are cleared. The scale test uses no events and builds parent chains of game objects instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/Vorn.h"
#include "engine/scene/World.h"

namespace td {
namespace {

class VornTest : public test::ProcessTest {
  protected:
    // Subscribes a callback that records `name` and returns its token.
    int Listen(const std::string& name) {
        // `name` is captured by copy because callers pass temporaries such as `step.substr(1)`,
        // which are gone before the raise.
        return Vorn::onNewWaveE.Subscribe([this, name](int) { calls.push_back(name); });
    }

    std::vector<std::string> calls;
};

TEST_F(VornTest, RaiseCallsEverySubscriptionInOrderAndUnsubscribeRemovesOne) {
    // Steps of subscribing (+name) and unsubscribing (-k: the k-th subscription made), then the
    // calls one raise must produce.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::vector<std::string> expected;
    };
    // With {"+a", "+b", "+a", "-0"} the tokens are t0, t1 and t2; dropping t0 leaves b and then
    // the second a. Removal therefore goes by token, not by what the callback does.
    const std::vector<Case> cases = {
        {"subscription order", {"+a", "+b", "+c"}, {"a", "b", "c"}},
        {"a duplicate is called once per subscription", {"+a", "+b", "+a"}, {"a", "b", "a"}},
        {"unsubscribing the later duplicate keeps the earlier", {"+a", "+b", "+a", "-2"}, {"a", "b"}},
        {"unsubscribing the earlier duplicate keeps the later", {"+a", "+b", "+a", "-0"}, {"b", "a"}},
        {"unsubscribing twice removes only one", {"+a", "+a", "-1", "-1"}, {"a"}},
        {"unsubscribing what is not there does nothing", {"+a", "-7"}, {"a"}},
        {"no subscriber left", {"+a", "-0"}, {}},
    };
    for (const Case& c : cases) {
        // Without this, subscribers of the previous row would also write into `calls`.
        Vorn::ClearAllEvents();
        calls.clear();
        std::vector<int> tokens;
        for (const std::string& step : c.steps) {
            if (step[0] == '+')
                tokens.push_back(Listen(step.substr(1)));
            else {
                const std::size_t k = std::stoul(step.substr(1));
                // Tokens stay in the list after use, so a second "-1" passes a token already given
                // up. An index past the end, such as 7 with one subscription, passes a number no
                // subscription here received.
                Vorn::onNewWaveE.Unsubscribe(k < tokens.size() ? tokens[k] : 12345);
            }
        }
        Vorn::OnNewWave(1);
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST_F(VornTest, UnsubscribingDuringARaiseIsSafe) {
    // Captured by reference, since a token is known only after Subscribe returns; both are filled
    // in before the first raise.
    int bToken = 0, cToken = 0;
    Vorn::onNewWaveE.Subscribe([&](int) {
        calls.push_back("a");
        Vorn::onNewWaveE.Unsubscribe(cToken);  // a later subscriber: skipped from this raise on
    });
    bToken = Vorn::onNewWaveE.Subscribe([&](int) {
        calls.push_back("b");
        Vorn::onNewWaveE.Unsubscribe(bToken);  // itself: finishes this call, gone next time
    });
    cToken = Listen("c");
    Listen("d");
    Vorn::OnNewWave(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));
    calls.clear();
    // Here a gives up `cToken` a second time, which must not disturb a or d.
    Vorn::OnNewWave(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(Vorn::onNewWaveE.SubscriberCount(), 2u);
}

TEST_F(VornTest, RaisingWithoutSubscribersDoesNothingAndPayloadsArriveUnchanged) {
    // Nothing is subscribed: none of these may fail.
    Vorn::PopupMessage("x");
    Vorn::TextOverlay("missed", {1, 2, 3});
    Vorn::OnGameOver(true);
    Vorn::OnRscChanged({1, 2});
    Vorn::OnLifeChanged(3);
    Vorn::OnAbilityRscChanged(4);
    Vorn::OnPerkRscChanged(5);
    Vorn::OnEnableSpawn();
    Vorn::OnNewWave(6);
    Vorn::OnSpawnCountDown();
    Vorn::OnNewUnit(nullptr);
    Vorn::OnTowerConstructing(nullptr);
    Vorn::OnNewTower(nullptr);
    Vorn::OnNewBuildable(nullptr);
    Vorn::OnReplaceBuildable(0, nullptr);
    Vorn::OnNewAbility(nullptr);
    Vorn::OnActivateAbility(nullptr);

    std::string text;
    glm::vec3 where{0};
    std::vector<int> rsc;
    int towerCalls = 0;
    // Starts non-null so that the final check proves the callback stored null; the pointer is
    // never dereferenced.
    UnitTower* tower = reinterpret_cast<UnitTower*>(1);
    Vorn::onTextOverlayE.Subscribe([&](const std::string& m, const glm::vec3& p) { text = m, where = p; });
    Vorn::onRscChangedE.Subscribe([&](const std::vector<int>& list) { rsc = list; });
    Vorn::onNewTowerE.Subscribe([&](UnitTower* t) { ++towerCalls, tower = t; });
    Vorn::TextOverlay("missed", {1, 2, 3});
    Vorn::OnRscChanged({10, 0, 7});
    Vorn::OnNewTower(nullptr);  // a tower was removed
    EXPECT_EQ(text, "missed");
    EXPECT_EQ(where, glm::vec3(1, 2, 3));
    EXPECT_EQ(rsc, (std::vector<int>{10, 0, 7}));
    // One call, not two: the raise made before subscribing is not delivered late.
    EXPECT_EQ(towerCalls, 1);
    EXPECT_EQ(tower, nullptr) << "no tower reaches subscribers as null";
}

TEST_F(VornTest, WorldScaleMultipliesTheLocalScalesOfAllAncestors) {
    struct Case {
        std::vector<glm::vec3> scalesFromRoot;  // the last is the object itself
        glm::vec3 expected;
    };
    // Second row: 0.5 * 2 = 1, 1 * 2 = 2 and 3 * 2 = 6. These factors and products are exact in
    // binary floating point, so the test can compare with equality.
    const std::vector<Case> cases = {
        {{{2, 2, 2}}, {2, 2, 2}},
        {{{0.5f, 1, 3}, {2, 2, 2}}, {1, 2, 6}},
        {{{2, 1, 1}, {1, 1, 1}, {1, 3, 0.5f}}, {2, 3, 0.5f}},
    };
    for (const Case& c : cases) {
        engine::Transform* parent = nullptr;
        engine::Transform* object = nullptr;
        for (const glm::vec3& scale : c.scalesFromRoot) {
            object = engine::World::CreateGameObject()->transform();
            if (parent) object->SetParent(parent, false);
            // Set after parenting, so the local scale is the table's value whatever SetParent does
            // to it.
            object->localScale = scale;
            parent = object;
        }
        EXPECT_EQ(Vorn::GetWorldScale(object), c.expected);
    }
}

}  // namespace
}  // namespace td
