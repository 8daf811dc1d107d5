// kept_runs_test.cpp -- the folder session on the fake runs folder: what a session keeps,
// removes and rewrites, what the runs' names pick, and the records screen's lists
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "game/game_state.h"
#include "platform/platform_journal.h"
#include "runs/kept_runs.h"
#include "runs/run.h"
#include "runs/run_index.h"

namespace {

const std::int64_t kDecember14 = 1797206400;  // 2026-12-14T00:00:00Z
const std::int64_t kHour = 3600;
const std::int64_t kMegabyte = 1000000;

// A run ended as given, its journal named after it.
RunEntry EndedRun(std::int64_t when, RunEnd end, int seconds, int hp, int shields = 3) {
    RunEntry run = {};
    run.when = when;
    run.end = end;
    run.seconds = seconds;
    run.hitPoints = hp;
    run.shields = shields;
    run.row = end == RunEnd::GiveUp ? 612 : 4000;
    std::snprintf(run.version, sizeof run.version, "1.1.0");
    std::snprintf(run.language, sizeof run.language, "ja");
    EXPECT_EQ(FormatRunFile(run, true, run.file, sizeof run.file), 0);
    return run;
}

// The run's journal put into the fake folder, `bytes` long; its name back.
std::string Keep(const RunEntry& run, std::size_t bytes = 20000) {
    fake.runFiles[run.file] = FakeJournal(run.version, run.language, bytes);
    return run.file;
}

// Give-ups an hour apart from `from`, each `bytes` long; their names.
std::vector<std::string> KeepGiveUps(int count, std::int64_t from, std::size_t bytes = 20000) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(Keep(EndedRun(from + i * kHour, RunEnd::GiveUp, 17 + i % 40, 0), bytes));
    return names;
}

std::set<std::string> Journals() {
    std::set<std::string> names;
    for (const auto& file : fake.runFiles) {
        if (file.first.size() > 3 && file.first.compare(file.first.size() - 3, 3, ".hj") == 0) names.insert(file.first);
    }
    return names;
}

// The journal a run name picks, by its name in the folder ("" for none).
std::string Picked(const char* runName) {
    char path[4096], error[256];
    if (FindKeptRun(runName, path, sizeof path, error, sizeof error) != 0) return "";
    const std::string p = path;
    return p.substr(p.rfind('/') + 1);
}

class KeptRunsTest : public ::testing::Test {
protected:
    void SetUp() override { FakeReset(); }

    // A session begun and ended on the title after a run was begun (kept, as a quit).
    static std::string Session() {
        testing::internal::CaptureStderr();
        const int begun = BeginKeptRun("1.1.0", "ja");
        game.program.runsStarted = 1;
        if (begun == 0) EndKeptRun();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(KeptRunsTest, ASessionIsJournaledNamedAfterItsEndAndIndexed) {
    fake.runFolderMade = false;
    testing::internal::CaptureStderr();
    ASSERT_EQ(BeginKeptRun("1.1.0", "ja"), 0);
    ASSERT_EQ(fake.CallsOf("SysJournalOpen").size(), 1u);
    const std::string recording = fake.CallsOf("SysJournalOpen")[0].text;
    EXPECT_EQ(fake.CallsOf("SysJournalOpen")[0].args[0], kJournalRecord);
    EXPECT_EQ(recording.substr(recording.size() - 3), ".hj");
    EXPECT_EQ(fake.CallsOf("SysJournalLimit")[0].args[0], static_cast<int>(kRunJournalBytes));
    game.program.runsStarted = 1;
    EndKeptRun();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(Journals().size(), 1u);
    const std::string ended = *Journals().begin();
    EXPECT_NE(ended.find("_quit_t0000_hp100_s3_r0.hj"), std::string::npos) << ended;
    RunEntry indexed[4];
    const std::string& index = fake.runFiles[kRunIndexName];
    ASSERT_EQ(ParseRunIndex(index.data(), static_cast<int>(index.size()), indexed, 4), 1);
    EXPECT_EQ(indexed[0].file, ended);
    EXPECT_EQ(Picked("last"), ended);
}

// Only a session in which a run began is kept: one quit at the title, or spent watching kept
// runs, leaves the folder and its index as they were.
TEST_F(KeptRunsTest, OnlyASessionInWhichARunBeganIsKept) {
    struct Case {
        const char* what;
        int runsStarted;
        Flag recordsVisited;
        std::size_t journals;  // beside the best kept before
    };
    const Case cases[] = {
        {"quit at the title", 0, 0, 1},
        {"spent watching kept runs", 0, 1, 1},
        {"a run begun, then quit", 1, 0, 2},
        {"a run begun after watching", 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReset();
        const std::string best = Keep(EndedRun(kDecember14, RunEnd::Best, 133, 80));
        ASSERT_EQ(BeginKeptRun("1.1.0", "ja"), 0);
        game.program.runsStarted = c.runsStarted;
        game.screens.records.visited = c.recordsVisited;
        EXPECT_EQ(SessionHoldsRun(game), c.runsStarted > 0);
        const std::string index = fake.runFiles[kRunIndexName];
        EndKeptRun();
        EXPECT_EQ(Journals().size(), c.journals);
        EXPECT_EQ(Journals().count(best), 1u);
        if (c.runsStarted == 0) {
            EXPECT_EQ(fake.runFiles[kRunIndexName], index);
        }
    }
}

// The keeping rule over the folder: the newest, each ending's best and the last 20 stay; other
// files of the player's are never made room for.
TEST_F(KeptRunsTest, TheKeepingRuleKeepsTheBestsAndTheNewestWhateverElseTheFolderHolds) {
    struct Case {
        const char* what;
        int giveUps;                // give-ups of 20 KB, an hour apart, after the best ending
        std::int64_t foreignBytes;  // one file of the player's beside them
        int foreignFiles;           // small files of the player's, listed before the journals
        std::size_t kept;           // journals kept after a session: the best, the last 20 (its own among them)
    };
    const Case cases[] = {
        {"25 give-ups: the oldest 6 give way", 25, 0, 0, 1 + 20},
        {"a movie of 6 MB beside 6 give-ups", 6, 6004096, 0, 1 + 6 + 1},
        {"a movie of 50 MB beside 6 give-ups", 6, 50 * kMegabyte, 0, 1 + 6 + 1},
        {"600 give-ups, more than the folder is listed for at once", 600, 0, 0, 1 + 20},
        {"30 give-ups behind 10,000 files of the player's", 30, 0, 10000, 1 + 20},
        {"1,100 give-ups, more than are looked after at once: none is given up", 1100, 0, 0, 1 + 1100 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReset();
        const std::string best = Keep(EndedRun(kDecember14, RunEnd::Best, 133, 80), 195000);
        const std::vector<std::string> giveUps = KeepGiveUps(c.giveUps, kDecember14 + kHour);
        if (c.foreignBytes > 0) fake.runFiles["movie.mkv"] = std::string(static_cast<std::size_t>(c.foreignBytes), 'm');
        for (int i = 0; i < c.foreignFiles; ++i) fake.runFiles["0photo" + std::to_string(10000 + i) + ".jpg"] = "p";
        const std::string said = Session();
        const std::set<std::string> kept = Journals();
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept.count(best), 1u);
        EXPECT_EQ(kept.count(giveUps.back()), 1u);
        const std::size_t lastKept = giveUps.size() < 19 ? 0 : giveUps.size() - 19;
        for (std::size_t i = lastKept; i < giveUps.size(); ++i) EXPECT_EQ(kept.count(giveUps[i]), 1u) << giveUps[i];
        EXPECT_EQ(Picked("best"), best);
        EXPECT_EQ(Picked("best-best"), best);
        EXPECT_EQ(fake.runFiles.count("movie.mkv"), c.foreignBytes > 0 ? 1u : 0u);
        // Other files cost a line when they keep the folder over its bound, and only then.
        const bool crowded = c.foreignBytes > kRunsFolderBytes - kRunJournalBytes - 400000;
        EXPECT_EQ(said.find("other files") != std::string::npos, crowded) << said;
        if (crowded) {
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
    }
}

// A session put aside (a browser tab hidden) is named as its end would name it: removed while
// no run began, else after the run as it stands; nothing once the session has ended.
TEST_F(KeptRunsTest, ASessionPutAsideIsNamedAsItsEndWouldNameIt) {
    char journal[96], ended[96];
    EXPECT_EQ(KeptRunEndNow(journal, sizeof journal, ended, sizeof ended), -1);
    ASSERT_EQ(BeginKeptRun("1.1.0", "ja"), 0);
    ASSERT_EQ(KeptRunEndNow(journal, sizeof journal, ended, sizeof ended), 0);
    EXPECT_EQ(Journals(), std::set<std::string>{journal});
    EXPECT_STREQ(ended, "");
    game.program.runsStarted = 1;
    game.scene.id = SceneId::Playing;
    game.run.clockSeconds = 42;
    game.run.hitPoints = 70;
    game.run.playerRow = 300;
    ASSERT_EQ(KeptRunEndNow(journal, sizeof journal, ended, sizeof ended), 0);
    const std::string named = ended;
    EXPECT_NE(named.find("_quit_t0042_hp70_s3_r300.hj"), std::string::npos) << named;
    EndKeptRun();
    EXPECT_EQ(Journals(), std::set<std::string>{named});
    EXPECT_EQ(KeptRunEndNow(journal, sizeof journal, ended, sizeof ended), -1);
}

// The page's list says what the records screen says, in the game's language: each ending's
// best (or not reached yet), then every run newest first, with its journal to watch or save.
TEST_F(KeptRunsTest, ThePagesListIsTheRecordsScreensInTheGamesLanguage) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string best = Keep(EndedRun(kDecember14 + 18 * kHour, RunEnd::Best, 133, 80));
    const std::string giveUp = Keep(EndedRun(kDecember14 + 19 * kHour, RunEnd::GiveUp, 17, 0, 2));
    ASSERT_EQ(ReadKeptRuns(), 0);
    const struct {
        Language language;
        std::string text;
    } cases[] = {
        {Language::Japanese,
         "title\t記録\nbest\tエンディングごとのベスト\nlatest\t最近のプレイ\nnone\tまだありません\n"
         "ending\t\tバッドエンド\tまだ見ていません\n"
         "ending\t\tノーマルエンド\tまだ見ていません\n"
         "ending\t\tグッドエンド\tまだ見ていません\n"
         "ending\t" +
             best +
             "\tベストエンド\tTIME 02:13\t  HP 080\t× 3\t2026-12-14 18:00\tbest,best-best\n"
             "run\t" +
             giveUp +
             "\tギブアップ\tTIME 00:17\t  HP 000\t× 2\t2026-12-14 19:00\tlast\n"
             "run\t" +
             best + "\tベストエンド\tTIME 02:13\t  HP 080\t× 3\t2026-12-14 18:00\tbest,best-best\n"},
        {Language::English, ""},
    };
    for (const auto& c : cases) {
        game.program.language = c.language;
        char table[4096];
        const int length = FormatKeptRunsTable(table, sizeof table);
        ASSERT_GT(length, 0);
        const std::string text(table, static_cast<std::size_t>(length));
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_NE(text.find("title\tRECORDS\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\tGiven up\tTIME 00:17\t"), std::string::npos) << text;
        }
        EXPECT_EQ(FormatKeptRunsTable(table, 64), -1);
        EXPECT_EQ(table[0], '\0');
    }
    game.program.language = Language::Japanese;
}

// The records screen's lists, from the runs kept: every run up to the screen's rows, newest first.
TEST_F(KeptRunsTest, TheRecordsListShowsTheLatestRunsNewestFirstDownToTheOldest) {
    for (int count : {0, 1, 2, static_cast<int>(kRecordLatest), kRecordLatest + 3}) {
        SCOPED_TRACE(count);
        FakeReset();
        const std::vector<std::string> giveUps = KeepGiveUps(count, kDecember14);
        ASSERT_EQ(ReadKeptRuns(), 0);
        RecordsScreen screen = {};
        FillRecords(&screen);
        const int rows = count < kRecordLatest ? count : kRecordLatest;
        ASSERT_EQ(screen.latestCount, rows);
        for (int row = 0; row < rows; ++row) {
            const RunEntry* run = KeptRunAt(screen.latest[row].run);
            ASSERT_NE(run, nullptr);
            EXPECT_EQ(run->file, giveUps[count - 1 - row]) << "row " << row;
        }
        for (int e = 0; e < kRecordEndings; ++e) EXPECT_EQ(screen.best[e].run, kNoRun);
    }
}

// A copy refused by the single-copy rule leaves the folder as it found it.
TEST_F(KeptRunsTest, ACopyRefusedByTheSingleCopyRuleChangesNothingInTheFolder) {
    KeepGiveUps(21, kDecember14);
    fake.runFiles["index.txt.backup.tmp"] = "the player's";
    const auto before = fake.runFiles;
    fake.singleCopyResult = -1;
    EXPECT_EQ(BeginKeptRun("1.1.0", "ja"), kKeptRunAnotherCopy);
    EXPECT_EQ(fake.Count("SysHoldSingleCopy"), 1);
    for (const char* change : {"SysRunFolder", "SysCreateRunFile", "SysRemoveRunFile", "SysRenameRunFile",
                               "SysWriteRunFile", "SysJournalOpen"}) {
        EXPECT_EQ(fake.Count(change), 0) << change;
    }
    EXPECT_TRUE(fake.runFiles == before);
}

// The journals' names say what runs they hold: an index that says otherwise is rebuilt.
TEST_F(KeptRunsTest, AnIndexThatDisagreesWithTheJournalsIsRebuiltNotBelieved) {
    const RunEntry best = EndedRun(kDecember14, RunEnd::Best, 133, 80);
    Keep(best, 195000);
    const RunEntry giveUp = EndedRun(kDecember14 + kHour, RunEnd::GiveUp, 17, 0, 3);
    Keep(giveUp);
    struct Case {
        const char* what;
        RunEnd end;
        int seconds;
        const char* version;
    };
    const Case cases[] = {
        {"the give-up called a best ending in 00:01", RunEnd::Best, 1, "1.1.0"},
        {"the give-up's TIME changed", RunEnd::GiveUp, 1, "1.1.0"},
        {"the give-up's version changed", RunEnd::GiveUp, 17, "0.9.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunEntry lies[2] = {best, giveUp};
        lies[1].end = c.end;
        lies[1].seconds = c.seconds;
        std::snprintf(lies[1].version, sizeof lies[1].version, "%s", c.version);
        char index[4096];
        const int length = FormatRunIndex(lies, 2, index, sizeof index);
        ASSERT_GT(length, 0);
        fake.runFiles[kRunIndexName] = std::string(index, static_cast<std::size_t>(length));
        fake.Clear();
        testing::internal::CaptureStderr();
        ASSERT_EQ(BeginKeptRun("1.1.0", "ja"), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("index.txt was damaged: rebuilt"), std::string::npos);
        EXPECT_EQ(fake.runFiles.count(best.file), 1u);
        EXPECT_EQ(Picked("best"), best.file);
        const RunEntry* listed = nullptr;
        for (int i = 0; i < KeptRunCount(); ++i) {
            if (std::string(KeptRunAt(i)->file) == giveUp.file) listed = KeptRunAt(i);
        }
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->end, RunEnd::GiveUp);
        EXPECT_EQ(listed->seconds, 17);
        EXPECT_STREQ(listed->version, "1.1.0");
        const std::string& rebuilt = fake.runFiles[kRunIndexName];
        EXPECT_EQ(rebuilt.find("0.9.0"), std::string::npos);
        EXPECT_EQ(rebuilt.find("best\t00:01"), std::string::npos);
        EndKeptRun();
    }
}

// --runs counts and lists every journal, whatever else the folder holds.
TEST_F(KeptRunsTest, TheRunsTableCountsEveryJournal) {
    KeepGiveUps(30, kDecember14, 1000);
    for (int i = 0; i < 10000; ++i) fake.runFiles["0photo" + std::to_string(10000 + i) + ".jpg"] = "p";
    testing::internal::CaptureStdout();
    EXPECT_EQ(PrintKeptRuns(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("haroka/runs: 30,"), std::string::npos) << out.substr(0, 200);
    int lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 2 + 30);
}

}  // namespace
