// command_line.h -- the game's command-line options
#pragma once

#include "platform/platform_journal.h"  // JournalMode

enum WindowChoice {
    kWindowAsk = 0,         // the question box decides (no option given)
    kWindowWindowed = 1,    // --window
    kWindowFullScreen = 2,  // --fullscreen
};

struct CommandLine {
    int window;               // WindowChoice
    int journal;              // JournalMode
    const char* journalPath;  // the journal's file (points into argv), nullptr when off
    const char* language;     // --lang's language code (points into argv), nullptr when not given
    int help;                 // 1: print the usage and leave with status 0
    int version;              // 1: print the version and leave with status 0
    int runs;                 // 1: print the table of kept runs and leave (--runs)
    int records;              // 1: start at the records screen, or go back to it after --replay
};

enum { kCommandLineErrorBytes = 256 };

// The usage text printed by --help and after a bad command line.
extern const char kUsageText[];

// Reads argv[1..argc-1] into `out`. 0 when the line is valid; -1 with a one-line reason
// (no newline) in `error` otherwise. Options may come in any order, each at most once;
// --window and --fullscreen exclude each other, as do the three journal options and --runs;
// --records goes with plain play or --replay;
// --lang names a language the game has. The journal's file may be a run name (runs/run_names.h), which
// the program's top looks up.
int ParseCommandLine(int argc, const char* const* argv, CommandLine* out, char* error, int errorSize);
