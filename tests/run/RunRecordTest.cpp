/*
 * Checks the text form of commands and run records in both directions. What is written must read
 * back equal, down to the last bit of a frame length, and damaged or foreign text must be refused
 * with a message that names the trouble. The record tests start from one hand-made record; where
 * damage should get past the checksum, the edited text is given a new check line. Only the last
 * test needs the game's own data, since it asks whether a record can be played in this build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/Command.h"
#include "run/DataHash.h"
#include "run/RunFixture.h"
#include "run/RunRecord.h"
#include "run/RunSession.h"
#include "run/StateHash.h"

namespace td::test {
namespace {

using Kind = Command::Kind;

// The defaults stand for arguments that a kind does not use, so a case spells out only its own.
// Arguments go by position: Make(Kind::Upgrade, 12, -1, -1, 1) is tower 12 with choice 1.
Command Make(Kind kind, int tower = -1, int platform = -1, int node = -1, int choice = 0, float value = 0,
             glm::vec3 point = glm::vec3(0.0f)) {
    Command c;
    c.kind = kind;
    c.tower = tower;
    c.platform = platform;
    c.node = node;
    c.choice = choice;
    c.value = value;
    c.point = point;
    return c;
}

TEST(CommandTest, EveryKindReadsBackAsWritten) {
    // The list is kept by hand: a kind added to the enum is tested only once it has a line here.
    const std::vector<Command> commands = {
        Make(Kind::Build, 6, 0, 34),
        Make(Kind::BuildAt, 1, -1, -1, 0, 0, {-6.25f, 0.0f, 12.1f}),
        Make(Kind::Upgrade, 12, -1, -1, 1),
        Make(Kind::Sell, 3),
        Make(Kind::TargetMode, 4, -1, -1, 2),
        Make(Kind::TargetDirection, 4, -1, -1, 0, 137.5f),
        Make(Kind::Ability, -1, -1, -1, 1, 0, {0.48464149f, 4.41e-07f, 7.4271574f}),
        Make(Kind::Perk, -1, -1, -1, 20),
        Make(Kind::Spawn),
        Make(Kind::Pause),
        Make(Kind::Resume),
        Make(Kind::Speed, -1, -1, -1, 0, 3.0f),
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(std::string(Command::KindName(c.kind)));
        // Through text, as a record keeps it.
        const nlohmann::json text = nlohmann::json::parse(c.ToJson().dump());
        std::string error;
        const std::optional<Command> back = Command::FromJson(text, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, c);
    }
}

TEST(CommandTest, MalformedCommandsAreRefusedSayingWhy) {
    // The count in a message leaves out the name, and positions start at 1 after it, so the "0" in
    // the build case is at position 2. 4294967296 is 2^32, one more than 32 bits can hold, and
    // 1e300 is far beyond a float's range of about 3.4e38.
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {R"({"build": 1})", "array starting with its name"},
        {R"([])", "array starting with its name"},
        {R"(["teleport", 1])", "unknown command 'teleport'"},
        {R"(["build", 6, 0])", "takes 3 values, not 2"},
        {R"(["sell", 1, 2])", "takes 1 values, not 2"},
        {R"(["build", 6, "0", 34])", "wrong kind at position 2"},
        {R"(["upgrade", 1.5, 0])", "wrong kind at position 1"},
        {R"(["upgrade", 4294967296, 0])", "wrong kind at position 1"},
        {R"(["speed", 1e300])", "wrong kind at position 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // parse throws on text that is not JSON, so each case must be valid JSON that is merely no
        // valid command.
        EXPECT_FALSE(Command::FromJson(nlohmann::json::parse(c.json), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

RunRecord Sample() {
    RunRecord r;
    r.scene = "Demo_LinearLoop";
    // This is 2^64 - 59: too big for a signed 64-bit number, and a double would round it, so the
    // seed has to be kept as an unsigned integer all the way.
    r.seed = 18446744073709551557ull;
    r.dataHash = "0123456789abcdef";
    r.player = "window";
    r.timeScale = 1;
    r.fixedStep = 0.02;
    r.maxFrame = 0.25;
    r.carried = {{120, -1}, true, 7, {3, 11}, 2};
    r.stop = RunRecord::Stop{4, 600};
    // Equal frames in a row, then mixed ones, then an odd one: 100 + 7 + 1 = 108 frames, numbered
    // 0 to 107.
    for (int i = 0; i < 100; ++i) r.AddFrame(0.02);
    // Window frames: whole tenths of a millisecond, one length after another.
    for (double f : {0.0167, 0.0166, 0.0168, 0.0167, 0.0167, 0.0331, 0.0}) r.AddFrame(f);
    r.AddFrame(1.0 / 60.0);  // not a whole tenth: kept as it is
    // The last entry is in frame 108, one past the last frame. That is allowed before a frame, for
    // a command given after the last one played, but not as input, which needs a frame to happen
    // in.
    r.commands = {{0, CommandMoment::BeforeFrame, Make(Kind::Perk, -1, -1, -1, 20)},
                  {1, CommandMoment::BeforeFrame, Make(Kind::Build, 6, 0, 34)},
                  {1, CommandMoment::Input, Make(Kind::Ability, -1, -1, -1, 0, 0, {0.5f, 0, 7.25f})},
                  {104, CommandMoment::Input, Make(Kind::Pause)},
                  {108, CommandMoment::BeforeFrame, Make(Kind::Resume)}};
    // The second hash has its top bit set, so reading it as a signed number would not do.
    r.checkpoints = {{0, 0, 0x0123456789abcdefull}, {500, 101, 0xfedcba9876543210ull}};
    return r;
}

TEST(RunRecordTest, ReadsBackExactlyAsWritten) {
    const RunRecord written = Sample();
    const ParsedRecord read = RunRecord::FromText(written.ToText());
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, written);
    EXPECT_EQ(read.record->FrameCount(), 108);
    EXPECT_EQ(read.record->frames.back().seconds, 1.0 / 60.0) << "every bit of an odd frame length";
}

TEST(RunRecordTest, WindowFramesTakeTwoCharactersEach) {
    RunRecord r = Sample();
    r.frames.clear();
    // The rest of the record is measured first and subtracted below, so only the text of the
    // frames counts.
    const std::size_t empty = r.ToText().size();
    // Neighbouring lengths differ by at least 0.13 ms, more than the tenth they are rounded to, so
    // no two in a row are equal and none can be merged into a run.
    for (int i = 0; i < 6000; ++i) r.AddFrame(RunRecord::QuantizeFrame(1.0 / 60.0 + (i % 7) * 1.3e-4));
    EXPECT_LE(r.ToText().size() - empty, 2 * 6000u + 16);
    // A headless run's fixed frames are one run however long.
    r.frames.clear();
    for (int i = 0; i < 6000; ++i) r.AddFrame(0.02);
    EXPECT_LT(r.ToText().size() - empty, 20u);
}

// A body with a check line that fits it: damage the checksum cannot see.
std::string Signed(const std::string& body) {
    // The hash covers the body alone, without the line break before the check line. It has to
    // cover the same bytes as the record's own checksum, or the cases below would stop at a
    // mismatch.
    Fnv1a hash;
    hash.Add(body);
    return body + "\ncheck " + Fnv1a::Hex(hash.value()) + "\n";
}

std::string Body(const std::string& text) {
    // Cuts at the last check line and drops its leading line break, which Signed puts back.
    return text.substr(0, text.rfind("\ncheck "));
}

TEST(RunRecordTest, BadRecordsAreRefusedSayingWhatIsWrong) {
    const std::string good = Sample().ToText();
    std::string flipped = good;
    // The 6 stands 8 characters after the opening quote. The command still reads well as tower 7,
    // so only the checksum can tell.
    flipped[good.find("\"build\",6") + 8] = '7';
    std::string replaced = Body(good);
    replaced.replace(replaced.find("\"version\":1"), 11, "\"version\":2");
    std::string badCommand = Body(good);
    badCommand.replace(badCommand.find("[\"perk\",20]"), 11, "[\"perk\",\"a\"]");
    std::string lateCommand = Body(good);
    // Frame 108 does not exist for input, as the frames end at 107. The new text is as long as the
    // old, so nothing else moves.
    lateCommand.replace(lateCommand.find("[104,\"i\""), 8, "[108,\"i\"");
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"a byte changed", flipped, "its checksum does not match"},
        {"cut in the middle", good.substr(0, good.size() / 2), "cut short"},
        {"cut in the check line", good.substr(0, good.size() - 5), "check line is incomplete"},
        {"empty", "", "not a Vorn run record"},
        {"another program's file", "PK\x03\x04 some archive", "not a Vorn run record"},
        {"a level file", R"({"name": "Demo_Linear", "objects": []})", "a game data file"},
        {"another format", R"({"format": "vorn-save"})", "its format is something else"},
        {"from a newer game", Signed(replaced), "newer version of the game (record version 2)"},
        {"an unreadable command", Signed(badCommand), "damaged: a command is unreadable"},
        {"a command past the frames", Signed(lateCommand), "in a frame that the record does not have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedRecord read = RunRecord::FromText(c.text);
        EXPECT_FALSE(read.record);
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
    }
}

// A fixture of its own, because the game data must be loadable here; the tests above need no game
// state.
class PlayableTest : public RunTest {};

TEST_F(PlayableTest, ARecordOfOtherDataOrAnUnknownLevelIsRefused) {
    RunRecord r = Sample();
    // The hash in Sample is made up, so the real one is put in first to get a record that passes.
    // An empty answer means playable.
    r.dataHash = GameDataHash("Demo_LinearLoop");
    EXPECT_EQ(RunSession::CheckPlayable(r), "") << "this build's own data";
    // Picks a digit that surely differs from the one there, whatever the hash is.
    r.dataHash[3] = r.dataHash[3] == '0' ? '1' : '0';
    EXPECT_NE(RunSession::CheckPlayable(r).find("made with other game data"), std::string::npos);
    // The hash is still the altered one, so the unknown level must be named even when the data
    // does not match either.
    r.scene = "NoSuchLevel";
    EXPECT_NE(RunSession::CheckPlayable(r).find("'NoSuchLevel' is not in this game"), std::string::npos);
    EXPECT_NE(GameDataHash("Demo_Linear"), GameDataHash("Demo_LinearLoop")) << "the level file counts";
}

}  // namespace
}  // namespace td::test
