/*
 * Checks that player progress written to the preference store comes back unchanged, and that
 * missing, damaged or half-written data is read as a defined fallback. Most tests fill the
 * managers' static caches or the store directly, call TDSave or start a component, and then read
 * the keys back. Level buttons and the erase dialog are driven through engine frames because they
 * act on the store as scene objects. Two tests fork a child process, so that only the file on disk
 * connects the writer with the reader; pointing Prefs at the store path again makes the parent
 * read that file.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "frontend/ProgressEraseDialog.h"
#include "perks/LevelCheck.h"
#include "perks/PerkFixture.h"
#include "perks/SettingsInitialiser.h"
#include "perks/TDSave.h"

namespace td::test {
namespace {

using engine::Prefs;

class SavedProgressTest : public PerkFixture {
  protected:
    // The parts of a button that a test inspects. The pointers refer to objects created in the
    // world and do not own them.
    struct Button {
        LevelCheck* check;
        engine::AudioSource* source;
        std::vector<engine::GameObject*> unlockedDecorations;
        engine::GameObject* lockedBackground;
    };
    // A level button of the level-select screen, started by one frame.
    Button MakeButton(const std::string& levelCode) {
        Button button;
        engine::GameObject* object = engine::World::CreateGameObject("LevelButton");
        // Held inactive until the level code, clips and decorations are in place, since LevelCheck
        // uses them when it starts.
        object->SetActive(false);
        button.source = object->AddComponent<engine::AudioSource>();
        button.check = object->AddComponent<LevelCheck>();
        button.check->LevelCode = levelCode;
        button.check->LockedAudio = lockedClip;
        button.check->UnLockedAudio = unlockedClip;
        auto decoration = [](const char* name) { return engine::World::CreateGameObject(name); };
        button.lockedBackground = decoration("Locked");
        button.check->LockedbackGroundGO = button.lockedBackground;
        engine::Ref<engine::GameObject>* slots[] = {&button.check->FrozenEffect, &button.check->ULBackground,
                                                    &button.check->LevelNoText, &button.check->Stars,
                                                    &button.check->Snow};
        // Every slot gets an object of its own, so a slot that LevelCheck forgets to switch is
        // noticed.
        for (auto* slot : slots) {
            engine::GameObject* shown = decoration("Unlocked");
            *slot = shown;
            button.unlockedDecorations.push_back(shown);
        }
        object->SetActive(true);
        engine::Engine::Tick(0.02);
        return button;
    }
    // The two looks exclude each other: locked shows the background and hides the five
    // decorations, unlocked does the reverse. The audio source must hold the matching clip as
    // well.
    void ExpectShowsLocked(const Button& button, bool locked) {
        EXPECT_EQ(button.check->IsLocked(), locked);
        EXPECT_EQ(button.lockedBackground->activeSelf(), locked);
        for (const engine::GameObject* shown : button.unlockedDecorations)
            EXPECT_EQ(shown->activeSelf(), !locked);
        EXPECT_EQ(button.source->clip, locked ? lockedClip : unlockedClip);
    }

    engine::AudioClipRef lockedClip = engine::AudioClip::Create("locked", 0.3f);
    engine::AudioClipRef unlockedClip = engine::AudioClip::Create("unlocked", 0.3f);
};

TEST_F(SavedProgressTest, SavingWritesEveryKeyAndLoadingReadsItBack) {
    // SaveGeneralProgress takes no arguments and collects its data from these statics, so they are
    // set first.
    GameControl::highestLevelID = 3;
    RscManager::cachedList = {250, -1};
    PerkManager::cachedRsc = 12;
    PerkManager::cachedPurchasedIDList = {4, 9};
    TDSave::SaveGeneralProgress();

    // The default -99 differs from every value saved here, including the real -1 entry, so a
    // missing key cannot pass as a stored one.
    EXPECT_EQ(Prefs::GetInt("Vorn_HighestLvlID", -99), 3);
    EXPECT_EQ(Prefs::GetInt("Vorn_RscCount", -99), 2);
    EXPECT_EQ(Prefs::GetInt("Vorn_Rsc_0", -99), 250);
    EXPECT_EQ(Prefs::GetInt("Vorn_Rsc_1", -99), -1);
    EXPECT_EQ(Prefs::GetInt("Vorn_PerkRsc", -99), 12);
    EXPECT_EQ(Prefs::GetInt("Vorn_PerkCount", -99), 2);
    EXPECT_EQ(Prefs::GetInt("Vorn_PerkID_0", -99), 4);
    EXPECT_EQ(Prefs::GetInt("Vorn_PerkID_1", -99), 9);

    EXPECT_EQ(TDSave::LoadRsc(), (Ints{250, -1}));
    EXPECT_EQ(TDSave::LoadPerk(), (Ints{4, 9}));
    EXPECT_EQ(TDSave::LoadPerkRsc(), 12);
    EXPECT_EQ(PerkManager::cachedRsc, 12) << "loading puts nothing into the managers";
}

TEST_F(SavedProgressTest, ASeventhOrEleventhEntryIsKeyedInPlainDecimal) {
    // Each ID equals its index, so the key ending in 10 must hold 10. Twelve entries take the
    // index past one digit, where padding would show.
    PerkManager::cachedPurchasedIDList = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    TDSave::SaveGeneralProgress();
    EXPECT_EQ(Prefs::GetInt("Vorn_PerkID_10", -99), 10);
    EXPECT_FALSE(Prefs::HasKey("Vorn_PerkID_010"));
    EXPECT_EQ(TDSave::LoadPerk().size(), 12u);
}

TEST_F(SavedProgressTest, AShorterSaveLeavesOldKeysThatLoadingIgnores) {
    // The second save sets the count to 1 and entry 0 to 7, while entries 1 and 2 keep their old 2
    // and 3. Loading stops at the count, so the leftovers never come back.
    RscManager::cachedList = {1, 2, 3};
    TDSave::SaveGeneralProgress();
    RscManager::cachedList = {7};
    TDSave::SaveGeneralProgress();
    EXPECT_EQ(Prefs::GetInt("Vorn_Rsc_2", -99), 3);
    EXPECT_EQ(TDSave::LoadRsc(), Ints{7});
}

TEST_F(SavedProgressTest, AFreshStoreLoadsEmptyProgressQuietly) {
    EXPECT_TRUE(TDSave::LoadRsc().empty());
    EXPECT_TRUE(TDSave::LoadPerk().empty());
    EXPECT_EQ(TDSave::LoadPerkRsc(), 0);
    // Missing keys are normal on a first run and must not be logged as damage.
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(SavedProgressTest, DamagedValuesAreReportedAndReadAsMissing) {
    // What to put into the store, and what loading must then return and report. Both loaders run
    // in every case, so damage to one value must leave the other at its fallback.
    struct Case {
        const char* what;
        std::function<void()> store;
        Ints rsc;
        int perkRsc;
        std::string message;  // empty: nothing reported
    };
    // A count that is text, negative or implausibly large gives an empty list. A bad or missing
    // entry becomes 0 and keeps its place, so later entries do not shift: count 3 with entries 5,
    // none, 6 loads as {5, 0, 6}. A missing entry is silent, an entry of the wrong type is
    // reported.
    const std::vector<Case> cases = {
        {"a count that is text",
         [] { Prefs::SetString("Vorn_RscCount", "two"); },
         {},
         0,
         "\"Vorn_RscCount\" holds no whole number"},
        {"a negative count", [] { Prefs::SetInt("Vorn_RscCount", -3); }, {}, 0, "\"Vorn_RscCount\" holds -3"},
        {"a count too large to be real",
         [] { Prefs::SetInt("Vorn_RscCount", 1000000000); },
         {},
         0,
         "\"Vorn_RscCount\" holds 1000000000"},
        {"an entry that is a fraction",
         [] {
             Prefs::SetInt("Vorn_RscCount", 2);
             Prefs::SetInt("Vorn_Rsc_0", 5);
             Prefs::SetFloat("Vorn_Rsc_1", 2.5f);
         },
         {5, 0},
         0,
         "\"Vorn_Rsc_1\" holds no whole number"},
        {"a missing entry",
         [] {
             Prefs::SetInt("Vorn_RscCount", 3);
             Prefs::SetInt("Vorn_Rsc_0", 5);
             Prefs::SetInt("Vorn_Rsc_2", 6);
         },
         {5, 0, 6},
         0,
         ""},
        {"perk currency that is text",
         [] { Prefs::SetString("Vorn_PerkRsc", "lots"); },
         {},
         0,
         "\"Vorn_PerkRsc\" holds no whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, keys and messages of the previous case would leak in; the missing-entry
        // case, for one, would find the fraction stored before it.
        Prefs::DeleteAll();
        engine::Log::Clear();
        c.store();
        EXPECT_EQ(TDSave::LoadRsc(), c.rsc);
        EXPECT_EQ(TDSave::LoadPerkRsc(), c.perkRsc);
        if (c.message.empty())
            EXPECT_TRUE(engine::Log::Entries().empty());
        else
            EXPECT_TRUE(engine::Log::Contains("PERKS: " + c.message)) << c.message;
    }
}

TEST_F(SavedProgressTest, AStoreFileThatIsNotJsonIsReportedAndReadsAsFresh) {
    {
        // The inner scope closes the stream, so the text is on disk before Prefs opens the file.
        std::ofstream file(StorePath());
        file << "{ \"Vorn_RscCount\": 2, \"Vorn_Rsc_0\": ";  // cut off mid-write by another program
    }
    Prefs::SetStorePath(StorePath());
    EXPECT_TRUE(TDSave::LoadRsc().empty());
    EXPECT_TRUE(engine::Log::Contains("PREFS"));
    // An unreadable store leaves no key behind, and a level without a key counts as locked.
    EXPECT_EQ(LevelCheck::ReadLevelLock("level_2"), "Locked");
}

// A first run of the program plays and wins a level, then saves; a second run reads it back.
TEST_F(SavedProgressTest, ProgressSurvivesARestartOfTheProgram) {
    // The child gets a copy of this process's memory, so its changes to the static caches do not
    // reach the parent. What the parent reads later can only have come through the store file.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        bool ok = engine::SceneManager::LoadScene("PerkLevel1");
        engine::Engine::Tick(0.02);
        // The steps below run even if the scene or the purchase failed; ok carries the failure
        // into the exit status.
        ok = ok && Buy(0);
        GameControl::EndGame();
        TDSave::SaveGeneralProgress();
        // Leaves at once, without returning into the test runner or running exit handlers copied
        // from the parent. The exit status is the child's only report.
        _exit(ok && GameControl::HasPlayerWon() ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child ensures that its save is finished before the store is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run could not play its level";

    EXPECT_FALSE(PerkManager::cached) << "this run has played nothing";
    Prefs::SetStorePath(StorePath());  // read the store from disk as a new run does
    EXPECT_EQ(TDSave::LoadPerk(), Ints{0});
    EXPECT_EQ(TDSave::LoadPerkRsc(), 9);
    EXPECT_EQ(TDSave::LoadRsc(), (Ints{100, -1}));
    EXPECT_EQ(Prefs::GetInt("Vorn_HighestLvlID", -99), 1);
    EXPECT_EQ(LevelCheck::ReadLevelLock("perk_level_2"), "UnLocked");
}

// Save number n: every value is n, and the lists' lengths change with n, so a file that mixed
// two saves, or whose count ran ahead of its entries, cannot pass for one whole save.
void SetProgress(int n) {
    // Save 6 has two resource entries and six perks, save 7 has three and none. The remainders 5
    // and 7 make the lengths vary independently.
    GameControl::highestLevelID = n;
    RscManager::cachedList.assign(static_cast<std::size_t>(1 + n % 5), n);
    PerkManager::cachedRsc = n;
    PerkManager::cachedPurchasedIDList.assign(static_cast<std::size_t>(n % 7), n);
}

// Which save the stored values are; -1 when they are not one whole save.
int WholeSaveIn(const nlohmann::json& stored) {
    // A missing or non-integer value gives -1, which no save contains, so it fails the comparisons
    // below.
    auto number = [&](const std::string& key) {
        const auto found = stored.find(key);
        return found != stored.end() && found->is_number_integer() ? found->get<int>() : -1;
    };
    // The highest level ID names the save, and every other value must agree with it.
    const int n = number(TDSave::kHighestLvlIDKey);
    if (n < 0 || number(TDSave::kPerkRscKey) != n || number(TDSave::kRscCountKey) != 1 + n % 5 ||
        number(TDSave::kPerkCountKey) != n % 7)
        return -1;
    // Only entries within the count are checked. Longer lists of earlier saves leave keys behind:
    // after save 4 with five resources, save 5 writes one, and the other four stay.
    for (int i = 0; i < 1 + n % 5; ++i)
        if (number(TDSave::kRscKeyPrefix + std::to_string(i)) != n) return -1;
    for (int i = 0; i < n % 7; ++i)
        if (number(TDSave::kPerkIDKeyPrefix + std::to_string(i)) != n) return -1;
    return n;
}

TEST_F(SavedProgressTest, ProgressKilledWhileSavingHoldsOneWholeSave) {
    // A first whole save by the parent gives each child a store to overwrite.
    SetProgress(1);
    TDSave::SaveGeneralProgress();
    int last = 1;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(::testing::Message() << "kill " << kill);
        // The child uses this pipe to tell the parent that its first save is complete.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(report[0]);
            // The child never leaves this loop normally: it saves rising numbers until it is
            // killed, or exits if it cannot report. It must not fall through into the parent's
            // part of the test.
            for (int n = last + 1;; ++n) {
                SetProgress(n);
                TDSave::SaveGeneralProgress();
                // Sent after the save has returned, so the number names a save that must already
                // be on disk when the parent reads it.
                if (n == last + 1 && ::write(report[1], &n, sizeof n) != sizeof n) ::_exit(1);
            }
        }
        ::close(report[1]);
        int first = 0;
        // Blocks until the first save is done. The parent has closed its own write end, so a child
        // that dies early ends the read with 0 bytes and fails the check instead of hanging. The
        // delay that follows is in microseconds and varies by round: 0, 397, 794, and in round 8
        // 3176 wraps to 176.
        ASSERT_EQ(::read(report[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        ::close(report[0]);
        ::usleep(static_cast<useconds_t>((kill * 397) % 3000));  // kills land across the saves
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that exited by itself was not interrupted while saving, so its round does not
        // count as a pass.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Reads the file directly, since the parent's Prefs did not see the child's writes. The
        // parser is told not to throw; broken text gives a value that is not an object.
        std::ifstream file(StorePath());
        const nlohmann::json stored = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(stored.is_object()) << "the file is whole JSON";
        const int n = WholeSaveIn(stored);
        // Fails both for a mixed file, which gives -1, and for an older save, which would mean
        // that a completed one was lost.
        ASSERT_GE(n, first) << stored.dump();
        // The next child starts above the number on disk, so what this round left cannot pass for
        // the next round's progress.
        last = n;
    }
    Prefs::SetStorePath(StorePath());
    EXPECT_EQ(TDSave::LoadPerk().size(), static_cast<std::size_t>(last % 7));
}

TEST_F(SavedProgressTest, AWinUnlocksTheNextLevelsButtonAndALossStoresNothing) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("PerkLevel1"));
    engine::Engine::Tick(0.02);
    // Takes all remaining lives at once, which loses the level. The loss comes before the win
    // because the key, once written, would hide a wrong unlock.
    GameControl::LostLife(GameControl::GetLife());
    EXPECT_FALSE(Prefs::HasKey("perk_level_2"));

    GameControl::RestartLevel();
    engine::Engine::Tick(0.02);
    GameControl::EndGame();
    EXPECT_EQ(Prefs::GetString("perk_level_2"), "UnLocked");

    // The button reads the key that the win has just written. Level 3 has none, so the win must
    // have unlocked one level only.
    Button next = MakeButton("perk_level_2");
    ExpectShowsLocked(next, false);
    Button later = MakeButton("perk_level_3");
    ExpectShowsLocked(later, true);
    EXPECT_EQ(later.check->getLevelLock(), "Locked");
}

TEST_F(SavedProgressTest, AnyStoredValueButLockedUnlocksALevel) {
    // A stored value, with the look, the lock text and the warning that a button must produce from
    // it.
    struct Case {
        const char* what;
        std::function<void()> store;
        bool locked;
        std::string levelLock;
        bool warned;
    };
    // Only a missing key or the exact text "Locked" locks the level; other text unlocks it and is
    // returned as it stands. A number also unlocks, but reads as "UnLocked" and is warned about.
    const std::vector<Case> cases = {
        {"no key", [] {}, true, "Locked", false},
        {"Locked", [] { Prefs::SetString("lvl", "Locked"); }, true, "Locked", false},
        {"UnLocked", [] { Prefs::SetString("lvl", "UnLocked"); }, false, "UnLocked", false},
        {"a value the game never writes", [] { Prefs::SetString("lvl", "yes please"); }, false, "yes please",
         false},
        {"a number", [] { Prefs::SetInt("lvl", 1); }, false, "UnLocked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        engine::Log::Clear();
        c.store();
        Button button = MakeButton("lvl");
        ExpectShowsLocked(button, c.locked);
        EXPECT_EQ(button.check->getLevelLock(), c.levelLock);
        EXPECT_EQ(engine::Log::Contains("level key \"lvl\" holds a number"), c.warned);
    }
}

TEST_F(SavedProgressTest, FirstStartDefaultsTurnSoundOnWithoutOverwriting) {
    // No frame runs before the checks: the defaults must be written as soon as the component is
    // added.
    engine::World::CreateGameObject("Settings")->AddComponent<SettingsInitialiser>();
    EXPECT_EQ(Prefs::GetInt("music_on", -1), 1);
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 1);

    Prefs::DeleteAll();
    // Only one of the two keys is stored, to show that each is handled separately: music stays 0
    // while the missing sound key becomes 1.
    Prefs::SetInt("music_on", 0);
    engine::World::CreateGameObject("Settings")->AddComponent<SettingsInitialiser>();
    EXPECT_EQ(Prefs::GetInt("music_on", -1), 0) << "the player's choice stays";
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 1);
}

// Releasing Delete on the level select asks first: only a confirmation erases, and then
// everything goes (on disk too) and the first-start defaults come back.
TEST_F(SavedProgressTest, ReleasingDeleteAsksAndOnlyAConfirmationWipesTheStore) {
    // Both switches are stored as 0, the opposite of the default, so the 1 at the end proves that
    // they were erased and set anew.
    Prefs::SetString("lvl", "UnLocked");
    Prefs::SetInt("music_on", 0);
    Prefs::SetInt("sound_on", 0);
    Prefs::SetInt("Vorn_PerkRsc", 4);
    Button button = MakeButton("lvl");
    ExpectShowsLocked(button, false);
    engine::GameObject* dialogObj = engine::World::CreateGameObject("EraseDialog");
    auto* dialog = engine::World::CreateGameObject("Eraser")->AddComponent<ProgressEraseDialog>();
    dialog->dialog = dialogObj;
    engine::Engine::Tick(0.02);
    ASSERT_FALSE(dialog->IsAsking());

    // Each call installs a new script whose frames count from 0 again, so the press can be
    // repeated. The key is held for two frames from frame 1; the four ticks cover frames 0 to 3
    // and so include the release.
    const auto releaseDelete = [] {
        // Frame 0 is the next frame: Delete goes down in frame 1 and comes up in frame 3.
        engine::Input::SetBackend(std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput().KeyPress(1, engine::KeyCode::Delete, 2)));
        for (int frame = 0; frame < 4; ++frame) engine::Engine::Tick(0.02);
    };
    releaseDelete();
    EXPECT_TRUE(dialog->IsAsking()) << "the question is up";
    for (const char* key : {"lvl", "music_on", "sound_on", "Vorn_PerkRsc"})
        EXPECT_TRUE(Prefs::HasKey(key)) << key << ": nothing erased before the answer";
    dialog->Cancel();
    EXPECT_FALSE(dialog->IsAsking());
    EXPECT_TRUE(Prefs::HasKey("lvl")) << "No erases nothing";
    // Cancel has closed the question, so Confirm must check that one is open before it erases.
    dialog->Confirm();
    EXPECT_TRUE(Prefs::HasKey("lvl")) << "a Yes with no question up erases nothing";

    releaseDelete();
    ASSERT_TRUE(dialog->IsAsking());
    dialog->Confirm();
    // The switches are gone as well; defaults return only when SettingsInitialiser runs again.
    for (const char* key : {"lvl", "music_on", "sound_on", "Vorn_PerkRsc"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;

    // Drops the values in memory and reads the file, as the checks above would also pass if only
    // memory had been cleared.
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("lvl")) << "wiped on disk too";
    // A new button is needed to see the wipe, because it takes its look from the store when it
    // starts.
    Button again = MakeButton("lvl");
    ExpectShowsLocked(again, true);
    engine::World::CreateGameObject("Settings")->AddComponent<SettingsInitialiser>();
    EXPECT_EQ(Prefs::GetInt("music_on", -1), 1);
    EXPECT_EQ(Prefs::GetInt("sound_on", -1), 1);
}

}  // namespace
}  // namespace td::test
