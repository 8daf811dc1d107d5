// main.cpp -- the game's entry point: reads the command line, then runs the game
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/language.h"
#include "app/run_game.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"
#include "runs/kept_runs.h"
#include "runs/run_names.h"

enum {
    kExitUsage = 2,
    kExitJournal = 2,  // the journal cannot be used: unreadable, unwritable, or of another road
    kJournalMessageBytes = 768,
    kKeptRunPathBytes = 4096,
    kRunsTableBytes = 96 * 1024,
};

// A problem of the settings file: one line on standard error, and the game goes on.
static void ReportSettingsProblem(void*, int line, const char* problem) {
    if (line > 0) {
        std::fprintf(stderr, "haroka: settings.ini:%d: %s\n", line, problem);
    } else {
        std::fprintf(stderr, "haroka: settings.ini: %s\n", problem);
    }
}

// The player's settings file read into game.program.settings, and kept as the journal's settings.
// No settings file yet (or an empty one) is the player's first start, which holds the key list
// up where the keys are not in view already; the journal keeps it as settings of no length.
static void LoadPlayerSettings() {
    static char text[kMaxSettingsBytes];
    const int length = SysLoadSettings(text, sizeof text);
    if (length < 0) std::fprintf(stderr, "haroka: settings.ini cannot be read; the defaults are used\n");
    ReadSettings(text, length, &game.program.settings, ReportSettingsProblem, nullptr);
    static char normal[kMaxSettingsBytes];
    if (length == 0 && SysKeysInView() == 0) {
        SysJournalSetSettings("", 0);
    } else {
        SysJournalSetSettings(normal, FormatSettings(game.program.settings, normal, sizeof normal));
    }
}

// The kept runs, as read for this session, handed to a list beside the game where there is one.
static void OfferKeptRuns() {
    static char table[kRunsTableBytes];
    const int length = FormatKeptRunsTable(table, sizeof table);
    SysOfferRuns(table, length < 0 ? 0 : length);
}

static char keptPath[kKeptRunPathBytes];   // the journal of a kept run named on the command line
static char watchPath[kKeptRunPathBytes];  // the journal of the run chosen on the records screen

// The game started again in place of this one, in the window mode it ended in: showing the
// journal at `replay` and then the records screen, or (nullptr) at the records screen.
static int RunAgain(const char* program, const char* replay) {
    const char* mode = SysEndedFullScreen() ? "--fullscreen" : "--window";
    const char* withReplay[] = {program, mode, "--replay", replay, "--records", nullptr};
    const char* records[] = {program, mode, "--records", nullptr};
    return SysRunAgain(replay != nullptr ? withReplay : records);
}

// The first road: plain play, every session journaled into the player's runs folder by itself.
static int PlayKeptSession(const CommandLine& options, const char* program, const char* languageCode) {
    // Every session is journaled into the player's runs folder, unless that cannot be done; a
    // copy refused by the single-copy rule ends here, as a start that fails, the folder untouched.
    const int begun = BeginKeptRun(HAROKA_VERSION, languageCode);
    if (begun == kKeptRunAnotherCopy) return -1;
    const bool kept = begun == kKeptRunRecording;
    if (!kept) ReadKeptRuns();
    // Where the game may be stopped without its end (a browser tab closed), the platform can
    // name the journal as the end would have.
    if (kept) SysOnPutAside(KeptRunEndNow);
    FillRecords(&game.screens.records);
    OfferKeptRuns();
    SettleFolders(HAROKA_DATA_FROM_PROGRAM);
    game.program.firstStart = static_cast<Flag>(SysJournalFirstStart());
    const int result = RunGame(options.records != 0);
    // A run chosen on the records screen: its journal is named before the folder changes.
    const bool watch = game.screens.records.watchRun != kNoRun &&
                       KeptRunPath(game.screens.records.watchRun, watchPath, sizeof watchPath) == 0;
    SysOnPutAside(nullptr);
    if (kept) EndKeptRun();
    if (watch) RunAgain(program, watchPath);
    return result;
}

// The second road: a journal named on the command line, recorded (--record), shown (--replay)
// or checked frame by frame (--check).
static int PlayJournal(CommandLine options, const char* program, const char* languageCode) {
    // A run watched from the records screen, which comes back after it.
    if (options.records && options.journal == kJournalReplay && ReadKeptRuns() == 0) OfferKeptRuns();
    // A check shows nothing, so it asks nothing either.
    if (options.journal == kJournalCheck && options.window == kWindowAsk) SysPresetAnswer(0);
    char message[kJournalMessageBytes];
    // A kept run's name ("last", "best", ...) picks its journal; ./last names a file called last.
    if (options.journal != kJournalRecord && IsRunName(options.journalPath)) {
        if (FindKeptRun(options.journalPath, keptPath, sizeof keptPath, message, sizeof message) != 0) {
            std::fprintf(stderr, "haroka: %s\n", message);
            return kExitJournal;
        }
        options.journalPath = keptPath;
    }
    // Opened before the game settles into its folders: a relative path names the player's file.
    if (SysJournalOpen(options.journal, options.journalPath, HAROKA_VERSION, languageCode, message, sizeof message) !=
        0) {
        std::fprintf(stderr, "haroka: %s\n", message);
        return kExitJournal;
    }
    // A replayed run is played in the language it was recorded in.
    const int recorded = FindLanguage(SysJournalLanguage());
    if (recorded < 0) {
        std::fprintf(stderr, "haroka: %s: played in the language '%s', which this game lacks\n", options.journalPath,
                     SysJournalLanguage());
        SysJournalClose(message, sizeof message);
        return kExitJournal;
    }
    game.program.language = static_cast<Language>(recorded);
    game.program.hintsAsOfOld = static_cast<Flag>(SysJournalHintsAsOfOld());
    // ... and with the settings it was recorded with (the defaults for older journals).
    int settingsLength = 0;
    const char* settings = SysJournalSettings(&settingsLength);
    if (options.journal != kJournalRecord)
        ReadSettings(settings, settingsLength, &game.program.settings, nullptr, nullptr);
    const bool replayed = options.journal != kJournalRecord;
    if (!replayed) {
        SettleFolders(HAROKA_DATA_FROM_PROGRAM);
    } else if (EnterScratchFolder(HAROKA_DATA_FROM_PROGRAM, message, sizeof message) != 0) {
        std::fprintf(stderr, "haroka: %s\n", message);
        return kExitJournal;
    }
    game.program.firstStart = static_cast<Flag>(SysJournalFirstStart());  // a replay's as recorded
    const int result = RunGame();
    const int verdict = SysJournalClose(message, sizeof message);
    if (message[0] != '\0')
        std::fprintf(verdict == 0 ? stdout : stderr, "%s%s\n", verdict == 0 ? "" : "haroka: ", message);
    if (options.journal == kJournalCheck && verdict == 0) PrintCheckedRun();
    std::uint64_t recordHash = 0;
    if (replayed && LeaveScratchFolder(kClearRecordFileName, &recordHash) == 1 && options.journal == kJournalCheck) {
        std::printf("clear record: %016llx\n", static_cast<unsigned long long>(recordHash));
    }
    if (options.records && options.journal == kJournalReplay) RunAgain(program, nullptr);
    return verdict != 0 ? verdict : result;
}

int main(int argc, char** argv) {
    CommandLine options;
    char error[kCommandLineErrorBytes];
    if (ParseCommandLine(argc, argv, &options, error, sizeof error) != 0) {
        std::fprintf(stderr, "haroka: %s\n%s", error, kUsageText);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("haroka %s\n", HAROKA_VERSION);
        return 0;
    }
    if (options.runs) return PrintKeptRuns();
    // The program's top reads the player's language settings; the game sees only the choice.
    const LanguageEnvironment environment = {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                             std::getenv("LANG")};
    // A replayed run plays with the settings of its journal instead.
    const bool replaying = options.journal == kJournalReplay || options.journal == kJournalCheck;
    if (!replaying) LoadPlayerSettings();
    const int saved = game.program.settings.language;
    game.program.language = ChooseLanguage(
        options.language, saved >= 0 && saved < kLanguageCount ? kLanguageCodes[saved] : nullptr, environment);
    if (options.window != kWindowAsk) SysPresetAnswer(options.window == kWindowFullScreen ? 1 : 0);
    const char* languageCode = kLanguageCodes[static_cast<int>(game.program.language)];
    if (options.journal == kJournalOff) return PlayKeptSession(options, argv[0], languageCode);
    return PlayJournal(options, argv[0], languageCode);
}
