#include "bots/LevelRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "bots/Bot.h"
#include "bots/CreepTally.h"
#include "bots/MemoryPrefsBackend.h"
#include "bots/ScriptBot.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/RscManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "navigation/Path.h"
#include "run/RunSession.h"
#include "run/StateHash.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td {
namespace {

// Caps only the texts kept in the result; runWarnings still counts every line.
constexpr std::size_t kWarningSamples = 10;

// Without a spawn manager the count is 0, so a wave goal is never met there.
int CountClearedWaves() {
    const SpawnManager* sm = SpawnManager::instance.get();
    if (!sm) return 0;
    return static_cast<int>(
        std::count_if(sm->waveList.begin(), sm->waveList.end(), [](const Wave& w) { return w.cleared; }));
}

// With no starting path this is infinity, and Run passes it on unchanged.
float ShortestRoute() {
    float best = std::numeric_limits<float>::infinity();
    for (Path* start : Path::GetAllStartingPath()) best = std::min(best, start->GetDistanceToEnd(false));
    return best;
}

// Installs an in-memory store for the run and puts the previous file store back afterwards.
class ScopedMemoryPrefs {
  public:
    // The path has to be read before the backend is replaced, and the initializer list runs ahead
    // of the body.
    ScopedMemoryPrefs() : previous_(engine::Prefs::StorePath()) {
        engine::Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>());
    }
    ~ScopedMemoryPrefs() { engine::Prefs::SetStorePath(previous_); }

  private:
    std::filesystem::path previous_;
};

// Collects the warnings and errors logged while a scope runs (instead of standard error).
class LogCapture {
  public:
    LogCapture() {
        engine::Log::SetSink([this](engine::Log::Level level, std::string_view text) {
            if (level == engine::Log::Level::Info) return;
            if (level == engine::Log::Level::Error) errors.emplace_back(text);
            lines.emplace_back(std::string(engine::Log::LevelName(level)) + ": " + std::string(text));
        });
    }
    ~LogCapture() { engine::Log::SetSink(nullptr); }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

}  // namespace

// The interface: every scene root holding a canvas (the HUD, the menu screens) or an event
// system. Game logic never calls the interface, so the game plays on without it.
void LevelRunner::SwitchOffInterface() {
    std::vector<engine::GameObject*> roots;
    auto addRootOf = [&roots](engine::Component* c) {
        engine::Transform* t = c->transform();
        while (t->parent()) t = t->parent();
        if (std::find(roots.begin(), roots.end(), t->gameObject()) == roots.end())
            roots.push_back(t->gameObject());
    };
    for (engine::Canvas* canvas : engine::World::FindObjectsOfType<engine::Canvas>()) addRootOf(canvas);
    for (engine::EventSystem* events : engine::World::FindObjectsOfType<engine::EventSystem>())
        addRootOf(events);
    for (engine::GameObject* o : roots) o->SetActive(false);
}

namespace {

// The player of a run: the script when one is given, else the named bot; a replay that does not
// play on has none. False, with `error` saying why, when the one asked for cannot be made.
bool MakePlayer(const LevelRunner::Options& options, std::unique_ptr<Bot>& bot, ScriptBot*& script,
                std::string& error) {
    if (!options.script.empty()) {
        std::unique_ptr<ScriptBot> loaded = ScriptBot::FromFile(options.script, error);
        if (!loaded) return false;
        script = loaded.get();
        bot = std::move(loaded);
    } else if (!options.replay || options.bot != "none") {
        bot = Bot::Create(options.bot);
        if (!bot) {
            error = "unknown bot '" + options.bot + "'";
            return false;
        }
    }
    return true;
}

// The figures of the game as it stands once the run is over.
void ReadEndFigures(LevelRunner::Result& result, const CreepTally& tally, const RunSession& session) {
    result.simulatedSeconds = engine::Time::timePrecise();
    result.frames = engine::Time::frameCount();
    result.objects = engine::World::ObjectCount();
    result.life = GameControl::GetLife();
    if (RscManager::instance) {
        result.resources = RscManager::GetResourceList();
        for (int i = 0; i < static_cast<int>(result.resources.size()); ++i)
            result.resourceNames.push_back(RscManager::GetRscName(i));
    }
    if (const SpawnManager* sm = SpawnManager::instance.get()) {
        result.wavesTotal = static_cast<int>(sm->waveList.size());
        result.creepsSpawned = sm->totalCreepCount;
    }
    result.wavesCleared = CountClearedWaves();
    result.creepsKilled = tally.killed;
    result.creepsReached = tally.reached;
    result.routeLengthEnd = ShortestRoute();
    const RunSession::Tally& done = session.tally();
    result.towersBuilt = done.towersBuilt;
    result.towersUpgraded = done.towersUpgraded;
    result.wavesCalled = done.wavesCalled;
    result.abilitiesUsed = done.abilitiesUsed;
    result.perksBought = done.perksBought;
}

}  // namespace

const char* LevelRunner::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Survived:
            return "survived";
        case Outcome::TimeUp:
            return "time up";
        case Outcome::NotLoaded:
            return "not loaded";
    }
    return "?";
}

LevelRunner::Result LevelRunner::Run(const Options& options) {
    Result result;
    std::unique_ptr<Bot> bot;
    ScriptBot* script = nullptr;
    if (!MakePlayer(options, bot, script, result.error)) return result;
    const RunRecord* replay = options.replay ? &*options.replay : nullptr;
    // A replay that stops with its record stops as its run did; one that plays on stops as told.
    const bool ownStop = replay && replay->stop && !bot;
    const int waveGoal = ownStop ? replay->stop->waves : options.waves;
    const double maxSeconds = ownStop ? replay->stop->seconds : options.maxSeconds;

    ResetProcessState();
    std::optional<ScopedMemoryPrefs> prefs;
    if (!options.autosave) prefs.emplace();
    RunSession::Options sessionOptions;
    sessionOptions.player = replay ? replay->player : std::string(bot->Name());
    sessionOptions.seed = options.seed;
    sessionOptions.autosave = options.autosave;
    sessionOptions.autosaveSeconds = options.autosaveSeconds;
    RunSession session(sessionOptions);
    result.player = sessionOptions.player;
    result.seed = replay ? replay->seed : options.seed;
    engine::Random::Seed(result.seed);

    LogCapture log;
    std::string error;
    if (replay ? !session.Replay(*replay, &error) : !engine::SceneManager::LoadScene(options.scene)) {
        result.error = replay ? error : engine::SceneManager::LastError();
        return result;
    }
    // The first frame wakes and starts every component; what it logs belongs to the load.
    engine::Engine::Tick(session.NextRecordedFrame().value_or(options.frameSeconds));
    result.loadWarnings = log.lines;
    // A data file that failed to load (a truncated database) would leave the level without its
    // towers or creeps, and its outcome would mean nothing.
    if (!log.errors.empty()) {
        for (const std::string& line : log.errors) result.error += (result.error.empty() ? "" : "\n") + line;
        return result;
    }
    const std::size_t loadLines = log.lines.size();
    if (!options.keepInterface) SwitchOffInterface();

    result.hasLevel = GameControl::instance && SpawnManager::instance;
    result.endless = SpawnManager::IsEndlessMode();
    result.routeLengthStart = ShortestRoute();

    Bot::SetTrace(options.trace);
    CreepTally tally;
    tally.Observe();
    bool botStarted = false;
    double nextThink = 0;
    auto startBot = [&] {
        botStarted = true;
        if (script) script->SkipBefore(session.FramesPlayed());
        if (bot) bot->Begin();
        nextThink = engine::Time::timePrecise();
    };
    if (!replay) startBot();
    int wavesSeen = 0;
    if (options.progress) options.progress(0);

    const double limit = !result.hasLevel && options.sceneSeconds > 0
                             ? std::min(maxSeconds, options.sceneSeconds)
                             : maxSeconds;
    result.outcome = Outcome::TimeUp;
    const auto wallStart = std::chrono::steady_clock::now();
    while (engine::Time::timePrecise() < limit) {
        if (GameControl::IsGameOver()) {
            result.outcome = GameControl::HasPlayerWon() ? Outcome::Won : Outcome::Lost;
            break;
        }
        const int cleared = waveGoal > 0 || options.progress ? CountClearedWaves() : 0;
        if (options.progress && cleared > wavesSeen) options.progress(wavesSeen = cleared);
        if (waveGoal > 0 && cleared >= waveGoal) {
            result.outcome = Outcome::Survived;
            break;
        }
        std::optional<double> frame = session.NextRecordedFrame();
        if (!frame) {
            session.HandOver();
            // A replay without a player to go on with stops where its record does.
            if (!bot) break;
            if (!botStarted) startBot();
            if (bot->ThinksEveryFrame()) {
                bot->Think();
            } else if (engine::Time::timePrecise() >= nextThink) {
                bot->Think();
                nextThink += bot->ThinkInterval();
            }
        }
        engine::Engine::Tick(frame.value_or(options.frameSeconds));
        tally.Observe();
        if (options.trace)
            for (Unit* creep : tally.justReached)
                std::fprintf(stderr, "[%7.2f] leak      %s of wave %d, life %d\n",
                             engine::Time::timePrecise(), creep->unitName.c_str(),
                             creep->GetCreep() ? creep->GetCreep()->waveIdx + 1 : 0, GameControl::GetLife());
    }
    Bot::SetTrace(false);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (result.outcome == Outcome::TimeUp && GameControl::IsGameOver())
        result.outcome = GameControl::HasPlayerWon() ? Outcome::Won : Outcome::Lost;
    session.HandOver();
    session.EndRun();

    result.runWarnings = static_cast<int>(log.lines.size() - loadLines);
    for (std::size_t i = loadLines; i < log.lines.size() && result.runWarningSamples.size() < kWarningSamples;
         ++i)
        result.runWarningSamples.push_back(log.lines[i]);
    ReadEndFigures(result, tally, session);
    result.record = session.record();
    if (!ownStop) result.record.stop = RunRecord::Stop{waveGoal, maxSeconds};
    if (replay) {
        result.checkpointsMatched = session.checkpointsMatched();
        result.checkpointsTotal = static_cast<int>(replay->checkpoints.size());
        result.divergence = session.divergence();
    }
    if (script) result.scriptRefused = script->refused();
    result.endState = GameStateHash();

    // The level stays loaded for callers that look further; the next run resets everything.
    return result;
}

}  // namespace td
