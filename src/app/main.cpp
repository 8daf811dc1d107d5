// main.cpp -- the game's entry point: reads the command line, then runs the game
#include <cstdio>

#include "app/command_line.h"
#include "app/run_game.h"
#include "platform/platform_launch.h"

enum {
    kExitUsage = 2,
    kExitJournal = 2,  // the journal cannot be used: unreadable, unwritable, or of another road
    kJournalMessageBytes = 768,
};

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
    if (options.window != kWindowAsk) SysPresetAnswer(options.window == kWindowFullScreen ? 1 : 0);
    if (options.journal == kJournalOff) return RunGame();

    // A check shows nothing, so it asks nothing either.
    if (options.journal == kJournalCheck && options.window == kWindowAsk) SysPresetAnswer(0);
    char message[kJournalMessageBytes];
    if (SysJournalOpen(options.journal, options.journalPath, HAROKA_VERSION, message, sizeof message) != 0) {
        std::fprintf(stderr, "haroka: %s\n", message);
        return kExitJournal;
    }
    const int result = RunGame();
    const int verdict = SysJournalClose(message, sizeof message);
    if (message[0] != '\0') std::fprintf(verdict == 0 ? stdout : stderr, "%s%s\n", verdict == 0 ? "" : "haroka: ", message);
    return verdict != 0 ? verdict : result;
}
