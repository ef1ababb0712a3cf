/*
 * Records a level as it is played, or feeds such a record back to the engine as a replay. A scene
 * load arms the session, and the next frame begin starts the recording or the replay. The code
 * relies on FrameBegin, FrameStart and BeforeUpdate running in that order within a frame:
 * FrameStart advances the frame numbers by which the other two find the commands that are due.
 * Frame decides how many ticks a display frame gets and how long they are. A replay that has
 * caught up turns into a recording that continues the same record.
 */
#include "run/RunSession.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "run/DataHash.h"
#include "run/StateHash.h"

namespace td {
namespace {

using Kind = Command::Kind;

// Wall time a catch-up spends between two pictures of its progress (each costs a layout).
constexpr double kCatchUpBudgetSeconds = 0.1;
// Most recorded frames a viewer plays in one display frame.
constexpr int kMostWatchedFrames = 200;
// Rounding in the viewer's clock: three frames of 0.02 s are owed after 0.06 s.
constexpr double kTimeSlack = 1e-9;

// The counter makes two calls within one clock tick give different seeds. The unsigned arithmetic
// may wrap, which is well defined.
std::uint64_t SeedFromClock() {
    static std::uint64_t runs = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) * 6364136223846793005ull + ++runs;
}

// Rounded because the quotient of two doubles may fall just short of a whole number: 499.9999 has
// to count as step 500.
std::int64_t StepsSoFar() {
    return std::llround(engine::Time::fixedTimePrecise() / engine::Time::fixedDeltaTimePrecise());
}

}  // namespace

RunSession::RunSession(Options options) : options_(std::move(options)) {
    current_ = this;
    Player::SetObserver(this);
    hooks_[0] = engine::Engine::AddFrameBeginHook([this] { FrameBegin(); });
    hooks_[1] = engine::Engine::AddFrameStartHook([this] { FrameStart(); });
    hooks_[2] = engine::Engine::AddBeforeUpdateHook([this] { BeforeUpdate(); });
    sceneToken_ = engine::SceneManager::AddSceneLoaded(
        [this](const engine::SceneInfo& loaded) { OnSceneLoaded(loaded.name); });
    loadingToken_ = engine::SceneManager::AddSceneLoading(
        [this](const engine::SceneInfo& next) { OnSceneLoading(next.name); });
}

RunSession::~RunSession() {
    for (int token : hooks_) engine::Engine::RemoveHook(token);
    engine::SceneManager::RemoveSceneLoaded(sceneToken_);
    engine::SceneManager::RemoveSceneLoaded(loadingToken_);
    if (current_ == this) current_ = nullptr;
    Player::SetObserver(nullptr);
    Player::SetLocked(false);
    Player::SetHeld(false);
    engine::Engine::SetRendering(true);
    // A catch-up has muted the listener, so ending in the middle of one must give the volume back.
    if (mode_ == Mode::CatchingUp) engine::AudioListener::SetVolume(mutedVolume_);
}

void RunSession::OnSceneLoading(const std::string& scene) {
    // Leaving a replay: the levels to come take the player's own progress, not the replay's.
    const bool watchesAgain = pending_ && replayMode_ == Mode::Watching && pending_->scene == scene;
    // When the same level is watched again, Start has already put the record's progress into the
    // caches, and restoring the player's here would overwrite it. The snapshot is then kept until
    // the viewer really leaves.
    if (beforeWatching_ && !watchesAgain) {
        beforeWatching_->Put();
        beforeWatching_.reset();
    }
}

void RunSession::OnSceneLoaded(const std::string& scene) {
    Player::ResetState();
    // Runs while mode_ and record_ still belong to the old run, because EndRecording looks at the
    // mode to restore the volume of an interrupted catch-up.
    if (mode_ == Mode::Recording || mode_ == Mode::CatchingUp) EndRecording(false);
    if (mode_ == Mode::Watching || mode_ == Mode::CatchingUp) Player::SetLocked(false);
    engine::Engine::SetRendering(true);
    armed_ = armedReplay_ = false;
    if (mode_ != Mode::Ended) mode_ = Mode::Idle;
    // A pending record counts only if its own scene was loaded, and it is dropped below either
    // way, so it cannot arm a later load. The cursors are set here already because Frame asks for
    // the first length before BeginReplay has run.
    if (pending_ && pending_->scene == scene) {
        record_ = std::move(*pending_);
        armed_ = armedReplay_ = true;
        replayFrames_ = record_.FrameCount();
        nextFrame_ = 0;
        frameRun_ = 0;
        frameInRun_ = 0;
    } else if (GameControl::instance) {
        armed_ = true;
    }
    pending_.reset();
    Player::SetHeld(armed_);
}

void RunSession::BeginRecording() {
    RunRecord fresh;
    fresh.scene = engine::SceneManager::GetActiveScene().name;
    fresh.seed = options_.seed.value_or(SeedFromClock());
    fresh.dataHash = GameDataHash(fresh.scene);
    fresh.player = options_.player;
    fresh.timeScale = engine::Time::timeScalePrecise();
    fresh.fixedStep = engine::Time::fixedDeltaTimePrecise();
    fresh.maxFrame = engine::Time::maximumDeltaTimePrecise();
    fresh.carried = CarriedProgress::Take();
    record_ = std::move(fresh);
    engine::Random::Seed(record_.seed);

    mode_ = Mode::Recording;
    nextFrame_ = 0;
    currentFrame_ = -1;
    nextCheckpointStep_ = 0;
    tally_ = {};
    checkpointsMatched_ = 0;
    divergence_.reset();
    lastSave_ = engine::Time::realtimePrecise();
    Player::SetHeld(false);
    // Does the commands given while the level was held. The mode and counters must be set before
    // this, as OnCommand ignores commands outside Recording and stores these under nextFrame_,
    // which is frame 0.
    Player::ApplyDeferred();
}

// Unlike BeginRecording, this clears the waiting commands through ResetState and does not apply
// them: they are not in the record and would change the replayed game. The lock then refuses the
// player's new ones.
void RunSession::BeginReplay() {
    engine::Random::Seed(record_.seed);
    engine::Time::SetTimeScale(record_.timeScale);
    engine::Time::SetFixedDeltaTime(record_.fixedStep);
    engine::Time::SetMaximumDeltaTime(record_.maxFrame);
    Player::ResetState();
    Player::SetHeld(false);
    Player::SetLocked(true);

    mode_ = replayMode_;
    replayFrames_ = record_.FrameCount();
    nextFrame_ = 0;
    currentFrame_ = -1;
    nextCommand_ = 0;
    nextCheckpoint_ = 0;
    nextCheckpointStep_ = 0;
    frameRun_ = 0;
    frameInRun_ = 0;
    watchClock_ = 0;
    watchPaused_ = false;
    tally_ = {};
    checkpointsMatched_ = 0;
    divergence_.reset();
    if (mode_ == Mode::CatchingUp) {
        // The catch-up plays minutes in a moment: not a sound of it.
        mutedVolume_ = engine::AudioListener::volume();
        engine::AudioListener::SetVolume(0.0f);
    }
}

void RunSession::FrameBegin() {
    if (armed_) {
        armed_ = false;
        if (armedReplay_) {
            armedReplay_ = false;
            BeginReplay();
        } else {
            BeginRecording();
        }
    }
    switch (mode_) {
        case Mode::Recording:
            // A game over is noticed as the next frame begins, so the frame that ended the game is
            // in the record and later ones are not: FrameStart does nothing once the mode is
            // Ended.
            if (GameControl::IsGameOver()) {
                EndRecording(true);
                break;
            }
            Player::ApplyDeferred();
            if (options_.autosave && engine::Time::realtimePrecise() - lastSave_ >= options_.autosaveSeconds)
                SaveNow();
            break;
        case Mode::CatchingUp:
            // Frame hands over by itself after the last recorded tick. This path serves a record
            // without frames, whose first tick is a live one.
            if (nextFrame_ >= replayFrames_) {
                HandOver();
                Player::ApplyDeferred();
                break;
            }
            ApplyRecorded(CommandMoment::BeforeFrame, nextFrame_);
            break;
        case Mode::Watching:
            ApplyRecorded(CommandMoment::BeforeFrame, nextFrame_);
            break;
        default:
            break;
    }
}

void RunSession::HandOver() {
    if (mode_ != Mode::CatchingUp || nextFrame_ < replayFrames_) return;
    // Commands given after the last recorded frame carry the frame count as their number. They are
    // applied while the mode is still CatchingUp, since in Recording OnCommand would store them a
    // second time.
    ApplyRecorded(CommandMoment::BeforeFrame, nextFrame_);
    mode_ = Mode::Recording;
    Player::SetLocked(false);
    engine::AudioListener::SetVolume(mutedVolume_);
    lastSave_ = engine::Time::realtimePrecise();
    onCaughtUp.Raise();
    // The lock is off and the mode is Recording by now, so this pause is taken as a new command of
    // the run. A record that ended paused gets no second one, which would need two resumes.
    if (pauseAtEnd_ && !Player::IsPaused()) Player::Pause();
}

void RunSession::FrameStart() {
    if (mode_ != Mode::Recording && mode_ != Mode::CatchingUp && mode_ != Mode::Watching) return;
    currentFrame_ = nextFrame_++;
    if (mode_ == Mode::Recording) {
        record_.AddFrame(engine::Time::unscaledDeltaTimePrecise());
    } else {
        ++frameInRun_;
        // Moves the cursor on once all frames of a run have started: with runs of 2 and 3 frames,
        // frameRun_ becomes 1 in the second frame.
        if (frameRun_ < record_.frames.size() && frameInRun_ >= record_.frames[frameRun_].count) {
            ++frameRun_;
            frameInRun_ = 0;
        }
    }
    const std::int64_t steps = StepsSoFar();
    if (steps < nextCheckpointStep_) return;
    // The next multiple of 500 above the current step: 1003 gives 1500. A frame may run several
    // steps and pass a multiple, so a checkpoint lies at or after it. A replay follows the same
    // rule, which lets it compare by position in the list.
    nextCheckpointStep_ = (steps / RunRecord::kCheckpointSteps + 1) * RunRecord::kCheckpointSteps;
    const RunRecord::Checkpoint here{steps, currentFrame_, GameStateHash()};
    if (mode_ == Mode::Recording) {
        record_.checkpoints.push_back(here);
        return;
    }
    if (nextCheckpoint_ >= record_.checkpoints.size()) return;
    const RunRecord::Checkpoint& expected = record_.checkpoints[nextCheckpoint_++];
    // Step and frame are compared along with the hash. Only the first mismatch is kept and logged.
    if (expected == here) {
        ++checkpointsMatched_;
    } else if (!divergence_) {
        divergence_ = expected;
        engine::Log::Warning("RUN: the replay of " + record_.scene +
                             " no longer matches its record at step " + std::to_string(expected.step) +
                             " (frame " + std::to_string(expected.frame) + ")");
    }
}

void RunSession::BeforeUpdate() {
    if (mode_ == Mode::CatchingUp || mode_ == Mode::Watching)
        ApplyRecorded(CommandMoment::Input, currentFrame_);
}

void RunSession::ApplyRecorded(CommandMoment moment, std::int64_t frame) {
    while (nextCommand_ < record_.commands.size()) {
        const RunRecord::Entry& e = record_.commands[nextCommand_];
        if (e.frame != frame || e.moment != moment) return;
        ++nextCommand_;
        // Replayed commands are counted here because OnCommand returns early outside Recording, so
        // a resumed run keeps its full tally.
        Count(e.command, Player::Apply(e.command));
    }
}

void RunSession::OnCommand(const Command& command, CommandMoment moment, const Player::Result& result) {
    if (mode_ != Mode::Recording) return;
    // While frame 7 runs, currentFrame_ is 7 and nextFrame_ is 8: a click in its input handling is
    // stored as frame 7 "i", and a bot's command after it as frame 8 "b". ApplyRecorded is called
    // with the same numbers.
    record_.commands.push_back(
        {moment == CommandMoment::Input ? currentFrame_ : nextFrame_, moment, command});
    Count(command, result);
    // Comes after the command is stored, so the saved text includes the pause.
    if (command.kind == Kind::Pause) SaveNow();
}

void RunSession::Count(const Command& command, const Player::Result& result) {
    switch (command.kind) {
        case Kind::Build:
        case Kind::BuildAt:
            tally_.towersBuilt += result.done;
            break;
        case Kind::Upgrade:
            tally_.towersUpgraded += result.done;
            break;
        case Kind::Spawn:
            ++tally_.wavesCalled;
            break;
        case Kind::Ability:
            tally_.abilitiesUsed += result.done;
            break;
        case Kind::Perk:
            tally_.perksBought += result.done;
            break;
        default:
            break;
    }
}

// With autosave on, the saved text is deleted whether the run finished or was left, so LoadSaved
// does not find it again. Passing false leaves the record's finished flag as it was.
void RunSession::EndRecording(bool finished) {
    if (finished) record_.finished = true;
    if (options_.autosave) ClearSaved();
    if (mode_ == Mode::CatchingUp) engine::AudioListener::SetVolume(mutedVolume_);
    mode_ = Mode::Ended;
}

// Ends the record at once, without waiting for the next FrameBegin to notice the game over.
void RunSession::EndRun() {
    if (mode_ == Mode::Recording && GameControl::IsGameOver()) EndRecording(true);
}

int RunSession::Frame(double realSeconds, const std::function<void(double)>& tick) {
    // An armed replay sets mode_ only during its first tick, so until then the mode comes from
    // replayMode_.
    const Mode mode = armedReplay_ ? replayMode_ : mode_;
    int ticked = 0;
    if (mode == Mode::CatchingUp && NextRecordedFrame()) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(kCatchUpBudgetSeconds));
        engine::Engine::SetRendering(false);
        // NextRecordedFrame only looks; the tick moves the cursor through FrameStart. The deadline
        // is tested after the tick, so each call plays at least one frame however slow it is.
        while (const std::optional<double> seconds = NextRecordedFrame()) {
            tick(*seconds);
            ++ticked;
            if (std::chrono::steady_clock::now() >= deadline) break;
        }
        engine::Engine::SetRendering(true);
        HandOver();
        engine::Canvas::ForceUpdateCanvases();
        engine::Engine::Render();
        return ticked;
    }
    if (mode == Mode::Watching && !NextRecordedFrame() && !armedReplay_) {
        // The replay is over: the picture stays, frozen, and the interface goes on (its buttons,
        // the camera). Nothing after this point belongs to the record.
        if (engine::Time::timeScale() != 0.0f) engine::Time::SetTimeScale(0.0f);
    } else if (mode == Mode::Watching) {
        if (!watchPaused_) {
            // Real time is paid out in recorded frames: at speed 3, 0.0167 s gives 0.0501 s,
            // enough for three frames of 0.0167 s.
            watchClock_ += realSeconds * watchSpeed_;
            for (std::optional<double> seconds = NextRecordedFrame();
                 seconds && watchClock_ >= *seconds - kTimeSlack && ticked < kMostWatchedFrames;
                 seconds = NextRecordedFrame()) {
                watchClock_ -= *seconds;
                tick(*seconds);
                ++ticked;
                if (mode_ != Mode::Watching) break;  // the viewer left for another scene
            }
            // At the cap the remaining debt is dropped; kept, it could grow with every display
            // frame that cannot keep up.
            if (!NextRecordedFrame() || ticked == kMostWatchedFrames) watchClock_ = 0;
        }
        if (watchPaused_ && idleInput_) idleInput_();
        if (ticked == 0) engine::Engine::Render();
        return ticked;
    }
    // Live: whole tenths of a millisecond, the rest carried to the next frame (a stall is dropped).
    carry_ += realSeconds;
    // At 60 frames a second the lengths go 0.0167, 0.0166, 0.0167, and the carry is back near zero
    // after 0.05 s. A stall of 2 s ticks 0.4095 s and leaves 1.5905 s, which is over the 0.1 limit
    // and is dropped.
    const double seconds = RunRecord::QuantizeFrame(carry_);
    carry_ -= seconds;
    if (std::fabs(carry_) > 0.1) carry_ = 0;
    tick(seconds);
    return 1;
}

std::optional<double> RunSession::NextRecordedFrame() const {
    const bool replaying = armedReplay_ || mode_ == Mode::CatchingUp || mode_ == Mode::Watching;
    if (!replaying || frameRun_ >= record_.frames.size()) return std::nullopt;
    if (!armedReplay_ && nextFrame_ >= replayFrames_) return std::nullopt;
    return record_.frames[frameRun_].seconds;
}

double RunSession::Progress() const {
    if (armedReplay_) return 0;
    if (mode_ != Mode::CatchingUp && mode_ != Mode::Watching) return 1;
    // An empty record counts as done, which also avoids a division by zero.
    return replayFrames_ > 0 ? static_cast<double>(nextFrame_) / static_cast<double>(replayFrames_) : 1;
}

void RunSession::SetWatchSpeed(int speed) {
    watchSpeed_ = std::max(1, speed);
}

bool RunSession::Start(const RunRecord& record, Mode mode, bool pauseAtEnd, std::string* error) {
    const std::string why = CheckPlayable(record);
    if (!why.empty()) {
        if (error) *error = why;
        return false;
    }
    // Must be set before LoadScene, since both scene callbacks read it. The check above comes
    // first, so a refused record changes nothing.
    pending_ = record;
    replayMode_ = mode;
    pauseAtEnd_ = pauseAtEnd;
    // Watching is no play of the player's: what carries over to the next level stays theirs.
    if (mode == Mode::Watching && !beforeWatching_) beforeWatching_ = CarriedProgress::Take();
    // What the level's managers take when they are created: they are created by the load.
    record.carried.Put();
    engine::Time::SetTimeScale(record.timeScale);
    engine::Time::SetFixedDeltaTime(record.fixedStep);
    engine::Time::SetMaximumDeltaTime(record.maxFrame);
    if (!engine::SceneManager::LoadScene(record.scene)) {
        // A failed load must not leave a record behind that would arm a later load of the same
        // level.
        pending_.reset();
        if (error) *error = engine::SceneManager::LastError();
        return false;
    }
    return true;
}

bool RunSession::Resume(const RunRecord& record, std::string* error) {
    return Start(record, Mode::CatchingUp, true, error);
}

bool RunSession::Watch(const RunRecord& record, std::string* error) {
    watchSpeed_ = 1;
    return Start(record, Mode::Watching, false, error);
}

// Plays to the end like Resume, but goes on recording without a pause.
bool RunSession::Replay(const RunRecord& record, std::string* error) {
    return Start(record, Mode::CatchingUp, false, error);
}

void RunSession::SaveNow() {
    if (mode_ != Mode::Recording || !options_.autosave) return;
    engine::Prefs::SetString(kSaveKey, record_.ToText());
    lastSave_ = engine::Time::realtimePrecise();
}

// There are three outcomes: a record, an error, or neither when nothing has been saved.
ParsedRecord RunSession::LoadSaved() {
    if (!engine::Prefs::HasKey(kSaveKey)) return {};
    ParsedRecord parsed = RunRecord::FromText(engine::Prefs::GetString(kSaveKey));
    if (!parsed.record) return parsed;
    std::string why = CheckPlayable(*parsed.record);
    if (why.empty() && parsed.record->finished) why = "the saved run has already ended";
    if (!why.empty()) {
        parsed.record.reset();
        parsed.error = std::move(why);
    }
    return parsed;
}

void RunSession::ClearSaved() {
    engine::Prefs::DeleteKey(kSaveKey);
}

// Returns the reason, or an empty string when the record can be played. The data hash has to match
// because the same commands on other game data would play a different game.
std::string RunSession::CheckPlayable(const RunRecord& record) {
    if (!engine::SceneManager::SceneExists(record.scene))
        return "the record's level '" + record.scene + "' is not in this game";
    if (GameDataHash(record.scene) != record.dataHash)
        return "the record was made with other game data (this build's level or item databases differ)";
    return {};
}

// On the refusals here `where` receives the reason; otherwise it is handed on to the exporter.
bool RunSession::Export(std::string& where) {
    if (!HasRecord()) {
        where = "there is no run to export";
        return false;
    }
    if (!exporter_) {
        where = "this version cannot export records";
        return false;
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return exporter_(record_.scene + "-" + stamp + ".vornrun", record_.ToText(), where);
}

TD_PROCESS_RESET(ResetRunSession) {
    // The event belongs to the class and not to one session, so its listeners would otherwise stay
    // on after a session is gone.
    RunSession::onCaughtUp.Clear();
}

}  // namespace td
