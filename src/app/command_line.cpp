// command_line.cpp -- reads the game's options: window choice, journal, help and version
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "app/language.h"
#include "game/texts.h"

// Turns the argument list into a CommandLine, or into a one-line reason for refusing it.
// ParseCommandLine looks up each argument in a table through FindOption and acts on the entry's
// kind; options with a value also consume the next argument. Conflicts are refused as they are
// met, except those of --records, which wait until the whole line is read. Refusals go through
// Fail or UnknownLanguage, which fill the caller's buffer and return the -1 that the parser passes
// on.
const char kUsageText[] =
    "Usage: haroka [OPTION]\n"
    "Run through a dark cave to its exit.\n"
    "\n"
    "  --window         play in a 640 x 480 window, without the question box\n"
    "  --fullscreen     play full screen, without the question box\n"
    "  --lang CODE      play in the language of CODE (ja, en, zh, ru, es, pt, de, fr, pl, ko),\n"
    "                   whatever the player's language\n"
    "  --record FILE    play and write the run's journal to FILE\n"
    "  --replay RUN     watch the run recorded in RUN\n"
    "  --check RUN      replay RUN without a window and check every frame\n"
    "  --runs           list the kept runs, one a line, with their journals\n"
    "  --records        start at the records screen (F2); after --replay, go back to it\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Every game is journaled by itself into $XDG_DATA_HOME/haroka/runs (unless it is\n"
    "recorded, replayed or checked): the last 20 runs and the best of each ending are kept.\n"
    "RUN is a journal's file, or one of the kept runs: last, best, best-best, best-good,\n"
    "best-normal, best-bad (./last names a file called last).\n"
    "\n"
    "Keys: Z attack, X shield, Up go faster, Down stop, Tab give up, Esc or F12 quit,\n"
    "F1 settings and F2 records (on the title; Esc goes back), M mute,\n"
    "Alt+Enter window or full screen.\n"
    "Settings: $XDG_CONFIG_HOME/haroka/settings.ini (default ~/.config/haroka/settings.ini).\n";

// The parser's switch has no case for kJournalOption, which lands in its default branch. A kind
// added here without its own case would be read as a journal option that takes a file.
enum OptionKind {
    kFlagWindow,
    kFlagFullScreen,
    kFlagHelp,
    kFlagVersion,
    kFlagRuns,
    kFlagRecords,
    kJournalOption,
    kLanguageOption,
};

struct OptionEntry {
    const char* name;
    int kind;     // OptionKind
    int journal;  // JournalMode of a journal option
};

// The three journal options share one kind and differ only in the last column, which the parser
// copies into the result. For other kinds that column is not read.
static const OptionEntry kOptions[] = {
    // clang-format off
    {"--window", kFlagWindow, kJournalOff},     {"--fullscreen", kFlagFullScreen, kJournalOff},
    {"--help", kFlagHelp, kJournalOff},         {"--version", kFlagVersion, kJournalOff},
    {"--record", kJournalOption, kJournalRecord}, {"--replay", kJournalOption, kJournalReplay},
    {"--check", kJournalOption, kJournalCheck},   {"--lang", kLanguageOption, kJournalOff},
    {"--runs", kFlagRuns, kJournalOff},         {"--records", kFlagRecords, kJournalOff},
    // clang-format on
};

// Only a whole, exact match counts, so "--lang=en" is not found; the code has to be a separate
// argument.
static const OptionEntry* FindOption(const char* name) {
    for (const OptionEntry& entry : kOptions) {
        if (std::strcmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}

// The format must hold exactly one %s, for the argument. Text too long for the buffer is cut off
// and still terminated.
static int Fail(char* error, int errorSize, const char* format, const char* argument) {
    std::snprintf(error, static_cast<size_t>(errorSize), format, argument);
    return -1;
}

// The refusal of a --lang code, listing the codes of the game's languages.
static int UnknownLanguage(char* error, int errorSize, const char* code) {
    // Half the error buffer, 128 bytes, leaves room for the rest of the message: 35 characters of
    // fixed text, 40 of the code at most and 127 of the list make 202, within 256.
    char codes[kCommandLineErrorBytes / 2] = "";
    for (int i = 0; i < kLanguageCount; ++i) {
        // strncat's limit leaves out the terminator it adds, hence the -1. Once the list is full
        // the limit is 0 and further codes are dropped.
        std::strncat(codes, i == 0 ? "" : ", ", sizeof codes - std::strlen(codes) - 1);
        std::strncat(codes, kLanguageCodes[i], sizeof codes - std::strlen(codes) - 1);
    }
    std::snprintf(error, static_cast<size_t>(errorSize), "unknown language '%.40s' (the game has %s)", code, codes);
    return -1;
}

// On failure `out` keeps whatever was read before the bad argument, so use it only when 0 is
// returned. For "--replay last --records", the first pass takes "last" as the path and steps over
// it, the second sets records, and the final check accepts the pair.
int ParseCommandLine(int argc, const char* const* argv, CommandLine* out, char* error, int errorSize) {
    *out = CommandLine{kWindowAsk, kJournalOff, nullptr, nullptr, 0, 0, 0, 0};
    if (errorSize > 0) error[0] = '\0';
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const OptionEntry* option = FindOption(argument);
        if (option == nullptr) return Fail(error, errorSize, "unknown option '%s'", argument);
        switch (option->kind) {
        case kFlagWindow:
        case kFlagFullScreen:
            // Any earlier choice counts, so a repeated --window is refused just like --window with
            // --fullscreen.
            if (out->window != kWindowAsk) return Fail(error, errorSize, "'%s': the window is chosen once", argument);
            out->window = option->kind == kFlagWindow ? kWindowWindowed : kWindowFullScreen;
            break;
        case kFlagHelp:
            out->help = 1;
            break;
        case kFlagVersion:
            out->version = 1;
            break;
        case kFlagRuns:
            // Catches a journal option given before --runs; the default branch catches the
            // opposite order.
            if (out->journal != kJournalOff) return Fail(error, errorSize, "'%s': one journal at a time", argument);
            out->runs = 1;
            break;
        case kFlagRecords:
            out->records = 1;
            break;
        case kLanguageOption:
            if (out->language != nullptr) return Fail(error, errorSize, "'%s': the language is chosen once", argument);
            if (i + 1 >= argc) return Fail(error, errorSize, "'%s' needs a language code", argument);
            // Advancing i here keeps the loop from reading the code as an option of its own.
            out->language = argv[++i];
            if (FindLanguage(out->language) < 0) return UnknownLanguage(error, errorSize, out->language);
            break;
        default:
            if (out->journal != kJournalOff || out->runs) {
                return Fail(error, errorSize, "'%s': one journal at a time", argument);
            }
            // Only a missing or empty value is refused. The next argument is taken as it stands,
            // so "--record --replay" records to a file named "--replay".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fail(error, errorSize, "'%s' needs a file", argument);
            out->journal = option->journal;
            out->journalPath = argv[++i];
            break;
        }
    }
    // Checked after the loop because --records may come before the option it conflicts with:
    // "--records --check last" gets through the loop and is refused here.
    if (out->records && (out->runs || (out->journal != kJournalOff && out->journal != kJournalReplay))) {
        return Fail(error, errorSize, "'%s' goes with plain play or --replay only", "--records");
    }
    return 0;
}
