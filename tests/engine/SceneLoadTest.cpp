/*
 * Checks how JSON scenes and templates become live objects, and how bad data, bad names and scene
 * changes are handled. LoadProbe is a component with one field of each kind under test, registered
 * so that JSON can name it and its fields. Tests load fixture scenes through SceneManager,
 * templates through Resources, or inline JSON through SceneLoader::LoadObjects, then inspect the
 * probes found in the world. Failures are read from a returned error, SceneManager::LastError or
 * the log. The fixture points the process at the test data folder; the one test that switches to
 * another folder has to switch back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
#include "engine/time/Time.h"

namespace td::engine {

enum class ProbeMode { Slow, Fast };

// A nested struct lists its own fields, so an error inside it carries the full path, such as
// 'wave.count'.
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
    // The defaults differ from the values the fixture scene sets (count 3, speed 2.5, label
    // "north", mode Fast), so a field the loader skipped is told apart from one it filled.
    int count = -1;
    float speed = 1;
    std::string label = "none";
    ProbeMode mode = ProbeMode::Slow;
    std::vector<Ref<Transform>> targets;
    ProbeWave wave;
    // Written in JSON as "@id". The id names an object, and the loader takes the LoadProbe on it;
    // an object without one is an error.
    Ref<LoadProbe> probe;
    // Written in JSON as {"prefab": name} and resolved to the shared template, not to a copy of
    // it.
    Ref<GameObject> shot;
    static void Fields(FieldList<LoadProbe>& f);
};

}  // namespace td::engine

// Names go in enumerator order, so "Slow" is 0 and "Fast" is 1. The namespace is closed around the
// macro and reopened after it, and the names stand ahead of the Fields body that adds the enum
// field.
TD_ENUM_NAMES(td::engine::ProbeMode, "Slow", "Fast");

namespace td::engine {

// The strings are the JSON keys. A key that is not added here is refused as an unknown field, so a
// new member needs a line of its own before data can set it.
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
// Makes the class known by name, which lets data ask for it with "type": "LoadProbe".
TD_REGISTER_COMPONENT(LoadProbe);

namespace {

class SceneLoadTest : public test::ProcessTest {
  protected:
    SceneLoadTest() : test::ProcessTest(TD_TEST_DATA_DIR) {}
};

TEST_F(SceneLoadTest, LoadsFieldsReferencesChildrenAndTemplates) {
    // An ASSERT, because the lines below dereference what the scene should have created.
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
    // The same pointer comes back, so the field and a direct load share one template.
    EXPECT_EQ(probe->shot.get(), Resources::Load("prefabs/Shot")) << "templates load once";
}

TEST_F(SceneLoadTest, InstantiatedTemplateReferencesPointIntoTheCopy) {
    GameObject* shot = Resources::Load("prefabs/Shot");
    ASSERT_NE(shot, nullptr);
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject* a = World::Instantiate(shot, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject* b = World::Instantiate(shot, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Transform* tipA = a->GetComponent<LoadProbe>()->targets[0].get();
    Transform* tipB = b->GetComponent<LoadProbe>()->targets[0].get();
    EXPECT_TRUE(tipA->IsChildOf(a->transform()));
    EXPECT_TRUE(tipB->IsChildOf(b->transform()));
    EXPECT_NE(tipA, shot->GetComponent<LoadProbe>()->targets[0].get());
    // Copy b stands at x = 5 and copy a at x = 1, so a reference that led into the wrong copy, or
    // back to the template, would show here.
    EXPECT_FLOAT_EQ(tipB->position().x, 5.0f);
    EXPECT_FALSE(a->IsTemplate());
}

TEST_F(SceneLoadTest, ComponentsOfATemplateCopyTuneTheCopysOwnComponents) {
    // The entry copies Shot and also lists components. LoadProbe is already on the copy, so its
    // two keys overwrite values there; Camera is not, so it is added.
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
    // Loading again returns the shared template, so a count of 7 here would mean the tuning had
    // been written into the original.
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
    // The 9 comes from Rack, since Shot itself leaves count at -1, while the label still comes
    // from Shot. Overrides therefore also apply to a copy nested in a template.
    EXPECT_EQ(slot->GetComponent<LoadProbe>()->count, 9);
    EXPECT_EQ(slot->GetComponent<LoadProbe>()->label, "shot");
    EXPECT_TRUE(slot->GetComponent<LoadProbe>()->targets[0]->IsChildOf(slot->transform()));

    GameObject* copy = World::Instantiate(rack, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    const LoadProbe* inner = copy->transform()->GetChild(0)->gameObject()->GetComponent<LoadProbe>();
    EXPECT_FALSE(inner->gameObject()->IsTemplate());
    // The reference has been remapped twice: from Shot into Rack's slot, then from Rack into this
    // copy.
    EXPECT_TRUE(inner->targets[0]->IsChildOf(copy->transform())) << "references follow into the copy";
    // The copy stands at the origin, so the 2 is the slot's own offset within the rack.
    EXPECT_FLOAT_EQ(inner->gameObject()->transform()->position().x, 2.0f);
}

TEST_F(SceneLoadTest, ATemplateThatCopiesItselfIsRefused) {
    // Loading must end with null and a logged reason instead of following the copy round without
    // end.
    EXPECT_EQ(Resources::Load("prefabs/Mirror"), nullptr);
    EXPECT_TRUE(Log::Contains("prefabs/Mirror.json copies itself"));
    // A template's root may not itself be a copy; copying is for children, as in Rack. The final
    // argument of true is what sets this load apart from the scene-style loads elsewhere, which
    // pass false.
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
    // Each entry pairs bad JSON with a piece of the message it must give. The numeric ones are
    // chosen so that a careless cast would pass unseen: cut to 32 bits, mode 4294967297 (2^32 + 1)
    // would become 1, a valid "Fast", and layer 4294967296 would become 0. 1e19 is too big for a
    // signed 64-bit integer and 1e20 for an unsigned one too, so the range has to be checked
    // before converting. 1e300 and -1e39 fit a double but not a float, whose limit is about
    // 3.4e38.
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
        // Names and ids of the wrong type are reported, not thrown.
        {R"({"objects":[{"id":5}]})",
         "object 'GameObject', field 'id': an id must be a string, found a number"},
        {R"({"objects":[{"name":5,"id":"a"}]})", "field 'name': a name must be a string, found a number"},
        {R"({"objects":[{"name":[],"children":[{"id":{}}]}]})", "field 'id': an id must be a string"},
        // Integers outside their type, however they are written, and floats beyond a float.
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":3000000000}]}]})",
         "field 'count': value 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":-3000000000}]}]})",
         "field 'count': value -3000000000 is out of range"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":3000000000.0}]}]})",
         "field 'count': value 3000000000.0 is out of range"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":1e20}]}]})",
         "field 'count': value 1e+20 is out of range"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":2.5}]}]})",
         "field 'count': expected a whole number, found 2.5"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","wave":{"count":1e19}}]}]})",
         "field 'wave.count': value 1e+19 is out of range"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","mode":4294967297}]}]})",
         "field 'mode': value 4294967297 is out of range"},
        {R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","speed":1e300}]}]})",
         "field 'speed': value 1e+300 is too large"},
        {R"({"objects":[{"name":"R","layer":4294967296}]})",
         "field 'layer': value 4294967296 is out of range"},
        {R"({"objects":[{"name":"R","scale":[1,-1e39,1]}]})", "field 'scale': value -1e+39 is too large"},
    };
    for (const BadCase& c : cases) {
        // Taken for each case, so the comparison after the load sees just what that load left.
        const std::size_t before = World::ObjectCount(true);
        auto result = SceneLoader::LoadObjects(nlohmann::json::parse(c.json), "case.json", false);
        EXPECT_FALSE(result.ok) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "message: " << result.error;
        // Destroys still pending are carried out first; otherwise objects from the failed load
        // could still be counted.
        World::ProcessDestroys();
        EXPECT_EQ(World::ObjectCount(true), before) << "a failed load leaves nothing behind: " << c.json;
    }
}

TEST_F(SceneLoadTest, BrokenOrUnknownSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(SceneManager::LoadScene("LoadFixture"));
    // A file that exists but fails to load must leave the current scene standing. The calls after
    // it cover a name with no file, a name with a path in it, and an index with no scene.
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
    // Held by Ref because the reload creates another object named Route. The Ref going false
    // proves the old one was destroyed, which a search by name could not show.
    Ref<GameObject> old(World::Find("Route"));
    GameObject* kept = World::CreateGameObject("Kept");
    World::DontDestroyOnLoad(kept);
    std::vector<std::string> loaded;
    // Added after the first load, so exactly one entry is expected, from the reload.
    SceneManager::AddSceneLoaded([&](const SceneInfo& info) { loaded.push_back(info.name); });
    // Index 0 is LoadFixture again, so the active scene is replaced by a fresh load of itself.
    ASSERT_TRUE(SceneManager::LoadScene(0));
    EXPECT_FALSE(old);
    EXPECT_NE(World::Find("Kept"), nullptr);
    EXPECT_NE(World::Find("Route"), nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"LoadFixture"});
}

// A level plays the same whatever ran before it: its game clock starts at zero, while what
// outlives the load (a kept object's wait, a delayed destroy) keeps the time it had left.
TEST_F(SceneLoadTest, EachSceneStartsItsGameClockAtZero) {
    struct Waiter : ComponentT<Waiter> {
        static void Fields(FieldList<Waiter>&) {}
        bool done = false;
        Routine Wait() {
            co_await WaitSeconds(1.0);
            done = true;
        }
    };
    GameObject* kept = World::CreateGameObject("Kept");
    World::DontDestroyOnLoad(kept);
    Waiter* waiter = kept->AddComponent<Waiter>();
    Ref<GameObject> doomed(World::CreateGameObject("Doomed"));
    // Without this the load itself would destroy the object, and the check on its delayed destroy
    // would prove nothing.
    World::DontDestroyOnLoad(doomed.get());
    // Moves the clock to 0.2 s before the waits begin. Their end then lies at 1.2 s on the old
    // clock, so one carried over unchanged would come 1.2 s after the reset instead of 0.4 s.
    Engine::Run(10, 0.02);
    waiter->StartRoutine(waiter->Wait());
    World::Destroy(doomed.get(), 1.0f);
    Engine::Run(30, 0.02);  // 0.6 s of the waits gone
    std::vector<std::string> steps;
    SceneManager::AddSceneLoading([&](const SceneInfo& next) { steps.push_back("loading " + next.name); });
    SceneManager::AddSceneLoaded([&](const SceneInfo& info) { steps.push_back("loaded " + info.name); });
    ASSERT_TRUE(SceneManager::LoadScene("LoadFixture"));
    EXPECT_EQ(steps, (std::vector<std::string>{"loading LoadFixture", "loaded LoadFixture"}));
    EXPECT_EQ(Time::timePrecise(), 0.0);
    EXPECT_EQ(Time::fixedTimePrecise(), 0.0);
    // 40 frames of 0.02 s have run, 0.8 s in all, and the margin allows for rounding.
    EXPECT_GT(Time::realtimePrecise(), 0.7) << "the real-time clock goes on";
    // 0.6 s before the load and 19 * 0.02 = 0.38 s after it make 0.98 s, just short of the second.
    Engine::Run(19, 0.02);
    EXPECT_FALSE(waiter->done);
    EXPECT_TRUE(doomed);
    // Two frames carry the total from 0.98 s to 1.02 s, clear of any rounding at exactly 1 s.
    Engine::Run(2, 0.02);  // 0.4 s after the load: the full second has passed
    EXPECT_TRUE(waiter->done);
    EXPECT_FALSE(doomed);
}

TEST_F(SceneLoadTest, LoadAskedDuringAFrameHappensAtItsEnd) {
    struct Loader : ComponentT<Loader> {
        static void Fields(FieldList<Loader>&) {}
        // Loading on the spot would destroy the object whose Update is still running, so the
        // request has to wait until the frame's updates are over.
        void Update() override { SceneManager::LoadScene("LoadFixture"); }
    };
    Ref<GameObject> caller(World::CreateGameObject("Caller"));
    caller->AddComponent<Loader>();
    Engine::Tick(0.02);
    // The caller was not marked to survive a load, so a false Ref shows that the change took place
    // within that single tick.
    EXPECT_FALSE(caller);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadFixture");
}

TEST_F(SceneLoadTest, IntegerFieldsTakeTheirWholeRange) {
    // The two ends of a 32-bit int. The upper one is written as 2147483647.0, which is accepted
    // because its value is whole, unlike 2.5 in the table of bad data.
    const auto result = SceneLoader::LoadObjects(
        nlohmann::json::parse(
            R"({"objects":[{"name":"R","components":[{"type":"LoadProbe","count":-2147483648,"wave":{"count":2147483647.0}}]}]})"),
        "case.json", false);
    ASSERT_TRUE(result.ok) << result.error;
    const LoadProbe* probe = result.roots.front()->GetComponent<LoadProbe>();
    EXPECT_EQ(probe->count, -2147483648);
    EXPECT_EQ(probe->wave.count, 2147483647);
}

// Names alone cannot leave the data folder; these files and links get past the name check and
// must be caught on the resolved path, without an exception escaping.
TEST_F(SceneLoadTest, SceneFilesAreCheckedOnTheirResolvedPath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "td-scenes-XXXXXX").string();
    // mkdtemp writes the unique name over the X's, so the string must be writable, and afterwards
    // it holds the real folder path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "data/scenes");
    auto write = [](const std::filesystem::path& file, const char* text) { std::ofstream(file) << text; };
    write(root / "outside.json", R"({"objects":[]})");
    write(root / "data/scenes/Inside.json", R"({"objects":[]})");
    // 1e400 is beyond a double, so the parser itself fails before any field is looked at. ReadJson
    // must turn that into an error text.
    write(root / "data/scenes/Huge.json", R"({"objects":[{"name":"R","layer":1e400}]})");
    std::filesystem::create_symlink(root / "outside.json", root / "data/scenes/Outside.json");
    // A relative link target is resolved from the link's own folder. Loop.json therefore points at
    // itself, and Alias.json at its neighbour Inside.json.
    std::filesystem::create_symlink("Loop.json", root / "data/scenes/Loop.json");
    std::filesystem::create_symlink("Inside.json", root / "data/scenes/Alias.json");
    std::filesystem::create_directory(root / "data/scenes/Folder.json");
    Resources::SetDataRoot(root / "data");

    struct Case {
        std::string scene;
        bool exists;
        const char* reason;  // part of the refusal
    };
    // The 251 letters plus ".json" make 256, one more than the 255 bytes common file systems allow
    // in a name, yet the refusal comes from the 128-character rule. The last name holds a raw
    // escape character, which the message must show as the visible text \x1b.
    const Case cases[] = {
        {"Inside", true, ""},
        {"Alias", true, ""},  // a link that stays inside is fine
        {"Outside", false, "leads outside the data folder"},
        {"Loop", false, "Too many levels of symbolic links"},
        {"Folder", false, "is not a regular file"},
        {std::string(251, 'L'), false, "at most 128 characters"},
        {"Missing", false, "(no data/scenes/Missing.json)"},
        {"Bad\x1b[0m", false, "unknown scene 'Bad\\x1b[0m'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.substr(0, 20));
        std::string why;
        EXPECT_EQ(SceneManager::SceneExists(c.scene, &why), c.exists);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        if (!c.exists) {
            // LoadScene must refuse whatever SceneExists denies, so the two cannot disagree about
            // a name.
            EXPECT_FALSE(SceneManager::LoadScene(c.scene));
        }
    }
    std::string error;
    EXPECT_FALSE(Resources::ReadJson("scenes/Huge", &error));
    EXPECT_NE(error.find("Huge.json: malformed JSON"), std::string::npos) << error;
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    // The root goes back to the test data before the temporary folder is deleted, so it does not
    // point at a folder that is gone.
    Resources::SetDataRoot(TD_TEST_DATA_DIR);
    std::filesystem::remove_all(root);
}

TEST_F(SceneLoadTest, ResourcePathsStayInsideTheDataFolder) {
    // Absolute paths, parent steps even in the middle, backslashes, drive letters, doubled slashes
    // and "." parts are refused from the text alone, without looking at the disk.
    for (const char* path :
         {"/etc/passwd", "../secret", "DB/../../x", "DB\\TowerDB", "C:/x", "", "DB//x", "./DB"})
        EXPECT_FALSE(Resources::IsSafePath(path)) << path;
    for (const char* path : {"DB/TowerDB", "prefabs/Shot", "scenes/Demo_Linear"})
        EXPECT_TRUE(Resources::IsSafePath(path)) << path;
    // Load applies the same rule, returning null and logging the refusal.
    EXPECT_EQ(Resources::Load("../CMakeLists"), nullptr);
    EXPECT_TRUE(Log::Contains("refused resource path"));
}

}  // namespace
}  // namespace td::engine
