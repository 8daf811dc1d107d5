// command_line_test.cpp -- the options the game accepts and the lines it refuses
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Runs ParseCommandLine on tables of word lists and checks the result code, the options and the
// error text. Parse builds each argument list and returns all three together in a Parsed, so that
// a failing check can print the parser's own message. An accepted line gives 0 and is judged by
// its options; a refused one gives -1 and is judged by its reason.
struct Parsed {
    int result;
    CommandLine options;
    std::string error;
};

// Takes the words by value, so the program name goes into a copy and the caller's list keeps its
// size. The parser passes over that first word: `--windowed` alone is refused by its own name, not
// as "haroka".
Parsed Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "haroka");
    Parsed parsed;
    char error[kCommandLineErrorBytes];
    parsed.result =
        ParseCommandLine(static_cast<int>(words.size()), words.data(), &parsed.options, error, sizeof error);
    // The text is copied while the local buffer still exists. This happens on success too, so the
    // parser must leave a terminated string even when it has nothing to report.
    parsed.error = error;
    return parsed;
}

TEST(CommandLineTest, AcceptedLines) {
    struct Case {
        std::vector<const char*> words;
        int window;
        int journal;
        const char* path;
        int help;
        int version;
    };
    // A journal option takes the next word whatever it looks like: after `--replay`, `--check` is
    // the path and not a second journal option.
    const Case cases[] = {
        {{}, kWindowAsk, kJournalOff, nullptr, 0, 0},
        {{"--window"}, kWindowWindowed, kJournalOff, nullptr, 0, 0},
        {{"--fullscreen"}, kWindowFullScreen, kJournalOff, nullptr, 0, 0},
        {{"--help"}, kWindowAsk, kJournalOff, nullptr, 1, 0},
        {{"--version"}, kWindowAsk, kJournalOff, nullptr, 0, 1},
        {{"--record", "run.jnl"}, kWindowAsk, kJournalRecord, "run.jnl", 0, 0},
        {{"--window", "--replay", "--check"}, kWindowWindowed, kJournalReplay, "--check", 0, 0},
        {{"--check", "a b", "--fullscreen"}, kWindowFullScreen, kJournalCheck, "a b", 0, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.words);
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
        ASSERT_EQ(p.result, 0) << p.error;
        EXPECT_EQ(p.options.window, c.window);
        EXPECT_EQ(p.options.journal, c.journal);
        // Null becomes an empty string on both sides, because a std::string cannot be built from a
        // null pointer.
        EXPECT_EQ(p.options.journalPath == nullptr ? "" : std::string(p.options.journalPath),
                  c.path == nullptr ? "" : std::string(c.path));
        EXPECT_EQ(p.options.help, c.help);
        EXPECT_EQ(p.options.version, c.version);
        EXPECT_EQ(p.options.language, nullptr);
    }
}

TEST(CommandLineTest, RunsListedAloneAndRunNamesPassedAsTheJournal) {
    const Parsed listed = Parse({"--runs"});
    ASSERT_EQ(listed.result, 0) << listed.error;
    EXPECT_EQ(listed.options.runs, 1);
    EXPECT_EQ(Parse({}).options.runs, 0);
    // A run's name is the journal's file as far as the line goes; the program's top looks it up.
    const Parsed best = Parse({"--check", "best-good"});
    ASSERT_EQ(best.result, 0) << best.error;
    EXPECT_STREQ(best.options.journalPath, "best-good");
    // Both orders are tried, since the clash must be noticed whether `--runs` comes before or
    // after the journal option.
    for (const auto& words : {std::vector<const char*>{"--runs", "--replay", "last"},
                              std::vector<const char*>{"--check", "best", "--runs"}}) {
        const Parsed p = Parse(words);
        EXPECT_EQ(p.result, -1);
        EXPECT_NE(p.error.find("one journal at a time"), std::string::npos) << p.error;
    }
}

TEST(CommandLineTest, LanguageOption) {
    for (const char* code : {"ja", "en"}) {
        const Parsed p = Parse({"--window", "--lang", code});
        ASSERT_EQ(p.result, 0) << p.error;
        EXPECT_STREQ(p.options.language, code);
        EXPECT_EQ(p.options.window, kWindowWindowed);
    }
}

TEST(CommandLineTest, RefusedLinesSayWhy) {
    struct Case {
        std::vector<const char*> words;
        const char* reason;
    };
    // For a clash the message names the later option, the one that could not be added. An empty
    // file name counts as a missing one, and language codes are matched with their case, so `EN`
    // is unknown.
    const Case cases[] = {
        {{"--windowed"}, "unknown option '--windowed'"},
        {{"-w"}, "unknown option '-w'"},
        {{"game.jnl"}, "unknown option 'game.jnl'"},
        {{"--window", "--fullscreen"}, "'--fullscreen': the window is chosen once"},
        {{"--record"}, "'--record' needs a file"},
        {{"--check", ""}, "'--check' needs a file"},
        {{"--record", "a", "--replay", "b"}, "'--replay': one journal at a time"},
        {{"--lang"}, "'--lang' needs a language code"},
        {{"--lang", "it"}, "unknown language 'it' (the game has ja, en, zh, ru, es, pt, de, fr, pl, ko)"},
        {{"--lang", ""}, "unknown language '' (the game has ja, en, zh, ru, es, pt, de, fr, pl, ko)"},
        {{"--lang", "EN"}, "unknown language 'EN' (the game has ja, en, zh, ru, es, pt, de, fr, pl, ko)"},
        {{"--lang", "en", "--lang", "ja"}, "'--lang': the language is chosen once"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.words);
        EXPECT_EQ(p.result, -1) << c.reason;
        EXPECT_EQ(p.error, c.reason);
    }
}

}  // namespace
