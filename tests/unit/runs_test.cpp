// runs_test.cpp -- the kept runs on paper: how a run ended, journal names, the index (torn and
// damaged ones rebuilt from the names), the keeping rule and the names of runs
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "cave/cave.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "platform/journal/fnv1a.h"
#include "runs/keeping_rule.h"
#include "runs/run.h"
#include "runs/run_calendar.h"
#include "runs/run_index.h"
#include "runs/run_names.h"
#include "scenes/scenes.h"

// Ends by their words in the failures' messages.
void PrintTo(RunEnd end, std::ostream* out) {
    *out << RunEndName(end);
}

namespace {

// Seconds, like the times stored in runs. The 64-bit type makes products such as 59 * kDay come
// out in 64 bits as well.
const std::int64_t kDay = 86400;
const std::int64_t kDecember14 = 1797206400;  // 2026-12-14T00:00:00Z

// Builds a whole entry the way the index would hold one. The defaults are a full-speed run with
// three shields at row 4000, so a test spells out only the figures it is about. Times are in
// seconds since 1970, `seconds` is the length of the run.
RunEntry MakeRun(std::int64_t when, RunEnd end, int seconds, int hp, int shields = 3, int row = 4000,
                 std::int64_t bytes = 1000, int gameSpeed = kFullSpeed) {
    RunEntry run = {};
    run.gameSpeed = gameSpeed;
    run.when = when;
    run.end = end;
    run.seconds = seconds;
    run.hitPoints = hp;
    run.shields = shields;
    run.row = row;
    std::snprintf(run.version, sizeof run.version, "1.1.0");
    std::snprintf(run.language, sizeof run.language, "ja");
    // The name is made out of the fields above, so it has to come after them. The size, version
    // and language are not part of it and may be changed later without the name going stale. A
    // failure here marks the calling test but still returns the entry.
    EXPECT_EQ(FormatRunFile(run, true, run.file, sizeof run.file), 0);
    run.bytes = bytes;
    return run;
}

// --- How a run ended, from the record the session leaves ---

// A session over the fake platform, stepped as the frame loop steps it.
class RunEndTest : public ::testing::Test {
protected:
    // Leaves a session in play, with an empty cave and keys accepted. Tests may call it again to
    // start afresh between cases.
    void SetUp() override {
        FakeReset();
        unsigned seed = 777;
        // The lambda owns its copy of the seed, so every SetUp restarts the same sequence at 777.
        // The modulus is max + 1, which makes max itself a possible draw; the first draw for max 6
        // is 41700 % 7 = 1. A max of -1 would divide by zero.
        fake.randomSource = [seed](int max) mutable {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<unsigned>(max + 1));
        };
        game.colors.white = 0xFFFFFF;
        game.colors.black = 1;
        game.scene.id = SceneId::Playing;
        StartRun();
        // Clears what StartRun may have placed, so that the contact a test waits for comes from
        // the foe it sets itself.
        for (CaveObject& o : game.run.caveObjects) {
            o.row = kNoRow;
            o.category = Category::None;
        }
        game.scene.inputEnabled = 1;
    }

    // A foe of `damage` on the nearest row, met at the next frame but one.
    static void FoeAhead(int damage) {
        // Takes slot 0, so a second call replaces the first foe. The row is read from the player
        // at the time of the call, so call it right before the frames that should meet the foe.
        game.run.caveObjects[0] = CaveObject{0, 0, game.run.playerRow, damage, 1, Category::Foe, ObjectKind::Slime, 0};
    }

    // Steps one frame with exactly the given keys down: the whole key array is cleared first, so a
    // key held in the last frame counts as released unless it is listed again. The ASSERT leaves
    // only this helper; the test itself runs on after a failure.
    static void Frame(std::vector<int> down = {}) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (int key : down) game.input.keys[key] = 1;
        ASSERT_EQ(StepFrame(), 0);
    }

    // The game over's fade, on to the title.
    static void BackToTheTitle() {
        // Bounded, so a fade that never ends fails the check below instead of hanging the test.
        for (int i = 0; i < 40 && game.scene.id != SceneId::Prologue; ++i) Frame();
        ASSERT_EQ(game.scene.id, SceneId::Prologue);
        // One more frame lets the title itself run once before the caller looks at the session.
        Frame();
    }

    // Asks DescribeRun about the session as it stands now, so it can be called at several points
    // of one test.
    static RunEnd End() {
        RunEntry run = {};
        DescribeRun(game, &run);
        return run.end;
    }
};

// Each case loses a run in its own way, then asks for the end three times: on the game over, back
// on the title, and after a new run has begun.
TEST_F(RunEndTest, LostRunsByContactByTabAndByTheClockStayLostOnTheTitle) {
    struct Case {
        const char* name;
        int hitPoints;
        bool contact;      // a foe is met first
        bool tab;          // then Tab, the frame after
        int clockSeconds;  // the clock's start, in seconds of the run
        RunEnd end;
    };
    // The foe takes 10 hit points. With 10 left the hit itself ends the run, a game over; with 11
    // one point remains, and it is the Tab that ends it, a give-up.
    const Case cases[] = {
        {"the last hit point taken", 10, true, false, 0, RunEnd::GameOver},
        {"Tab", 100, false, true, 0, RunEnd::GiveUp},
        {"Tab while a hit's flash runs", 100, true, true, 0, RunEnd::GiveUp},
        {"Tab with one hit point left after a hit", 11, true, true, 0, RunEnd::GiveUp},
        {"the clock at sixty minutes", 100, false, false, 3599, RunEnd::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp only once for the whole test, and the case before left the
        // session in another run, so each case sets it up again.
        SetUp();
        game.run.hitPoints = c.hitPoints;
        // 3599 seconds become 59:59, and with the frame count at 59 the next frame completes the
        // second and brings the clock to 60:00.
        game.run.clockMinutes = c.clockSeconds / 60;
        game.run.clockSeconds = c.clockSeconds % 60;
        game.run.clockFrames = c.clockSeconds > 0 ? 59 : 0;
        if (c.contact) {
            // The foe is met on the second frame, so two are stepped; the Tab of the mixed cases
            // then falls on the frame right after the hit.
            FoeAhead(10);
            Frame();
            Frame();
        }
        if (c.tab) Frame({kKeyTab});
        // With neither foe nor Tab nothing has been stepped yet, and the clock needs this one
        // frame to run out.
        if (!c.contact && !c.tab) Frame();
        ASSERT_EQ(game.scene.id, SceneId::GameOver);
        EXPECT_EQ(End(), c.end);
        BackToTheTitle();
        // On the title the scene no longer tells that a run was lost, so the answer has to come
        // from what the run left behind.
        EXPECT_EQ(End(), c.end);
        // A new run begun from the title and left at once is no longer the lost one.
        Frame({kKeyZ});
        // Stops at the first frame off the title, so the new run has hardly begun when its end is
        // asked for.
        for (int i = 0; i < 40 && game.scene.id == SceneId::Prologue; ++i) Frame();
        EXPECT_EQ(End(), RunEnd::Quit);
    }
}

// A run keeps the game speed it began at: changed on the settings screen afterwards, the lost
// run still counts at its own.
TEST_F(RunEndTest, ARunKeepsTheGameSpeedItWasPlayedAt) {
    // Set before StartRun is called again, because the run SetUp began was started under the
    // earlier setting.
    game.program.settings.gameSpeed = 70;
    StartRun();
    game.run.hitPoints = 100;
    Frame({kKeyTab});
    ASSERT_EQ(game.scene.id, SceneId::GameOver);
    BackToTheTitle();
    // Moves the setting away from 70, so the 70 expected below can only come from the run itself.
    game.program.settings.gameSpeed = kFullSpeed;
    RunEntry run = {};
    DescribeRun(game, &run);
    EXPECT_EQ(run.end, RunEnd::GiveUp);
    EXPECT_EQ(run.gameSpeed, 70);
    // An emptied record stands for a session that has played nothing; it must count as full speed
    // and not keep the 70 of the run before.
    game.run = RunState{};
    DescribeRun(game, &run);
    EXPECT_EQ(run.gameSpeed, kFullSpeed) << "a fresh session's title";
}

// The session is not set up again between cases. Instead every case writes the same set of fields,
// so a field added to the table must be written in the loop for all of them.
TEST_F(RunEndTest, SessionLeftAtAnyOtherPointTellsItsEndAndFigures) {
    struct Case {
        const char* name;
        SceneId scene;
        int shields;
        int darkSeconds;
        int hitPoints;
        RunEnd end;
    };
    // In play the light counts as out from 30 dark seconds: 29 is still a quit. From the escape
    // on, the shields alone decide, 0 bad, 1 normal, 2 good, 3 best, and 30 dark seconds no longer
    // matter. Scene 99 stands for a screen over the title, where 0 hit points tell of a run given
    // up and 100 of none lost.
    const Case cases[] = {
        {"the title of a fresh session", SceneId::Prologue, 3, 0, 100, RunEnd::Quit},
        {"the ready picture", SceneId::Ready, 3, 0, 100, RunEnd::Quit},
        {"in play", SceneId::Playing, 1, 29, 40, RunEnd::Quit},
        {"in play with the light out", SceneId::Playing, 2, 30, 40, RunEnd::LightOut},
        {"the escape, no shield left", SceneId::Escape, 0, 0, 40, RunEnd::Bad},
        {"the ending, one shield", SceneId::Ending, 1, 0, 40, RunEnd::Normal},
        {"the ending, two shields", SceneId::Ending, 2, 0, 40, RunEnd::Good},
        {"the credits", SceneId::Credits, 3, 0, 40, RunEnd::Best},
        {"the escape, every shield", SceneId::Escape, 3, 30, 40, RunEnd::Best},
        {"a screen opened from the title after a lost run", static_cast<SceneId>(99), 3, 0, 0, RunEnd::GiveUp},
        {"a screen opened from the title of a fresh session", static_cast<SceneId>(99), 3, 0, 100, RunEnd::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.scene.id = c.scene;
        game.run.shields = c.shields;
        game.run.darkSeconds = c.darkSeconds;
        game.run.hitPoints = c.hitPoints;
        game.run.clockMinutes = 4;
        game.run.clockSeconds = 12;
        game.run.playerRow = 3210;
        RunEntry run = {};
        DescribeRun(game, &run);
        EXPECT_EQ(run.end, c.end);
        // The clock of 4:12 set above is 4 * 60 + 12 = 252 seconds.
        EXPECT_EQ(run.seconds, 252);
        EXPECT_EQ(run.hitPoints, c.hitPoints);
        EXPECT_EQ(run.shields, c.shields);
        EXPECT_EQ(run.row, 3210);
    }
}

// --- Journal names ---

TEST(RunFileTest, NamesCarryTheStartEndAndFiguresAndReadBack) {
    // The offset of 19 h 20 min 43 s shows up as 192043 in the name. The TIME is written as two
    // digits of minutes and two of seconds, so 17 seconds give t0017.
    RunEntry run = MakeRun(kDecember14 + 19 * 3600 + 20 * 60 + 43, RunEnd::GiveUp, 17, 0, 3, 612);
    EXPECT_STREQ(run.file, "20261214-192043_give-up_t0017_hp0_s3_r612.hj");
    char recording[kRunFileBytes];
    // With false the name holds the start alone. Read back, such a name means an unfinished run.
    ASSERT_EQ(FormatRunFile(run, false, recording, sizeof recording), 0);
    EXPECT_STREQ(recording, "20261214-192043.hj");

    RunEntry back;
    ASSERT_TRUE(ParseRunFile(run.file, &back));
    EXPECT_EQ(back.when, run.when);
    EXPECT_EQ(back.end, RunEnd::GiveUp);
    EXPECT_EQ(back.seconds, 17);
    EXPECT_EQ(back.hitPoints, 0);
    EXPECT_EQ(back.shields, 3);
    EXPECT_EQ(back.row, 612);
    // The name has no room for the version, so reading it gives a question mark.
    EXPECT_STREQ(back.version, "?");
    // `back` still holds the give-up and its 17 seconds from the parse before, so the checks below
    // also show that a bare name overwrites old figures with kUnknown.
    ASSERT_TRUE(ParseRunFile(recording, &back));
    EXPECT_EQ(back.end, RunEnd::Unfinished);
    EXPECT_EQ(back.seconds, kUnknown);

    // Names at the edges of what is accepted: 60:00 exactly, 100 hit points, the first second of
    // 1970, a leap day's last second, and zeros in TIME, shields and row.
    for (const char* name : {"20261214-192043_best_t6000_hp100_s3_r4000.hj", "19700101-000000.hj",
                             "20240229-235959_light-out_t0000_hp1_s0_r0.hj"}) {
        EXPECT_TRUE(ParseRunFile(name, &back)) << name;
        EXPECT_EQ(back.gameSpeed, kFullSpeed) << name;
    }
    // A run played below full speed says its game speed last; a summary of it too.
    const RunEntry slow = MakeRun(kDecember14, RunEnd::Good, 252, 80, 2, 4000, 1000, 70);
    // 252 seconds are 4:12, hence t0412. The _a70 part appears only below full speed.
    EXPECT_STREQ(slow.file, "20261214-000000_good_t0412_hp80_s2_r4000_a70.hj");
    ASSERT_TRUE(ParseRunFile(slow.file, &back));
    EXPECT_EQ(back.gameSpeed, 70);
    EXPECT_TRUE(IsRunAssisted(back));
    char summary[kRunLineBytes];
    FormatRunSummary(back, summary, sizeof summary);
    EXPECT_STREQ(summary, "good  TIME 04:12  HP 80  shields 2  row 4000  speed 70 %");
    // The same function for a full-speed run leaves the speed out altogether.
    FormatRunSummary(run, summary, sizeof summary);
    EXPECT_STREQ(summary, "give-up  TIME 00:17  HP 0  shields 3  row 612");
    // Names of other files, and names whose fields are out of range or out of order.
    for (const char* name : {"index.txt",
                             "bug.hj",
                             "20261214-192043.hj.tmp",
                             "20261214-192043",
                             "20261314-192043.hj",
                             "20230229-120000.hj",
                             "20261214-246000.hj",
                             "20261214_192043.hj",
                             "20261214-192043_unfinished_t0000_hp0_s0_r0.hj",
                             "20261214-192043_won_t0017_hp0_s3_r612.hj",
                             "20261214-192043_good_t6001_hp0_s3_r612.hj",
                             "20261214-192043_good_t0017_hp101_s3_r612.hj",
                             "20261214-192043_good_t0017_hp0_s4_r612.hj",
                             "20261214-192043_good_t0017_s3_hp0_r612.hj",
                             "20261214-192043_good_t0017_hp07_s3_r612.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_.hj",
                             "20261214-192043_good_t0017_hp0_s3.hj",
                             "20261214-192043_good_t017_hp0_s3_r612.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_a100.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_a75.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_a40.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_a070.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_s70.hj",
                             "20261214-192043_good_t0017_hp0_s3_r612_a70_a70.hj",
                             "20261214-192043_a70.hj"}) {
        // Each name breaks one rule. Among them are month 13, 29 February of a common year, hour
        // 24, t6001 past sixty minutes, hp101, s4, and hp07 with its leading zero. A speed part
        // must be a multiple of ten from 50 to 90, so a100, a75, a40 and a070 fail, and a bare
        // start may not carry one.
        EXPECT_FALSE(ParseRunFile(name, &back)) << name;
    }
}

TEST(RunDateTest, CalendarBothWays) {
    // Times chosen for the calendar's corners: the epoch, a day past a year's end at 01:01:01, the
    // leap day of 2000, and the last second of 28 February 2100, a year without a leap day and a
    // time beyond signed 32 bits.
    for (std::int64_t seconds : {std::int64_t{0}, kDecember14, kDecember14 + 59 * kDay + 3661, std::int64_t{951782400},
                                 std::int64_t{4107542399}}) {
        EXPECT_EQ(SecondsOfDate(DateOfSeconds(seconds)), seconds);
    }
    const RunDate leap = DateOfSeconds(951782400);  // 2000-02-29
    // Packs the date into one number, 2000 * 10000 + 2 * 100 + 29, so a single comparison checks
    // all three parts.
    EXPECT_EQ(leap.year * 10000 + leap.month * 100 + leap.day, 20000229);
}

// --- The index ---

std::vector<RunEntry> ThreeRuns() {
    // Oldest first, and the tests below rely on the places: 0 is the good run, 1 the give-up, 2
    // the unfinished one.
    std::vector<RunEntry> runs = {MakeRun(kDecember14, RunEnd::Good, 252, 85, 2, 4000),
                                  MakeRun(kDecember14 + 600, RunEnd::GiveUp, 17, 0, 3, 612)};
    // All four figures are unknown together, because an index line that gives figures to an
    // unfinished run is refused.
    RunEntry unfinished = MakeRun(kDecember14 + 1200, RunEnd::Unfinished, kUnknown, kUnknown, kUnknown, kUnknown);
    std::snprintf(unfinished.language, sizeof unfinished.language, "en");
    // The spaces and brackets are deliberate test data: fields are parted by tabs, so a version
    // may contain them.
    std::snprintf(unfinished.version, sizeof unfinished.version, "1.2.0-3-gabc (dev)");
    runs.push_back(unfinished);
    return runs;
}

// Writes the runs as index text. A failed write is reported and gives an empty string, since a
// negative length turned into size_t would be enormous.
std::string Index(const std::vector<RunEntry>& runs) {
    char text[4096];
    const int length = FormatRunIndex(runs.data(), static_cast<int>(runs.size()), text, sizeof text);
    EXPECT_GT(length, 0);
    return std::string(text, static_cast<size_t>(length > 0 ? length : 0));
}

// Returns the count of runs, or -1 for a refused index. `runs` is filled only when at least one
// run was read; otherwise it keeps what it had.
int Parse(const std::string& text, std::vector<RunEntry>* runs = nullptr) {
    RunEntry parsed[kMaxRuns];
    const int count = ParseRunIndex(text.data(), static_cast<int>(text.size()), parsed, kMaxRuns);
    if (runs != nullptr && count > 0) runs->assign(parsed, parsed + count);
    return count;
}

// The FNV-1a hash the end line carries.
std::string Sealed(const std::string& body, int count) {
    char end[64];
    // The hash covers every byte before the end line, the header included. Sealing a body by hand
    // gives it a matching hash, so a refusal must then come from the contents.
    std::snprintf(end, sizeof end, "end\t%d\t%08x\n", count, Fnv1a32(body.data(), body.size()));
    return body + end;
}

TEST(RunIndexTest, WrittenIndexReadsBackWhole) {
    const std::vector<RunEntry> runs = ThreeRuns();
    const std::string text = Index(runs);
    // The header with its newline is 14 bytes long, so the search from 14 skips it and finds the
    // end of the first run's line.
    EXPECT_EQ(text.substr(0, text.find('\n', 14) + 1),
              "haroka runs 1\n2026-12-14T00:00:00Z\tgood\t04:12\t85\t2\t4000\t1.1.0\tja\t"
              "20261214-000000_good_t0412_hp85_s2_r4000.hj\n");
    // Unknown figures are written as dashes, and the file name is the bare start.
    EXPECT_NE(text.find("\tunfinished\t-\t-\t-\t-\t1.2.0-3-gabc (dev)\ten\t20261214-002000.hj\n"), std::string::npos);
    std::vector<RunEntry> back;
    // Must stop here on a mismatch, as the loop below indexes three entries.
    ASSERT_EQ(Parse(text, &back), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].when, runs[i].when);
        EXPECT_EQ(back[i].end, runs[i].end);
        EXPECT_EQ(back[i].seconds, runs[i].seconds);
        EXPECT_EQ(back[i].hitPoints, runs[i].hitPoints);
        EXPECT_EQ(back[i].shields, runs[i].shields);
        EXPECT_EQ(back[i].row, runs[i].row);
        EXPECT_STREQ(back[i].version, runs[i].version);
        EXPECT_STREQ(back[i].language, runs[i].language);
        EXPECT_STREQ(back[i].file, runs[i].file);
    }
    // An index of no runs is still a valid one and gives 0, not the -1 of a refusal.
    EXPECT_EQ(Parse(Index({})), 0);
}

TEST(RunIndexTest, TornOrDamagedIndexIsRefusedWhole) {
    const std::string text = Index(ThreeRuns());
    // Tries every shorter length, from nothing at all to the text lacking only its last newline.
    for (size_t cut = 0; cut < text.size(); ++cut) EXPECT_EQ(Parse(text.substr(0, cut)), -1) << "cut at " << cut;

    std::string flipped = text;
    // Turns 04:12 into 05:12, a perfectly possible TIME, so no check of the figures could notice
    // it.
    flipped[text.find("04:12") + 1] = '5';  // a figure changed: the hash no longer agrees
    const std::string body = text.substr(0, text.rfind("end\t"));
    const std::string header = "haroka runs 1\n";
    // The first run's line with its newline, cut out of the body right after the header.
    const std::string goodLine = body.substr(header.size(), body.find('\n', header.size()) + 1 - header.size());
    struct Case {
        const char* name;
        std::string text;
    };
    // Apart from the first three, the cases carry a correct hash for their text, so each one must
    // be caught by the rule it names.
    const Case cases[] = {
        // clang-format off
        {"a figure changed", flipped},
        {"bytes after the end line", text + "x"},
        {"a NUL inside", std::string(text).replace(20, 1, 1, '\0')},
        {"another header", Sealed("haroka runs 2\n" + goodLine, 1)},
        {"a count that disagrees", Sealed(header + goodLine, 2)},
        {"an end no run has", Sealed(header + "2026-12-14T00:00:00Z\twon\t04:12\t85\t2\t4000\t1.1.0\tja\t"
                                                "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"TIME past the clock", Sealed(header + "2026-12-14T00:00:00Z\tgood\t60:01\t85\t2\t4000\t1.1.0\tja\t"
                                                "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"HP over 100", Sealed(header + "2026-12-14T00:00:00Z\tgood\t04:12\t185\t2\t4000\t1.1.0\tja\t"
                                        "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"30 February", Sealed(header + "2026-02-30T00:00:00Z\tgood\t04:12\t85\t2\t4000\t1.1.0\tja\t"
                                        "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"a journal outside the folder", Sealed(header + "2026-12-14T00:00:00Z\tgood\t04:12\t85\t2\t4000\t1.1.0\tja\t"
                                                         "../20261214-000000.hj\n", 1)},
        {"a field missing", Sealed(header + "2026-12-14T00:00:00Z\tgood\t04:12\t85\t2\t4000\tja\t"
                                            "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"a field too many", Sealed(header + "2026-12-14T00:00:00Z\tgood\t04:12\t85\t2\t4000\t1.1.0\tja\tx\t"
                                             "20261214-000000_good_t0412_hp85_s2_r4000.hj\n", 1)},
        {"an unfinished run with figures", Sealed(header + "2026-12-14T00:00:00Z\tunfinished\t04:12\t85\t2\t4000\t"
                                                           "1.1.0\tja\t20261214-000000.hj\n", 1)},
        // clang-format on
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), -1) << c.name;
    // The control for the table: the same sealing around an unspoiled line is accepted.
    EXPECT_EQ(Parse(Sealed(header + goodLine, 1)), 1) << "the hand-sealed index itself is sound";
}

TEST(RunIndexTest, FolderRunsComeFromTheIndexElseFromTheirNames) {
    const std::vector<RunEntry> indexed = ThreeRuns();
    // Older than the indexed runs by a day, so it must be sorted in at the front although the
    // folder lists it third.
    const RunEntry lost =
        MakeRun(kDecember14 - kDay, RunEnd::GameOver, 95, 0, 1, 2001);  // in the folder, not the index
    // In no order, as a folder may list them. Two names are no runs and must be passed over, and
    // the give-up, indexed[1], is left out, so the index knows a run the folder lacks.
    const std::vector<RunListing> files = {
        {indexed[2].file, 300}, {"index.txt", 500}, {lost.file, 200}, {indexed[0].file, 100}, {"bug.hj", 7},
    };
    RunEntry out[kMaxRuns];
    bool differs = false;
    struct Case {
        const char* name;
        int indexedCount;  // runs of the index given (0: none, as for a damaged index)
        int count;
        bool differs;
    };
    // Both cases come to 3, the listings whose names are runs. With the index, two entries are
    // taken from it, the lost run from its name, and the give-up is dropped. Without it all three
    // come from their names.
    for (const Case& c : {Case{"index of the first two runs, a third missing from the folder", 3, 3, true},
                          Case{"damaged index: every run from its name", 0, 3, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(MergeRuns(indexed.data(), c.indexedCount, files.data(), static_cast<int>(files.size()), out, kMaxRuns,
                            &differs),
                  c.count);
        EXPECT_EQ(differs, c.differs);
        // Oldest first: the lost run of the day before, the good run, the unfinished one.
        EXPECT_STREQ(out[0].file, lost.file);
        EXPECT_EQ(out[0].end, RunEnd::GameOver);
        EXPECT_EQ(out[0].seconds, 95);
        EXPECT_EQ(out[0].row, 2001);
        // The size is the folder's 200, not the 1000 MakeRun put into the entry.
        EXPECT_EQ(out[0].bytes, 200);
        // Version and language are not in a name, so a run known by its name alone is marked as
        // needing its journal's header.
        EXPECT_EQ(out[0].needsHeader, 1);
        EXPECT_EQ(out[1].end, RunEnd::Good);
        EXPECT_EQ(out[1].hitPoints, 85);
        EXPECT_EQ(out[1].bytes, 100);
        EXPECT_EQ(out[2].end, RunEnd::Unfinished);
        EXPECT_EQ(out[1].needsHeader, c.indexedCount > 0 ? 0 : 1);
        EXPECT_STREQ(out[2].language, c.indexedCount > 0 ? "en" : "?");
    }
    // An index that lists exactly the folder's journals.
    const std::vector<RunListing> same = {{indexed[1].file, 1}, {indexed[0].file, 1}, {indexed[2].file, 1}};
    // The listing's order and its sizes of 1 byte differ from the entries, yet the index counts as
    // agreeing: the set of journals is what matters.
    EXPECT_EQ(MergeRuns(indexed.data(), 3, same.data(), 3, out, kMaxRuns, &differs), 3);
    EXPECT_FALSE(differs);
}

// --- The keeping rule ---

// The runs kept, as indices, oldest first.
std::vector<int> Kept(const std::vector<RunEntry>& runs, std::int64_t budget) {
    // One flag more than there are runs, so the empty history still has an array. The 9 is neither
    // answer and shows up any flag that KeepRuns left unwritten.
    std::vector<Flag> keep(runs.size() + 1, 9);
    KeepRuns(runs.data(), static_cast<int>(runs.size()), budget, keep.data());
    std::vector<int> kept;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_TRUE(keep[i] == 0 || keep[i] == 1);
        if (keep[i] == 1) kept.push_back(static_cast<int>(i));
    }
    return kept;
}

// Both ends are included, so Range(5, 24) holds twenty indices.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// `older` runs first, then `quits` sessions left on the title, each of `bytes`.
std::vector<RunEntry> History(std::vector<RunEntry> older, int quits, std::int64_t bytes = 1000) {
    // Overrides the size each older run was made with, so one size holds for the whole history.
    for (RunEntry& run : older) run.bytes = bytes;
    for (int i = 0; i < quits; ++i) {
        // One minute apart and from an hour after kDecember14 on. The older runs passed in must be
        // earlier than that to keep the list oldest first.
        older.push_back(MakeRun(kDecember14 + 3600 + i * 60, RunEnd::Quit, 0, 100, 3, 0, bytes));
    }
    return older;
}

TEST(KeepRunsTest, LastTwentyAndTheBestOfEachEndingForEver) {
    const std::int64_t t = kDecember14 - 30 * kDay;
    auto concat = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<RunEntry> runs;
        std::vector<int> kept;
    };
    // Indices count the older runs first. Three good runs and 20 quits make 23, the last twenty
    // are 3 to 22, and of the others only index 1 stays, with 240 seconds against 300 and 280.
    // Runs below full speed compete among themselves, once for each ending.
    const Case cases[] = {
        // clang-format off
        {"nothing yet", {}, {}},
        {"fewer than twenty", History({}, 7), Range(0, 6)},
        {"twenty-five sessions: the oldest five go", History({}, 25), Range(5, 24)},
        {"losses are no ending: they go too",
         History({MakeRun(t, RunEnd::GameOver, 10, 0), MakeRun(t + 1, RunEnd::GiveUp, 5, 0), MakeRun(t + 2, RunEnd::LightOut, 5, 9)},
                 20),
         Range(3, 22)},
        {"the shortest TIME of an ending stays",
         History({MakeRun(t, RunEnd::Good, 300, 50), MakeRun(t + 1, RunEnd::Good, 240, 10), MakeRun(t + 2, RunEnd::Good, 280, 90)}, 20),
         concat({1}, Range(3, 22))},
        {"equal TIME: the higher HP; equal HP too: the earlier",
         History({MakeRun(t, RunEnd::Best, 240, 50), MakeRun(t + 1, RunEnd::Best, 240, 80), MakeRun(t + 2, RunEnd::Best, 240, 80)}, 20),
         concat({1}, Range(3, 22))},
        {"each ending its own best",
         History({MakeRun(t, RunEnd::Bad, 200, 5), MakeRun(t + 1, RunEnd::Normal, 400, 5), MakeRun(t + 2, RunEnd::Best, 999, 1),
                  MakeRun(t + 3, RunEnd::Bad, 300, 90)},
                 20),
         concat({0, 1, 2}, Range(4, 23))},
        {"a best among the last twenty is kept once",
         History({MakeRun(t, RunEnd::Good, 300, 50)}, 19), Range(0, 19)},
        {"an assisted run is no full-speed best: both bests kept, apart",
         History({MakeRun(t, RunEnd::Best, 300, 50), MakeRun(t + 1, RunEnd::Best, 200, 90, 3, 4000, 1000, 70)}, 20),
         concat({0, 1}, Range(2, 21))},
        {"the best of the assisted runs of each ending, whatever their speeds",
         History({MakeRun(t, RunEnd::Good, 300, 50, 2, 4000, 1000, 50), MakeRun(t + 1, RunEnd::Good, 250, 50, 2, 4000, 1000, 90),
                  MakeRun(t + 2, RunEnd::Bad, 100, 5, 0, 4000, 1000, 80)}, 20),
         concat({1, 2}, Range(3, 22))},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 1000 bytes a run, even the longest history here is far below the bound, so only the
        // count and the bests decide.
        EXPECT_EQ(Kept(c.runs, kKeptJournalBytes), c.kept);
    }
}

TEST(KeepRunsTest, FolderBoundGivesWayOldestLastRunsFirstThenTheLesserBests) {
    const std::int64_t t = kDecember14 - 30 * kDay;
    const std::int64_t mb = 1000000;
    // Two old bests among 30 sessions of 1 MB: the newest, then the bests, then the newest of
    // the rest while they fit. The bound leaves 5.9 MB to the kept runs.
    std::vector<RunEntry> runs =
        History({MakeRun(t, RunEnd::Bad, 200, 5), MakeRun(t + 1, RunEnd::Best, 300, 5)}, 28, mb);
    EXPECT_EQ(kKeptJournalBytes, 10000000 - 4000000 - 65536);
    // 5,934,464 bytes hold five runs of 1 MB. Run 29 is taken first as the newest, then the bests
    // 1 and 0, then 28 and 27 going back in time.
    EXPECT_EQ(Kept(runs, kKeptJournalBytes), (std::vector<int>{0, 1, 27, 28, 29}));

    struct Case {
        const char* name;
        std::vector<std::int64_t> bytes;  // by run, oldest first: a bad-ending best, a best-ending best, quits
        std::int64_t budget;
        std::vector<int> kept;
    };
    // Sizes are spent in the order newest, best ending, bad ending, then the rest from new to old,
    // skipping what does not fit. For {3, 3, 1, 3} and 7: 3 and 3 make 6, the bad ending's 3 would
    // make 9 and is skipped, and the 1 fills the 7.
    const Case cases[] = {
        {"all fit", {1, 1, 1, 1}, 10, {0, 1, 2, 3}},
        {"the older last run gives way first", {1, 1, 4, 4}, 9, {0, 1, 3}},
        {"then the lesser ending's best", {3, 3, 1, 3}, 7, {1, 2, 3}},
        {"a smaller older run still fits where a larger one did not", {1, 1, 1, 5, 1}, 4, {0, 1, 2, 4}},
        {"the newest first, even before the best ending's best", {1, 6, 1, 5}, 6, {0, 3}},
        {"a newest larger than the whole bound gives way too", {1, 1, 1, 9}, 8, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RunEntry> history = {MakeRun(t, RunEnd::Bad, 200, 5), MakeRun(t + 1, RunEnd::Best, 300, 5)};
        // Runs 0 and 1 are the two bests, and the quits follow at later times. Their sizes are put
        // in afterwards, one by one, which History cannot do.
        for (size_t i = 2; i < c.bytes.size(); ++i) history.push_back(MakeRun(t + 10 + i, RunEnd::Quit, 0, 100));
        for (size_t i = 0; i < c.bytes.size(); ++i) history[i].bytes = c.bytes[i];
        EXPECT_EQ(Kept(history, c.budget), c.kept);
    }
}

// --- Names of runs ---

TEST(RunNamesTest, LastBestAndTheBestOfEachEnding) {
    const std::int64_t t = kDecember14;
    // The places in this list are the answers expected below, and -1 means that no run has the
    // name.
    const std::vector<RunEntry> runs = {
        MakeRun(t, RunEnd::Good, 300, 50),
        MakeRun(t + 1, RunEnd::Bad, 200, 5),
        MakeRun(t + 2, RunEnd::Good, 250, 10),
        MakeRun(t + 3, RunEnd::GameOver, 100, 0, 3, 3000),
        MakeRun(t + 4, RunEnd::GiveUp, 10, 0, 3, 50),
    };
    const int n = static_cast<int>(runs.size());
    struct Case {
        const char* name;
        int run;
    };
    // No run reached the best ending, so "best" falls to the good ones, where 250 seconds beat
    // 300. A game over is no ending and has no best.
    for (const Case& c :
         {Case{"last", 4}, Case{"best", 2}, Case{"best-good", 2}, Case{"best-bad", 1}, Case{"best-normal", -1},
          Case{"best-best", -1}, Case{"best-game-over", -1}, Case{"first", -1}}) {
        EXPECT_EQ(FindRunByName(c.name, runs.data(), n), c.run) << c.name;
    }
    // Only the form of the name is judged: "best-best" is a run name even though no run in the
    // list answers to it.
    for (const char* name : {"last", "best", "best-best", "best-good", "best-normal", "best-bad"}) {
        EXPECT_TRUE(IsRunName(name)) << name;
    }
    for (const char* name : {"./last", "best-", "best-quit", "Last", "run.hj", ""})
        EXPECT_FALSE(IsRunName(name)) << name;

    char names[96];
    // A run may bear several names, joined by commas. Run 0 below bears none, being the slower
    // good run and not the last, and gets a dash.
    NamesOfRun(runs.data(), n, 2, names, sizeof names);
    EXPECT_STREQ(names, "best,best-good");
    NamesOfRun(runs.data(), n, 0, names, sizeof names);
    EXPECT_STREQ(names, "-");

    // Without an ending, the best run went furthest into the cave; then the shorter TIME.
    const std::vector<RunEntry> losses = {MakeRun(t, RunEnd::GiveUp, 10, 0, 3, 50),
                                          MakeRun(t + 1, RunEnd::GameOver, 100, 0, 3, 3000),
                                          MakeRun(t + 2, RunEnd::GameOver, 90, 0, 3, 3000),
                                          MakeRun(t + 3, RunEnd::Unfinished, kUnknown, kUnknown, kUnknown, kUnknown)};
    // Runs 1 and 2 both reached row 3000, and 90 seconds beat 100. The unfinished run has no known
    // row and is passed over, though it still counts as the last.
    EXPECT_EQ(FindRunByName("best", losses.data(), 4), 2);
    EXPECT_EQ(FindRunByName("last", losses.data(), 4), 3);
    EXPECT_EQ(FindRunByName("last", losses.data(), 0), -1);
    EXPECT_EQ(FindRunByName("best", losses.data(), 0), -1);

    // A run played below full speed is never the best of an ending, nor the best of all.
    std::vector<RunEntry> assisted = runs;
    // These get the places 5 and 6. Each would win its ending at 100 seconds if speed were
    // ignored, so the picks below must stay at run 2.
    assisted.push_back(MakeRun(t + 5, RunEnd::Best, 100, 100, 3, 4000, 1000, 50));
    assisted.push_back(MakeRun(t + 6, RunEnd::Good, 100, 100, 2, 4000, 1000, 90));
    assisted.push_back(MakeRun(t + 7, RunEnd::GiveUp, 10, 0, 3, 50));
    struct Pick {
        const char* name;
        int run;
    };
    for (const Pick& c : {Pick{"best", 2}, Pick{"best-good", 2}, Pick{"best-best", -1}, Pick{"last", 7}}) {
        EXPECT_EQ(FindRunByName(c.name, assisted.data(), static_cast<int>(assisted.size())), c.run) << c.name;
    }
    // The assisted runs are found by their own function, which sees run 5 where "best-best" finds
    // nothing.
    EXPECT_EQ(BestAssistedOfEnding(assisted.data(), static_cast<int>(assisted.size()), RunEnd::Best), 5);
    const std::vector<RunEntry> onlyAssisted = {MakeRun(t, RunEnd::Best, 100, 100, 3, 4000, 1000, 60)};
    // There is no falling back: with nothing but an assisted run, "best" names no run at all.
    EXPECT_EQ(FindRunByName("best", onlyAssisted.data(), 1), -1);
}

}  // namespace
