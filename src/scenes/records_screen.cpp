// records_screen.cpp -- the records screen, opened from the title with F2: the best run of each
// ending and the latest runs; Z asks for the chosen run to be watched
#include <cstdio>

#include "game/game_state.h"
#include "game/texts.h"
#include "platform/platform.h"
#include "scenes/narration.h"
#include "scenes/key_hints.h"
#include "scenes/scene_common.h"
#include "scenes/scenes.h"

namespace {

enum {
    kHeadingX = 64,
    kMarkerX = 56,
    kEndX = 72,
    kClockX = 272,
    kHitPointsX = 344,
    kShieldsX = 424,
    kDateX = 472,
    kSpeedX = 560,  // a run played below full speed: its game speed
    kFirstRowY = 52,
    kRowStep = 16,
    kVisibleRows = 22,
    kHelpY = 418,
    kHighlight = 48,
    kBestHeadingRow = 0,
    kFirstBestRow = 1,
    kLatestHeadingRow = kFirstBestRow + kRecordEndings,
    kFirstLatestRow = kLatestHeadingRow + 1,
    kNoItem = -1,
    // Frames with every key up before the screen listens: the key that opened it, or the Esc
    // that left a watched run (which a new window may still be told of once it has the focus),
    // is not taken for a press of its own.
    kQuietFrames = 30,
};

RecordsScreen& Screen() {
    return game.screens.records;
}

// The line of an item: 0..3 the endings' best, then the latest runs.
const RecordLine& LineOf(int item) {
    return item < kRecordEndings ? Screen().best[item] : Screen().latest[item - kRecordEndings];
}

int ItemCount() {
    return kRecordEndings + Screen().latestCount;
}

int RowOf(int item) {
    return item < kRecordEndings ? kFirstBestRow + item : kFirstLatestRow + item - kRecordEndings;
}

int RowCount() {
    const int latest = Screen().latestCount > 0 ? Screen().latestCount : 1;  // "no runs yet"
    return kFirstLatestRow + latest;
}

// The next item from `item` in direction `step` that holds a run, or `item` when none does.
int NextItem(int item, int step) {
    for (int i = item + step; i >= 0 && i < ItemCount(); i += step) {
        if (LineOf(i).run != kNoRun) return i;
    }
    return item;
}

void KeepInView(int item) {
    if (item == kNoItem) return;
    RecordsScreen& screen = Screen();
    const int row = RowOf(item);
    if (row < screen.firstRow) screen.firstRow = row;
    if (row >= screen.firstRow + kVisibleRows) screen.firstRow = row - kVisibleRows + 1;
    if (item == NextItem(kNoItem, 1)) screen.firstRow = 0;  // the first line shows its heading too
}

void DrawLine(const RecordLine& line, int y) {
    const GameTexts& t = Texts();
    const int white = game.colors.white;
    const int end = line.end >= 0 && line.end < kRecordEnds ? line.end : kRecordEnds - 1;
    GfxDrawText(kEndX, y, white, "%s", t.recordEnds[end]);
    if (line.seconds >= 0) {
        GfxDrawText(kClockX, y, white, t.clock, line.seconds / 60, line.seconds % 60);
    }
    if (line.hitPoints >= 0) GfxDrawText(kHitPointsX, y, white, t.creditsHitPoints, line.hitPoints);
    if (line.shields >= 0) GfxDrawText(kShieldsX, y, white, t.shields, line.shields);
    if (line.year > 0) GfxDrawText(kDateX, y, white, "%04d-%02d-%02d", line.year, line.month, line.day);
    if (line.gameSpeed >= kSlowestSpeed && line.gameSpeed < kFullSpeed) {
        GfxDrawText(kSpeedX, y, white, t.speedPercent, static_cast<int>(line.gameSpeed));
    }
}

// The title's picture darkened behind the two lists, the chosen line under a faint bar.
void DrawRecords() {
    const GameTexts& t = Texts();
    const RecordsScreen& screen = Screen();
    DrawScreenBackdrop(t.recordsTitle);
    for (int row = screen.firstRow; row < RowCount() && row < screen.firstRow + kVisibleRows; ++row) {
        const int y = kFirstRowY + (row - screen.firstRow) * kRowStep;
        if (row == kBestHeadingRow || row == kLatestHeadingRow) {
            GfxDrawText(kHeadingX, y, game.colors.white, "%s",
                        row == kBestHeadingRow ? t.recordsBest : t.recordsLatest);
            continue;
        }
        const int item = row < kLatestHeadingRow ? row - kFirstBestRow : kRecordEndings + row - kFirstLatestRow;
        if (item >= ItemCount()) {
            GfxDrawText(kEndX, y, game.colors.white, "%s", t.recordsNone);
            continue;
        }
        if (item == screen.item) {
            GfxSetBlendMode(kBlendAlpha, kHighlight);
            GfxDrawBox(kMarkerX - 4, y - 1, kScreenWidth - kMarkerX + 4, y + 15, game.colors.white, kFilled);
            GfxSetBlendMode(kBlendOpaque, 255);
            GfxDrawText(kMarkerX, y, game.colors.white, ">");
        }
        const RecordLine& line = LineOf(item);
        if (line.run == kNoRun) {
            GfxDrawText(kEndX, y, game.colors.white, "%s",
                        t.recordEnds[item < kRecordEndings ? item : kRecordEnds - 1]);
            GfxDrawText(kClockX, y, game.colors.white, "%s", t.recordsNotYet);
        } else {
            DrawLine(line, y);
        }
    }
    DrawHelpLine(kHeadingX, kHelpY, t.recordsHelp, t.recordsHelpKeys, t.recordsHelpPad);
}

// Texts spoken: the chosen run, once it is chosen; "no runs yet" when none is kept.
void SayChosenRun() {
    RecordsScreen& screen = Screen();
    if (screen.item == screen.saidItem) return;
    screen.saidItem = screen.item;
    const GameTexts& t = Texts();
    if (screen.item == kNoItem) {
        Say(t.recordsNone, kSayNow);
        return;
    }
    const RecordLine& line = LineOf(screen.item);
    const int end = line.end >= 0 && line.end < kRecordEnds ? line.end : kRecordEnds - 1;
    if (line.run == kNoRun) {
        char text[kTextBufferSize / 2];
        std::snprintf(text, sizeof text, "%s: %s", t.recordEnds[screen.item < kRecordEndings ? screen.item : end],
                      t.recordsNotYet);
        Say(text, kSayNow);
        return;
    }
    SayRecordLine(line, t.recordEnds[end]);
}

}  // namespace

void OpenRecords(bool fromTitle) {
    game.scene.id = SceneId::Records;
    game.scene.entered = 0;
    game.screens.records.titleEntered = fromTitle ? 1 : 0;
    game.screens.records.visited = 1;
}

SceneStep UpdateRecords() {
    RecordsScreen& screen = Screen();
    if (game.scene.entered == 0) {
        screen.item = NextItem(kNoItem, 1);  // kNoItem when no run is kept
        screen.firstRow = 0;
        screen.leaving = 0;
        screen.waitingForRelease = 1;
        screen.quietFrames = 0;
        screen.watchRun = kNoRun;
        screen.saidItem = kNoItem - 1;  // nothing said yet: not even "no runs"
        game.scene.entered = 1;
    }
    if (screen.leaving) {
        if (BackToTitleOnceEscIsUp(screen.leaving, screen.titleEntered)) return SceneStep::RunNow;
    } else if (screen.waitingForRelease) {
        screen.quietFrames = AnyKeyDown() ? 0 : screen.quietFrames + 1;
        if (screen.quietFrames >= kQuietFrames) screen.waitingForRelease = 0;
    } else if (KeyNewlyPressed(kKeyEsc) || KeyNewlyPressed(kKeyX)) {
        screen.leaving = 1;
    } else if (screen.item != kNoItem) {
        if (KeyNewlyPressed(kKeyUp)) screen.item = NextItem(screen.item, -1);
        if (KeyNewlyPressed(kKeyDown)) screen.item = NextItem(screen.item, 1);
        KeepInView(screen.item);
        if (KeyNewlyPressed(kKeyZ)) {
            // The program's top shows the run once this session has ended.
            screen.watchRun = LineOf(screen.item).run;
            StopIfPlaying(game.assets.bgmPrologue);
            return SceneStep::End;
        }
    }
    if (!screen.leaving) SayChosenRun();
    DrawRecords();
    return SceneStep::Stay;
}
