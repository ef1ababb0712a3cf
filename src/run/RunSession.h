#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Event.h"
#include "run/Player.h"
#include "run/RunRecord.h"

namespace td {

// Keeps the record of every level run and plays records again. The program that hosts the game
// (the window, the browser page, the headless runner) makes one, after the engine's reset, and
// drives its frames through Frame.
//
// A level run begins with the first frame after a level scene has loaded: the shared random
// generator is seeded there and the record starts. Each frame's length, every command (with its
// frame and moment) and a state checkpoint every RunRecord::kCheckpointSteps steps go into it.
// The run ends when the level does (won or lost) or when another scene loads; either way the
// autosave is cleared.
//
// Playing a record: Resume catches up with it as fast as the machine allows and hands the game
// back, paused, to carry on the same run; Watch shows it at a chosen speed; Replay (headless
// runners) plays it and then, like Resume, lets the run go on.
class RunSession : private Player::Observer {
  public:
    struct Options {
        std::string player = "window";
        // Seed of every run; from the clock when unset.
        std::optional<std::uint64_t> seed;
        // Save the running record to the store every `autosaveSeconds` of real time, on a pause
        // and when SaveNow is called; clear it when the run ends.
        bool autosave = false;
        double autosaveSeconds = 5;
        // Someone watches (the window, the page): the interface shows the run's progress, its
        // end buttons and the replay viewer. Headless runners leave it off, so a replay has the
        // same objects as its run.
        bool shown = false;
    };

    enum class Mode {
        Idle,        // no level
        Recording,   // a level run played live
        CatchingUp,  // playing a record as fast as it goes, to carry on with it
        Watching,    // showing a record
        Ended,       // the level ended; its record stays for watching and export
    };

    explicit RunSession(Options options);
    ~RunSession() override;
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    static RunSession* Current() { return current_; }

    Mode mode() const { return mode_; }
    bool shown() const { return options_.shown; }
    // The run being recorded or played, or the last one that ended.
    const RunRecord& record() const { return record_; }
    bool HasRecord() const { return !record_.scene.empty(); }

    // One display frame of the host: the engine's frames for it, through `tick` (one engine
    // frame of the given length; the host's own frame step). Live play ticks once; catching up
    // ticks as many recorded frames as fit in a short budget, drawing only the last picture;
    // watching ticks the recorded frames that the elapsed time at the chosen speed covers, or
    // only draws the picture again when there are none (paused, or a slow record); a replay
    // that has ended goes on with the game frozen, so its interface still answers.
    // Answers how many engine frames it ticked (0: the picture was only drawn again).
    int Frame(double realSeconds, const std::function<void(double)>& tick);

    // Each checks the record first (CheckPlayable); false with the reason otherwise.
    bool Resume(const RunRecord& record, std::string* error = nullptr);
    bool Watch(const RunRecord& record, std::string* error = nullptr);
    // For headless runners: like Resume, without pausing at the end. The runner ticks the
    // record's frames itself (NextRecordedFrame) and then plays on live.
    bool Replay(const RunRecord& record, std::string* error = nullptr);
    // The length of the next recorded frame while catching up or watching; nullopt at the end.
    std::optional<double> NextRecordedFrame() const;
    // Once a catch-up has played every recorded frame: the run goes on live from here (the
    // commands recorded after the last frame are done, the player's commands are taken again).
    // Frame does it by itself; a headless runner calls it before playing on.
    void HandOver();
    // 0..1 of the record played while catching up or watching.
    double Progress() const;

    // Watching: speed x1, x3, x10 (more recorded frames per display frame, none skipped).
    void SetWatchSpeed(int speed);
    int WatchSpeed() const { return watchSpeed_; }
    void SetWatchPaused(bool paused) { watchPaused_ = paused; }
    bool WatchPaused() const { return watchPaused_; }
    // Called in the display frames of a paused replay, which tick no engine frame: the interface
    // reads the input itself there (its own Update does not run).
    void SetIdleInput(std::function<void()> handler) { idleInput_ = std::move(handler); }

    // Raised when a Resume has caught up, before the first live frame. A subscriber may open the
    // pause screen; when nothing has paused the game by then, the session pauses it. Process-wide,
    // like the hub's events, so a subscriber never outlives it.
    static inline Event<> onCaughtUp;

    // The autosave, now (pause, focus lost, page hidden, closing). Only while a run is recorded.
    void SaveNow();
    static constexpr const char* kSaveKey = "Vorn_Run";
    // The saved unfinished run, checked against this build's data; no record and no error when
    // nothing is saved.
    static ParsedRecord LoadSaved();
    static void ClearSaved();
    // Empty when the record can be played here; otherwise why not (no such level, other data).
    static std::string CheckPlayable(const RunRecord& record);

    // The headless runner's end: a level that is over marks its record finished.
    void EndRun();

    // What the commands of this run did, for summaries (replays count the same).
    struct Tally {
        int towersBuilt = 0;
        int towersUpgraded = 0;
        int wavesCalled = 0;
        int abilitiesUsed = 0;
        int perksBought = 0;
    };
    const Tally& tally() const { return tally_; }
    int checkpointsMatched() const { return checkpointsMatched_; }
    // The first checkpoint a replay did not match.
    const std::optional<RunRecord::Checkpoint>& divergence() const { return divergence_; }
    // The frames of the run so far (recorded or replayed).
    std::int64_t FramesPlayed() const { return nextFrame_; }

    // Where Export writes: the host's choice (a file in the save folder, a browser download).
    using Exporter =
        std::function<bool(const std::string& fileName, const std::string& text, std::string& where)>;
    void SetExporter(Exporter exporter) { exporter_ = std::move(exporter); }
    // Writes the record of the current or last run; `where` tells the player where it went, or
    // why it did not.
    bool Export(std::string& where);

  private:
    void OnCommand(const Command& command, CommandMoment moment, const Player::Result& result) override;
    void OnSceneLoading(const std::string& scene);
    void OnSceneLoaded(const std::string& scene);
    void FrameBegin();
    void FrameStart();
    void BeforeUpdate();
    void BeginRecording();
    void BeginReplay();
    void ApplyRecorded(CommandMoment moment, std::int64_t frame);
    void Count(const Command& command, const Player::Result& result);
    void EndRecording(bool finished);
    bool Start(const RunRecord& record, Mode mode, bool pauseAtEnd, std::string* error);
    void AdvanceFrameCursor();

    Options options_;
    Mode mode_ = Mode::Idle;
    bool armed_ = false;        // a level has loaded; its run begins with the next frame
    bool armedReplay_ = false;  // ... from record_
    Mode replayMode_ = Mode::CatchingUp;
    bool pauseAtEnd_ = false;
    std::optional<RunRecord> pending_;  // a record whose level is loading
    // The carried progress before a replay was shown: the game's own, back when the viewer leaves.
    std::optional<CarriedProgress> beforeWatching_;
    RunRecord record_;
    std::int64_t replayFrames_ = 0;  // frames of the record being played
    std::int64_t nextFrame_ = 0;     // frames of the run begun so far
    std::int64_t currentFrame_ = -1;
    std::size_t nextCommand_ = 0;
    std::size_t nextCheckpoint_ = 0;
    std::int64_t nextCheckpointStep_ = 0;
    std::size_t frameRun_ = 0;  // cursor over the record's frame runs
    std::int64_t frameInRun_ = 0;
    double carry_ = 0;       // real time not yet given to a frame
    double watchClock_ = 0;  // seconds of the record the viewer owes
    int watchSpeed_ = 1;
    bool watchPaused_ = false;
    float mutedVolume_ = 1;
    std::function<void()> idleInput_;
    double lastSave_ = 0;
    Tally tally_;
    int checkpointsMatched_ = 0;
    std::optional<RunRecord::Checkpoint> divergence_;
    Exporter exporter_;
    int hooks_[3] = {0, 0, 0};
    int sceneToken_ = 0;
    int loadingToken_ = 0;

    static inline RunSession* current_ = nullptr;
};

}  // namespace td
