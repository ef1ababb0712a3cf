#include <gtest/gtest.h>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace td::engine {

enum class ProbeMode { Slow, Fast };

struct ProbeWave {
    int count = 0;
    float spacing = 0;
    static void Fields(FieldList<ProbeWave>& f) {
        f.Add("count", &ProbeWave::count);
        f.Add("spacing", &ProbeWave::spacing);
    }
};

class LoadProbe : public ComponentT<LoadProbe> {
  public:
    int count = -1;
    float speed = 1;
    std::string label = "none";
    ProbeMode mode = ProbeMode::Slow;
    std::vector<Ref<Transform>> targets;
    ProbeWave wave;
    Ref<LoadProbe> probe;
    Ref<GameObject> shot;
    static void Fields(FieldList<LoadProbe>& f);
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::ProbeMode, "Slow", "Fast");

namespace td::engine {

void LoadProbe::Fields(FieldList<LoadProbe>& f) {
    f.Add("count", &LoadProbe::count);
    f.Add("speed", &LoadProbe::speed);
    f.Add("label", &LoadProbe::label);
    f.Add("mode", &LoadProbe::mode);
    f.Add("targets", &LoadProbe::targets);
    f.Add("wave", &LoadProbe::wave);
    f.Add("probe", &LoadProbe::probe);
    f.Add("shot", &LoadProbe::shot);
}
TD_REGISTER_COMPONENT(LoadProbe);

namespace {

class SceneLoadTest : public test::ProcessTest {
  protected:
    SceneLoadTest() : test::ProcessTest(TD_TEST_DATA_DIR) {}
};

TEST_F(SceneLoadTest, LoadsFieldsReferencesChildrenAndTemplates) {
    ASSERT_TRUE(SceneManager::LoadScene("LoadFixture")) << SceneManager::LastError();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadFixture");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    GameObject* route = World::Find("Route");
    ASSERT_NE(route, nullptr);
    auto* probe = route->GetComponent<LoadProbe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "north");
    EXPECT_EQ(probe->mode, ProbeMode::Fast);
    EXPECT_EQ(probe->wave.count, 4);
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[0]->gameObject()->name, "WP0");
    EXPECT_EQ(probe->targets[0]->parent(), route->transform()) << "children nest under their object";
    EXPECT_FALSE(probe->targets[1]->gameObject()->activeSelf());
    EXPECT_NEAR(probe->targets[1]->forward().x, 1.0f, 1e-5f) << "rotation is Euler degrees, yaw 90 faces +x";
    GameObject* other = World::Find("Other");
    EXPECT_EQ(probe->probe.get(), other->GetComponent<LoadProbe>());
    EXPECT_EQ(other->layer, 29);
    EXPECT_EQ(other->GetComponent<LoadProbe>()->count, -1)
        << "a field the data leaves alone keeps its default";
    ASSERT_TRUE(probe->shot);
    EXPECT_TRUE(probe->shot->IsTemplate());
    EXPECT_EQ(probe->shot.get(), Resources::Load("prefabs/Shot")) << "templates load once";
}

TEST_F(SceneLoadTest, InstantiatedTemplateReferencesPointIntoTheCopy) {
    GameObject* shot = Resources::Load("prefabs/Shot");
    ASSERT_NE(shot, nullptr);
    GameObject* a = World::Instantiate(shot, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject* b = World::Instantiate(shot, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Transform* tipA = a->GetComponent<LoadProbe>()->targets[0].get();
    Transform* tipB = b->GetComponent<LoadProbe>()->targets[0].get();
    EXPECT_TRUE(tipA->IsChildOf(a->transform()));
    EXPECT_TRUE(tipB->IsChildOf(b->transform()));
    EXPECT_NE(tipA, shot->GetComponent<LoadProbe>()->targets[0].get());
    EXPECT_FLOAT_EQ(tipB->position().x, 5.0f);
    EXPECT_FALSE(a->IsTemplate());
}

TEST_F(SceneLoadTest, ComponentsOfATemplateCopyTuneTheCopysOwnComponents) {
    const nlohmann::json file = nlohmann::json::parse(R"({ "objects": [
        { "template": {"prefab": "Shot"}, "name": "Tuned",
          "components": [ {"type": "LoadProbe", "count": 7, "mode": "Fast"}, {"type": "Camera"} ] } ] })");
    const SceneLoader::Result result = SceneLoader::LoadObjects(file, "inline", false);
    ASSERT_TRUE(result.ok) << result.error;
    GameObject* tuned = World::Find("Tuned");
    ASSERT_NE(tuned, nullptr);
    ASSERT_EQ(tuned->GetComponents<LoadProbe>().size(), 1u)
        << "a type the copy has is tuned, not added twice";
    const LoadProbe* probe = tuned->GetComponent<LoadProbe>();
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->mode, ProbeMode::Fast);
    EXPECT_EQ(probe->label, "shot") << "fields the entry leaves alone keep the template's values";
    EXPECT_TRUE(probe->targets[0]->IsChildOf(tuned->transform()));
    EXPECT_NE(tuned->GetComponent<Camera>(), nullptr) << "a type the copy lacks is added";
    const LoadProbe* original = Resources::Load("prefabs/Shot")->GetComponent<LoadProbe>();
    EXPECT_EQ(original->count, -1) << "the template itself is untouched";
}

// A shared widget lives in its own template file; another template includes it as a child.
TEST_F(SceneLoadTest, ATemplateMayCopyAnotherAsAChild) {
    GameObject* rack = Resources::Load("prefabs/Rack");
    ASSERT_NE(rack, nullptr) << Log::Entries().back().text;
    ASSERT_EQ(rack->transform()->childCount(), 1);
    GameObject* slot = rack->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(slot->IsTemplate()) << "a copy inside a template is part of the template";
    EXPECT_EQ(slot->GetComponent<LoadProbe>()->count, 9);
    EXPECT_EQ(slot->GetComponent<LoadProbe>()->label, "shot");
    EXPECT_TRUE(slot->GetComponent<LoadProbe>()->targets[0]->IsChildOf(slot->transform()));

    GameObject* copy = World::Instantiate(rack, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    const LoadProbe* inner = copy->transform()->GetChild(0)->gameObject()->GetComponent<LoadProbe>();
    EXPECT_FALSE(inner->gameObject()->IsTemplate());
    EXPECT_TRUE(inner->targets[0]->IsChildOf(copy->transform())) << "references follow into the copy";
    EXPECT_FLOAT_EQ(inner->gameObject()->transform()->position().x, 2.0f);
}

TEST_F(SceneLoadTest, ATemplateThatCopiesItselfIsRefused) {
    EXPECT_EQ(Resources::Load("prefabs/Mirror"), nullptr);
    EXPECT_TRUE(Log::Contains("prefabs/Mirror.json copies itself"));
    const nlohmann::json rootCopy = nlohmann::json::parse(R"({"objects":[{"template":{"prefab":"Shot"}}]})");
    const SceneLoader::Result result = SceneLoader::LoadObjects(rootCopy, "root.json", true);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("root cannot copy another template"), std::string::npos) << result.error;
}

struct BadCase {
    const char* json;
    const char* expected;  // part of the message
};

TEST_F(SceneLoadTest, MalformedDataNamesFileObjectAndField) {
    const BadCase cases[] = {
        {R"({"objects":[{"name":"Route","components":[{"type":"LoadProbe","count":"three"}]}]})",
         "case.json: object 'Route', LoadProbe field 'count': expected a number"},
        {R"({"objects":[{"name":"Route","components":[{"type":"LoadProbe","cuont":3}]}]})",
         "unknown field 'cuont'"},
        {R"({"objects":[{"name":"Route","components":[{"type":"NoSuchType"}]}]})",
         "unknown component type 'NoSuchType'"},
        {R"({"objects":[{"name":"Route","components":[{"type":"LoadProbe","targets":["@nowhere"]}]}]})",
         "LoadProbe field 'targets[0]': no object with id 'nowhere'"},
        {R"({"objects":[{"name":"Route","components":[{"type":"LoadProbe","mode":"Sideways"}]}]})",
         "unknown value \"Sideways\""},
        {R"({"objects":[{"name":"Route","components":[{"type":"LoadProbe","wave":{"count":2,"gap":1}}]}]})",
         "unknown field 'gap'"},
        {R"({"objects":[{"name":"Route","position":[1,2]}]})",
         "field 'position': expected a list of 3 numbers"},
        {R"({"objects":[{"name":"A","components":[{"type":"LoadProbe","probe":"@b"}]},{"id":"b","name":"B"}]})",
         "object 'B' has no LoadProbe component"},
        {R"({"objects":[{"name":"A","components":[{"type":"LoadProbe","shot":{"prefab":"../etc/passwd"}}]}]})",
         "invalid prefab name"},
        {R"({"objcts":[]})", "unknown top-level key 'objcts'"},
    };
    for (const BadCase& c : cases) {
        const std::size_t before = World::ObjectCount(true);
        auto result = SceneLoader::LoadObjects(nlohmann::json::parse(c.json), "case.json", false);
        EXPECT_FALSE(result.ok) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "message: " << result.error;
        World::ProcessDestroys();
        EXPECT_EQ(World::ObjectCount(true), before) << "a failed load leaves nothing behind: " << c.json;
    }
}

TEST_F(SceneLoadTest, BrokenOrUnknownSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(SceneManager::LoadScene("LoadFixture"));
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    EXPECT_NE(SceneManager::LastError().find("scenes/Broken.json: object 'Route', LoadProbe field 'count'"),
              std::string::npos)
        << SceneManager::LastError();
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_FALSE(SceneManager::LoadScene("../scenes/LoadFixture"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadFixture");
    EXPECT_NE(World::Find("Route"), nullptr);
}

TEST_F(SceneLoadTest, SceneLoadReplacesObjectsAndNotifies) {
    ASSERT_TRUE(SceneManager::LoadScene("LoadFixture"));
    Ref<GameObject> old(World::Find("Route"));
    GameObject* kept = World::CreateGameObject("Kept");
    World::DontDestroyOnLoad(kept);
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](const SceneInfo& info) { loaded.push_back(info.name); });
    ASSERT_TRUE(SceneManager::LoadScene(0));
    EXPECT_FALSE(old);
    EXPECT_NE(World::Find("Kept"), nullptr);
    EXPECT_NE(World::Find("Route"), nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"LoadFixture"});
}

TEST_F(SceneLoadTest, LoadAskedDuringAFrameHappensAtItsEnd) {
    struct Loader : ComponentT<Loader> {
        static void Fields(FieldList<Loader>&) {}
        void Update() override { SceneManager::LoadScene("LoadFixture"); }
    };
    Ref<GameObject> caller(World::CreateGameObject("Caller"));
    caller->AddComponent<Loader>();
    Engine::Tick(0.02);
    EXPECT_FALSE(caller);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadFixture");
}

TEST_F(SceneLoadTest, ResourcePathsStayInsideTheDataFolder) {
    for (const char* path :
         {"/etc/passwd", "../secret", "DB/../../x", "DB\\TowerDB", "C:/x", "", "DB//x", "./DB"})
        EXPECT_FALSE(Resources::IsSafePath(path)) << path;
    for (const char* path : {"DB/TowerDB", "prefabs/Shot", "scenes/Demo_Linear"})
        EXPECT_TRUE(Resources::IsSafePath(path)) << path;
    EXPECT_EQ(Resources::Load("../CMakeLists"), nullptr);
    EXPECT_TRUE(Log::Contains("refused resource path"));
}

}  // namespace
}  // namespace td::engine
