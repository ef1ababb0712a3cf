/*
 * Plays a short game by clicking, replays its record in a fresh process state and compares the two
 * outcomes. The session is created before the level loads, so that it covers the whole game. The
 * record, state hash and held resources are taken while the first game still stands, because the
 * session is then destroyed and the process state reset.
 */
#include <memory>
#include <string>
#include <vector>

#include "interface/TowerInterfaceLevel.h"
#include "run/RunSession.h"
#include "run/StateHash.h"

namespace td::testing_interface {
namespace {

using Kind = Command::Kind;

class InterfaceCommandsTest : public TowerInterfaceTest {};

// The interface acts through the player's commands at the moment a replay repeats them: what a
// player clicks plays again, to the same state, with no interface at all.
TEST_F(InterfaceCommandsTest, ClicksBecomeCommandsThatPlayTheSameGameWithoutTheInterface) {
    RunSession::Options options;
    options.seed = 11;
    auto session = std::make_unique<RunSession>(options);
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    ClickAt(NodeScreen(4));
    Frames(15);
    ClickAt(ButtonScreen(0));
    ASSERT_EQ(Towers().size(), 1u);
    Seconds(2);
    ClickAt(NodeScreen(4));
    Frames(15);
    ClickOn(panel->buttonTargetMode);
    ClickOn(panel->buttonSell);
    Seconds(3);
    ASSERT_TRUE(Towers().empty()) << "sold";

    // A copy, since the session that made the record is gone before the replay reads it.
    const RunRecord record = session->record();
    const std::uint64_t state = GameStateHash();
    const std::vector<int> held = Held();
    std::vector<Kind> kinds;
    for (const RunRecord::Entry& e : record.commands) {
        kinds.push_back(e.command.kind);
        EXPECT_EQ(e.moment, CommandMoment::Input) << Command::KindName(e.command.kind);
    }
    // Five clicks give three commands: the two clicks on the node only open something in the
    // interface and leave no trace in the record.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Build, Kind::TargetMode, Kind::Sell}));
    session.reset();

    ResetProcessState();
    RunSession replay(options);
    std::string error;
    ASSERT_TRUE(replay.Replay(record, &error)) << error;
    while (const std::optional<double> frame = replay.NextRecordedFrame()) engine::Engine::Tick(*frame);
    EXPECT_EQ(GameStateHash(), state);
    EXPECT_FALSE(replay.divergence());
    EXPECT_EQ(replay.tally().towersBuilt, 1);
    EXPECT_TRUE(Towers().empty());
    EXPECT_EQ(Held(), held) << "the build paid and the sale refunded alike";
}

}  // namespace
}  // namespace td::testing_interface
