/*
 * Checks that objects loaded from JSON into the running scene get their component data before
 * waking. AwakeProbe copies its value field when Awake runs and counts OnEnable calls; the test
 * loads an active object with a child, a disabled component and an inactive object, then reads
 * what each probe saw.
 */
#include <gtest/gtest.h>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace td::engine {

// Records what its lifecycle hooks saw of its data fields.
class AwakeProbe : public ComponentT<AwakeProbe> {
  public:
    static void Fields(FieldList<AwakeProbe>& f);
    // The two start values tell failures apart: a seen value of -1 would mean Awake ran before the
    // data arrived, and -2 that it did not run at all.
    int value = -1;
    int valueSeenInAwake = -2;
    int enableCalls = 0;
    void Awake() override { valueSeenInAwake = value; }
    void OnEnable() override { ++enableCalls; }
};

void AwakeProbe::Fields(FieldList<AwakeProbe>& f) {
    // Only value is listed; the two observation members are not part of the component's data.
    f.Add("value", &AwakeProbe::value);
}
// Lets the loader find the class by the name used as type in the JSON.
TD_REGISTER_COMPONENT(AwakeProbe);

namespace {

using LoadIntoActiveSceneTest = test::ProcessTest;

// Loading objects straight into the running scene (not through SceneManager) must give components
// their data before Awake, and honour "enabled": false, as a scene load does.
TEST_F(LoadIntoActiveSceneTest, ComponentsWakeWithTheirFieldsLoaded) {
    auto result = SceneLoader::LoadObjects(nlohmann::json::parse(R"({"objects":[
        {"name":"On", "components":[{"type":"AwakeProbe","value":7}],
         "children":[{"name":"Child","components":[{"type":"AwakeProbe","value":8}]}]},
        {"name":"Off","components":[{"type":"AwakeProbe","value":9,"enabled":false}]},
        {"name":"Hidden","active":false,"components":[{"type":"AwakeProbe","value":10}]}]})"),
                                           "inline.json", false);
    ASSERT_TRUE(result.ok) << result.error;
    // Child hangs under On, so four probes come in three roots.
    ASSERT_EQ(result.roots.size(), 3u);
    auto* on = result.roots[0]->GetComponent<AwakeProbe>();
    auto* child = result.roots[0]->transform()->GetChild(0)->gameObject()->GetComponent<AwakeProbe>();
    auto* off = result.roots[1]->GetComponent<AwakeProbe>();
    auto* hidden = result.roots[2]->GetComponent<AwakeProbe>();

    EXPECT_EQ(on->valueSeenInAwake, 7);
    EXPECT_EQ(child->valueSeenInAwake, 8);
    EXPECT_EQ(on->enableCalls, 1);
    EXPECT_TRUE(result.roots[0]->activeSelf());

    EXPECT_FALSE(off->enabled());
    EXPECT_FALSE(off->isActiveAndEnabled());
    EXPECT_EQ(off->enableCalls, 0);
    EXPECT_EQ(off->valueSeenInAwake, 9) << "a disabled component on an active object still wakes";

    EXPECT_FALSE(result.roots[2]->activeSelf());
    EXPECT_EQ(hidden->enableCalls, 0);
    EXPECT_EQ(hidden->valueSeenInAwake, -2) << "an inactive object does not wake";
}

}  // namespace
}  // namespace td::engine
