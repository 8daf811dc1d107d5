// records_test.cpp -- the records screen driven by keys: the lines it lists, the choice that skips
// endings not reached, Z asking for a run to be watched, Esc back to the title once it is up
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/run_game.h"
#include "fake_platform.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "scenes/scenes.h"

namespace {

enum { kMusic = 41 };

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeReset();
        game.scene.id = SceneId::Prologue;
        game.scene.entered = 1;
        game.scene.inputEnabled = 1;
        game.assets.bgmPrologue = kMusic;
        fake.playing[kMusic] = 1;
    }

    int Frame(std::initializer_list<int> down) {
        std::memset(game.input.keys, 0, sizeof game.input.keys);
        for (const int key : down) game.input.keys[key] = 1;
        fake.Clear();
        return StepFrame();
    }

    void Press(int key) {
        ASSERT_EQ(Frame({key}), 0);
        ASSERT_EQ(Frame({}), 0);
    }

    // F2 on the title, then the half second with every key up before the screen listens.
    void Open() {
        Press(kKeyF2);
        for (int i = 0; i < 30; ++i) ASSERT_EQ(Frame({}), 0);
    }

    int TextsShown(const std::string& text) const {
        int n = 0;
        for (const FakeCall& c : fake.CallsOf("GfxDrawText")) n += c.text == text ? 1 : 0;
        return n;
    }
};

TEST_F(RecordsTest, ListsTheRunsAndWatchesTheChosenOne) {
    // Only the good ending reached; two latest runs.
    game.screens.records.best[2] = RecordLine{7, 2, 754, 80, 2, 2026, 12, 14, kFullSpeed};
    game.screens.records.latest[0] = RecordLine{9, 5, 30, 100, 3, 2026, 12, 14, kFullSpeed};
    game.screens.records.latest[1] = RecordLine{7, 2, 754, 80, 2, 2026, 12, 14, kFullSpeed};
    game.screens.records.latestCount = 2;
    Open();
    ASSERT_EQ(game.scene.id, SceneId::Records);
    EXPECT_EQ(TextsShown(Texts().recordsTitle), 1);
    EXPECT_EQ(TextsShown(Texts().recordsNotYet), 3) << "three endings not reached yet";
    EXPECT_EQ(TextsShown("TIME 12:34"), 2);
    EXPECT_EQ(TextsShown("2026-12-14"), 3);
    EXPECT_EQ(game.screens.records.item, 2) << "the first line that holds a run";
    Press(kKeyUp);
    EXPECT_EQ(game.screens.records.item, 2) << "nothing above it to choose";
    Press(kKeyDown);
    EXPECT_EQ(game.screens.records.item, 4);
    Press(kKeyDown);
    Press(kKeyDown);
    EXPECT_EQ(game.screens.records.item, 5) << "the last line stays chosen";
    EXPECT_EQ(Frame({kKeyZ}), -1) << "the session ends so that the run can be shown";
    EXPECT_EQ(game.screens.records.watchRun, 7);
}

TEST_F(RecordsTest, TheChosenLineStaysInViewAsTheListScrolls) {
    // No ending reached, seventeen and more latest runs: 22 rows show, the 17th run's is the 23rd.
    for (const int runs : {16, 17, 20}) {
        SCOPED_TRACE(runs);
        SetUp();
        for (int i = 0; i < runs; ++i) game.screens.records.latest[i] = RecordLine{i, 5, 30, 100, 3, 2026, 12, i + 1, kFullSpeed};
        game.screens.records.latestCount = runs;
        Open();
        for (int i = 0; i < runs + 1; ++i) {
            const int row = 6 + (i < runs ? i : runs - 1);  // the latest list's rows begin under its heading
            EXPECT_EQ(game.screens.records.firstRow, row < 22 ? 0 : row - 21) << "run " << i;
            EXPECT_EQ(TextsShown(">"), 1) << "run " << i;
            EXPECT_EQ(TextsShown(Texts().recordsBest), row < 22 ? 1 : 0) << "run " << i;
            Press(kKeyDown);
        }
        for (int i = 0; i < runs; ++i) Press(kKeyUp);
        EXPECT_EQ(game.screens.records.firstRow, 0) << "the first run's line shows its heading too";
        EXPECT_EQ(TextsShown(Texts().recordsBest), 1);
    }
}

TEST_F(RecordsTest, NoRunsYetAndEscBackToTheTitleOnceItIsUp) {
    Open();
    EXPECT_EQ(TextsShown(Texts().recordsNone), 1);
    Press(kKeyZ);
    EXPECT_EQ(game.screens.records.watchRun, kNoRun);
    ASSERT_EQ(Frame({kKeyEsc}), 0);
    ASSERT_EQ(Frame({kKeyEsc}), 0);
    EXPECT_EQ(game.scene.id, SceneId::Records);
    ASSERT_EQ(Frame({}), 0);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(game.scene.entered, 1) << "the title goes on where it was";
}

}  // namespace

namespace {

TEST_F(RecordsTest, OpenedAtStartUpStaysUntilLeftThenTheTitleBegins) {
    ResetGameState();
    OpenRecords(false);
    // A key held from before (the Esc that left a watched run) and told late: not a press.
    ASSERT_EQ(Frame({}), 0);
    ASSERT_EQ(Frame({kKeyEsc}), 0);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(Frame({}), 0);
    EXPECT_EQ(game.scene.id, SceneId::Records);
    Press(kKeyX);
    EXPECT_EQ(game.scene.id, SceneId::Prologue);
    EXPECT_EQ(fake.CallsOf("SndPlay").size(), 1u) << "the title begins, with its music";
}

}  // namespace
