// journal_test.cpp -- the journal's format, its reader's limits, and record-then-check through the session
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal/fnv1a.h"
#include "platform/journal/frame_hash.h"
#include "platform/journal/game_random.h"
#include "platform/journal/journal_reader.h"
#include "platform/journal/journal_session.h"
#include "platform/journal/journal_writer.h"
#include "as_player.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"
#include "scratch_dir.h"

namespace {

typedef std::vector<unsigned char> Bytes;

enum { kPixels = 640 * 480 };

std::uint32_t pixels[kPixels];  // a screen for the tests

// A journal written by the writer into a scratch file and read back whole.
struct WrittenJournal {
    ScratchDir dir{"haroka-journal"};
    std::string path = dir.path().string() + "/run.hj";
    JournalWriter writer;

    WrittenJournal() {
        JournalWriteStart(&writer, std::fopen(path.c_str(), "wb"), "9.8.7", 0x1122334455667788ull, "en");
    }

    Bytes Finish() {
        EXPECT_EQ(JournalWriteEnd(&writer), 0);
        Bytes bytes;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return bytes;
    }
};

std::vector<JournalEvent> ReadAll(const Bytes& bytes, JournalReader* reader) {
    JournalReadBuffer(reader, bytes.data(), bytes.size());
    EXPECT_EQ(JournalReadHeader(reader), 0) << reader->error;
    std::vector<JournalEvent> events;
    JournalEvent e;
    do {
        EXPECT_EQ(JournalReadEvent(reader, &e), 0) << reader->error;
        events.push_back(e);
    } while (e.kind != kJournalEnd && e.kind != kJournalCutShort && reader->error[0] == '\0');
    return events;
}

TEST(Journal, WriterAndReaderAgreeOnEveryEvent) {
    WrittenJournal j;
    for (int i = 0; i < 130; ++i) JournalWriteRandom(&j.writer);  // 64 + 64 + 2
    unsigned char keys[256] = {};
    keys[0x2c] = keys[0xc8] = 1;
    JournalWriteKeys(&j.writer, keys);
    JournalWriteSound(&j.writer, -1);
    JournalWriteSound(&j.writer, 1);
    JournalWriteFrame(&j.writer, 0xfedcba9876543210ull, 0, 0);
    std::memset(keys, 1, sizeof keys);  // every key down at once: the long count
    JournalWriteKeys(&j.writer, keys);
    JournalWriteFrame(&j.writer, 42, 1, 0xdeadbeef);
    JournalWriteClosed(&j.writer);
    JournalReader reader;
    const std::vector<JournalEvent> events = ReadAll(j.Finish(), &reader);

    EXPECT_STREQ(reader.gameVersion, "9.8.7");
    EXPECT_EQ(reader.seed, 0x1122334455667788ull);
    EXPECT_STREQ(reader.language, "en");
    ASSERT_EQ(events.size(), 11u);
    const int kinds[] = {kJournalRandom, kJournalRandom, kJournalRandom, kJournalKeys,   kJournalSound, kJournalSound,
                         kJournalFrame,  kJournalKeys,   kJournalFrame,  kJournalClosed, kJournalEnd};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[0].count + events[1].count + events[2].count, 130);
    ASSERT_EQ(events[3].count, 2);
    EXPECT_EQ(events[3].keys[0], 0x2c);
    EXPECT_EQ(events[3].keys[1], 0xc8);
    EXPECT_EQ(events[4].answer, -1);
    EXPECT_EQ(events[5].answer, 1);
    EXPECT_EQ(events[6].picture, 0xfedcba9876543210ull);
    EXPECT_EQ(events[6].hasSounds, 0);
    EXPECT_EQ(events[7].count, 253);  // the other 253 of scan codes 1..255 went down
    EXPECT_EQ(events[8].picture, 42u);
    EXPECT_EQ(events[8].hasSounds, 1);
    EXPECT_EQ(events[8].soundDigest, 0xdeadbeefu);
    EXPECT_EQ(reader.frames, 2);
}

// A valid journal's header (version "1.0", seed 0, and the language's code unless it is empty,
// as journals were before the language was recorded) followed by `events`.
Bytes Journal(const Bytes& events, const std::string& language = "") {
    Bytes b;
    for (int i = 0; i < kJournalTagBytes; ++i) b.push_back(static_cast<unsigned char>(kJournalTag[i]));
    const unsigned char holds = language.empty() ? kHoldsAll : kHoldsAll | kHoldsLanguage;
    const unsigned char rest[] = {kJournalVersion, holds, 3, '1', '.', '0', 0, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), rest, rest + sizeof rest);
    b.insert(b.end(), language.begin(), language.end());
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

Bytes Frame() {
    return Bytes{kEventFrame, 1, 2, 3, 4, 5, 6, 7, 8};
}

// `b` without its last `n` bytes.
Bytes Cut(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Journal, BadJournalsGiveOneLineNamingTheProblem) {
    Bytes otherVersion = Journal(Frame());
    otherVersion[kJournalTagBytes] = kJournalVersion + 1;
    Bytes otherHoldings = Journal(Frame());
    otherHoldings[kJournalTagBytes + 1] = kHoldsAll | 0x80;
    Bytes longVersion = Journal(Frame());
    longVersion[kJournalTagBytes + 2] = kMaxGameVersionBytes + 1;
    Bytes binaryVersion = Journal(Frame());
    binaryVersion[kJournalTagBytes + 3] = 7;
    const Bytes random = {0x3b, 0x91, 0x00, 0xfe, 0x17, 0x88, 0x42, 0x42, 0x09, 0xc3, 0x7f, 0x01, 0x02, 0x03};
    Bytes manyDraws = Journal(Bytes(kMaxDrawsPerFrame / kMaxRandomRun + 1, kEventRandomLast) + Frame());
    Bytes manyReads = Journal(Bytes(kMaxKeyReadsPerFrame + 1, kEventKeys) + Frame());
    Bytes manySounds = Journal(Bytes(kMaxSoundAnswersPerFrame + 1, kEventSound) + Frame());
    const struct {
        const char* name;
        Bytes bytes;
        const char* problem;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"random bytes", random, "not a journal of this game"},
        {"cut in the tag", Cut(Journal({}), 19), "truncated in the header"},
        {"cut in the seed", Cut(Journal({}), 3), "truncated in the header"},
        {"other format version", otherVersion, "journal format version 3; this game reads versions 1 to 2"},
        {"other holdings", otherHoldings, "holds other answers"},
        {"version too long", longVersion, "game version of 33 bytes"},
        {"version not text", binaryVersion, "unreadable game version"},
        {"cut in the language", Journal({}, "e"), "truncated in the header"},
        {"language not letters", Journal(Frame(), "E1"), "unreadable language in the header"},
        {"cut in a hash", Journal(Cut(Frame(), 2)), "truncated in frame 1"},
        {"cut after events of a frame", Journal(Frame() + Bytes{0x05, kEventKeys}), "truncated in frame 2"},
        {"cut after the window closed", Journal(Frame() + Bytes{kEventClosed}), "truncated in frame 2"},
        {"key twice", Journal(Bytes{kEventKeys + 2, 0x2c, 0x2c}), "key 44 listed twice or invalid in frame 1"},
        {"key zero", Journal(Bytes{kEventKeys + 1, 0}), "key 0 listed twice or invalid"},
        {"short count written long", Journal(Bytes{kEventKeysCounted, 3, 1, 2, 3}), "a count of 3 keys written long"},
        {"long count cut", Journal(Bytes{kEventKeysCounted, 200, 1, 2, 3}), "truncated in frame 1"},
        {"unknown event", Journal(Bytes{0x90}), "unknown event 0x90 in frame 1"},
        {"bytes after the end", Journal(Frame() + Bytes{kEventEnd, 0}), "bytes after the end event"},
        {"events after the window closed", Journal(Bytes{kEventClosed, 0x00}), "events after the window closed"},
        {"absurd random draws", manyDraws, "more than 1048576 random numbers in frame 1"},
        {"absurd keyboard reads", manyReads, "more than 16 keyboard reads in frame 1"},
        {"absurd sound answers", manySounds, "more than 1024 sound answers in frame 1"},
    };
    for (const auto& c : cases) {
        JournalSummary summary;
        char error[kJournalErrorBytes];
        EXPECT_EQ(JournalParse(c.bytes.data(), c.bytes.size(), &summary, error, sizeof error), -1) << c.name;
        EXPECT_NE(std::strstr(error, c.problem), nullptr) << c.name << ": " << error;
        EXPECT_EQ(std::strchr(error, '\n'), nullptr) << c.name;
    }
}

TEST(Journal, LanguageOfTheRunIsReadAndJapaneseWhenUnrecorded) {
    const struct {
        Bytes bytes;
        const char* language;
    } cases[] = {
        {Journal(Frame() + Bytes{kEventEnd}), "ja"},  // made before the language was recorded
        {Journal(Frame() + Bytes{kEventEnd}, "en"), "en"},
        {Journal(Frame() + Bytes{kEventEnd}, "fr"), "fr"},  // read as it is; the game judges it
    };
    for (const auto& c : cases) {
        JournalReader reader;
        const std::vector<JournalEvent> events = ReadAll(c.bytes, &reader);
        EXPECT_STREQ(reader.language, c.language);
        EXPECT_EQ(events.size(), 2u) << c.language;
    }
}

// A journal of language "en" with the player's settings `text` (its length as given) after it.
Bytes WithSettings(const std::string& text, int length, const Bytes& events) {
    Bytes b = Journal(events, "en");
    b[kJournalTagBytes + 1] |= kHoldsSettings;
    const std::size_t at = b.size() - events.size();
    Bytes settings{static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8)};
    settings.insert(settings.end(), text.begin(), text.end());
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), settings.begin(), settings.end());
    return b;
}

TEST(Journal, SettingsOfTheRunAreKeptWholeAndRefusedWhenBroken) {
    // Written and read back as they were, and none in a journal made before them.
    WrittenJournal j;
    std::fclose(j.writer.file);  // started again, with settings
    JournalWriteStart(&j.writer, std::fopen(j.path.c_str(), "wb"), "9.8.7", 1, "en", "mute = on\n", 10);
    JournalWriteFrame(&j.writer, 7, 0, 0);
    JournalReader reader;
    ReadAll(j.Finish(), &reader);
    EXPECT_EQ(std::string(reader.settings, static_cast<std::size_t>(reader.settingsLength)), "mute = on\n");
    ReadAll(Journal(Frame() + Bytes{kEventEnd}, "en"), &reader);
    EXPECT_EQ(reader.settingsLength, 0);

    const struct {
        const char* name;
        Bytes bytes;
        const char* problem;
    } cases[] = {
        {"settings too long", WithSettings("", kMaxJournalSettingsBytes + 1, Frame()), "settings of 2049 bytes"},
        {"settings cut", WithSettings("mute", 10, {}), "truncated in the header"},
        {"settings not text", WithSettings(std::string("mute\0on", 7), 7, Frame()), "unreadable settings"},
    };
    for (const auto& c : cases) {
        JournalSummary summary;
        char error[kJournalErrorBytes];
        EXPECT_EQ(JournalParse(c.bytes.data(), c.bytes.size(), &summary, error, sizeof error), -1) << c.name;
        EXPECT_NE(std::strstr(error, c.problem), nullptr) << c.name << ": " << error;
    }
}

TEST(Journal, RunCutShortAfterAWholeFrameIsReadable) {
    const struct {
        Bytes bytes;
        int frames, ended, closed;
    } cases[] = {
        {Journal(Frame() + Bytes{0x00, kEventKeys} + Frame()), 2, 0, 0},
        {Journal(Frame() + Bytes{kEventClosed, kEventEnd}), 1, 1, 1},
        {Journal(Frame() + Bytes{kEventKeys + 1, 0x01, kEventEnd}), 1, 1, 0},
    };
    for (const auto& c : cases) {
        JournalSummary summary;
        char error[kJournalErrorBytes];
        ASSERT_EQ(JournalParse(c.bytes.data(), c.bytes.size(), &summary, error, sizeof error), 0) << error;
        EXPECT_EQ(summary.frames, c.frames);
        EXPECT_EQ(summary.ended, c.ended);
        EXPECT_EQ(summary.closed, c.closed);
    }
}

// Journals are kept in the source tree: the hash and the random numbers must never change by
// accident, on this machine or another, or every journal would fail its check.
TEST(Journal, HashAndRandomNumbersArePinned) {
    for (int i = 0; i < kPixels; ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffff;
    const std::uint64_t base = HashPixels(pixels, kPixels);
    EXPECT_EQ(base, 0x6167f09119fb9b83ull) << std::hex << base;
    pixels[kPixels - 1] ^= 1;  // the last pixel
    EXPECT_NE(HashPixels(pixels, kPixels), base);
    pixels[kPixels - 1] ^= 1;
    pixels[12345] |= 0xff000000u;  // the unused top byte
    EXPECT_EQ(HashPixels(pixels, kPixels), base);
    pixels[12345] ^= 0x00010000u;  // one bit of red
    EXPECT_NE(HashPixels(pixels, kPixels), base);

    GameRandomSeed(1);
    int drawn[8];
    for (int& d : drawn) d = GameRandomNext(640);
    const int expected[8] = {518, 489, 227, 32, 482, 353, 34, 143};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(drawn[i], expected[i]) << i;
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) ++seen[GameRandomNext(4)];
    for (int v = 0; v < 5; ++v) EXPECT_GT(seen[v], 850) << v;
    EXPECT_EQ(GameRandomNext(0), 0);
}

// The FNV-1a of the clear record a check prints, and of the runs' index, is the standard one:
// the published values, and the same hash whether the bytes come at once or in parts.
TEST(Journal, FnvHashesAreTheStandardOnes) {
    const struct {
        const char* bytes;
        std::uint64_t wide;
        std::uint32_t narrow;
    } cases[] = {
        {"", 0xcbf29ce484222325ull, 0x811c9dc5u},
        {"a", 0xaf63dc4c8601ec8cull, 0xe40c292cu},
        {"foobar", 0x85944171f73967e8ull, 0xbf9cf968u},
    };
    for (const auto& c : cases) {
        const std::size_t length = std::strlen(c.bytes);
        EXPECT_EQ(Fnv1a64(kFnv64Start, c.bytes, length), c.wide) << c.bytes;
        EXPECT_EQ(Fnv1a32(c.bytes, length), c.narrow) << c.bytes;
    }
    EXPECT_EQ(Fnv1a64(Fnv1a64(kFnv64Start, "foo", 3), "bar", 3), 0x85944171f73967e8ull);
}

// One small game as the platform layer sees it: a start-up frame, then frames that draw random
// numbers, read keys, ask about a sound and show a picture made of what they were told.
int tinyGameQuitAt = -1;  // the frame at which the last TinyGame saw Esc or F12 and quit, or -1

struct TinyGame {
    int extraDraw = -1;  // frame that draws one number more than it should
    int paintOver = -1;  // frame whose picture gets one pixel wrong
    int frames = 4;
    int liveKey = -1;  // a key the player holds from frame 2 on (a replay's viewer)

    void Run() {
        JournalBegin(777);
        tinyGameQuitAt = -1;
        std::memset(pixels, 0, sizeof pixels);
        JournalFrame(pixels);
        for (int f = 2; f <= frames; ++f) {
            if (JournalClosed(0) != 0) break;
            unsigned char keys[256] = {};
            keys[0x2c] = f % 2;
            if (liveKey >= 0) keys[liveKey] = 1;
            JournalKeys(keys);
            if (keys[0x01] != 0 || keys[0x58] != 0) {
                tinyGameQuitAt = f;
                break;
            }
            int sum = JournalRandom(100) + JournalRandom(5) + keys[0x2c];
            if (f == extraDraw) sum += JournalRandom(9);
            if (JournalSoundPlaying(f == 3 ? 1 : 0) == 1) JournalSoundCommand(3, 0);
            pixels[f] = static_cast<std::uint32_t>(sum);
            if (f == paintOver) pixels[0] = 1;
            JournalFrame(pixels);
        }
        JournalEnd();
    }
};

struct Verdict {
    int open;
    int status;
    std::string message;
};

Verdict Session(int mode, const std::string& path, TinyGame game) {
    char line[512];
    // Recorded in English; checked by a game that would otherwise play in Japanese.
    Verdict v{SysJournalOpen(mode, path.c_str(), "1.0", mode == 1 ? "en" : "ja", line, sizeof line), 0, ""};
    if (v.open != 0) {
        v.message = line;
        return v;
    }
    game.Run();
    v.status = SysJournalClose(line, sizeof line);
    v.message = line;
    return v;
}

// The player's first start is kept as settings of no length, and a replay or a check says so;
// later starts (settings of their own) and journals from before settings were kept do not.
TEST(Journal, FirstStartIsKeptAndReplayedAsOne) {
    ScratchDir dir{"haroka-journal"};
    const struct {
        const char* name;
        const char* settings;  // nullptr: none given, as an older game
        int firstStart;
    } cases[] = {
        {"first start", "", 1},
        {"a later start", "mute = off\n", 0},
        {"no settings given", nullptr, 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.path().string() + "/start.hj";
        SysJournalSetSettings(c.settings, c.settings != nullptr ? static_cast<int>(std::strlen(c.settings)) : 0);
        char line[512];
        for (const int mode : {1, 3}) {  // recorded, then checked
            ASSERT_EQ(SysJournalOpen(mode, path.c_str(), "1.0", "en", line, sizeof line), 0) << line;
            EXPECT_EQ(SysJournalFirstStart(), c.firstStart) << c.name << ", mode " << mode;
            TinyGame().Run();
            EXPECT_EQ(SysJournalClose(line, sizeof line), 0) << line;
            SysJournalSetSettings("mute = off\n", 10);  // the checking game's own: not what a check plays
        }
    }
}

TEST(Journal, RecordedRunChecksAndEveryDifferenceNamesItsFrame) {
    ScratchDir dir{"haroka-journal"};
    const std::string path = dir.path().string() + "/tiny.hj";
    ASSERT_EQ(Session(1, path, TinyGame()).status, 0);
    const Verdict same = Session(3, path, TinyGame());
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.message, "ok: 4 frames");
    EXPECT_STREQ(SysJournalLanguage(), "en");  // the recorded run's, whatever the checking game's

    TinyGame painted;
    painted.paintOver = 3;
    const Verdict picture = Session(3, path, painted);
    EXPECT_EQ(picture.status, 1);
    EXPECT_NE(picture.message.find("frame 3 differs: its picture hashes to"), std::string::npos) << picture.message;

    TinyGame drawsMore;
    drawsMore.extraDraw = 2;
    TinyGame longer;
    longer.frames = 5;
    const struct {
        TinyGame game;
        const char* road;
    } roads[] = {
        // clang-format off
        {drawsMore, "frame 2: the game took another road: it draws a random number where the journal holds a sound answer"},
        {longer, "frame 5: the game took another road: it reads the keyboard where the journal holds the game's end"},
        // clang-format on
    };
    for (const auto& r : roads) {
        const Verdict v = Session(3, path, r.game);
        EXPECT_EQ(v.status, 2);
        EXPECT_NE(v.message.find(r.road), std::string::npos) << v.message;
    }
}

TEST(Journal, ViewerLeavesAReplayWithEscF12OrX) {
    ScratchDir dir{"haroka-journal"};
    const std::string path = dir.path().string() + "/tiny.hj";
    ASSERT_EQ(Session(1, path, TinyGame()).status, 0);
    // The key the viewer holds, and the frame the game quits at (-1: it plays to the end).
    const int cases[][2] = {{0x01, 2}, {0x58, 2}, {0x2d, 2}, {0xc8, -1}};
    for (const auto& c : cases) {
        TinyGame viewer;
        viewer.liveKey = c[0];
        const Verdict replay = Session(2, path, viewer);
        EXPECT_EQ(replay.status, 0) << c[0] << ": " << replay.message;
        EXPECT_EQ(tinyGameQuitAt, c[1]) << c[0];
    }
    // A check has no viewer: its keys are the journal's alone.
    TinyGame checked;
    checked.liveKey = 0x01;
    EXPECT_EQ(Session(3, path, checked).status, 0);
    EXPECT_EQ(tinyGameQuitAt, -1);
}

// Where each frame of a journal ends, in bytes from its start.
std::vector<std::uint64_t> FrameEnds(const std::string& path) {
    JournalReader reader;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    JournalReadFile(&reader, f);
    EXPECT_EQ(JournalReadHeader(&reader), 0);
    std::vector<std::uint64_t> ends;
    JournalEvent e;
    while (JournalReadEvent(&reader, &e) == 0 && e.kind != kJournalEnd) {
        if (e.kind == kJournalFrame) ends.push_back(reader.offset);
    }
    std::fclose(f);
    return ends;
}

TEST(Journal, BoundedRecordingStopsAtItsLastWholeFrameAndSaysSo) {
    ScratchDir dir{"haroka-journal"};
    const std::string whole = dir.path().string() + "/whole.hj";
    const std::string bounded = dir.path().string() + "/bounded.hj";
    TinyGame longRun;
    longRun.frames = 6;
    ASSERT_EQ(Session(1, whole, longRun).status, 0);
    const std::vector<std::uint64_t> ends = FrameEnds(whole);
    ASSERT_EQ(ends.size(), 6u);

    // A bound a few bytes past frame 3: frame 4 does not fit, and nothing after it is written.
    SysJournalLimit(static_cast<std::int64_t>(ends[2]) + 3);
    const Verdict recorded = Session(1, bounded, longRun);
    SysJournalLimit(0);
    EXPECT_EQ(recorded.status, 2);
    EXPECT_EQ(recorded.message,
              bounded + ": the journal could not be written (File too large); it holds frames 1 to 3");
    std::FILE* f = std::fopen(bounded.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(static_cast<std::uint64_t>(std::ftell(f)), ends[2]);
    std::fclose(f);
    const Verdict check = Session(3, bounded, longRun);
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.message.find("frames 1 to 3 match, but the journal stops there"), std::string::npos)
        << check.message;

    // The bound is for the journals recorded while it is set.
    ASSERT_EQ(Session(1, bounded, longRun).status, 0);
    EXPECT_EQ(FrameEnds(bounded), ends);
}

TEST(Journal, JournalThatStopsEarlyEndsTheReplayCleanly) {
    ScratchDir dir{"haroka-journal"};
    const std::string folder = dir.path().string();
    const std::string path = folder + "/cut.hj";
    TinyGame longRun;
    longRun.frames = 6;
    ASSERT_EQ(Session(1, path, longRun).status, 0);
    // Cut after frame 3, as a recording killed there leaves it: header, 3 frames' events.
    JournalReader reader;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    JournalReadFile(&reader, f);
    ASSERT_EQ(JournalReadHeader(&reader), 0);
    JournalEvent e;
    while (reader.frames < 3) ASSERT_EQ(JournalReadEvent(&reader, &e), 0);
    std::fclose(f);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(reader.offset)), 0);

    TinyGame game;
    game.frames = 6;
    const Verdict check = Session(3, path, game);
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.message.find("frames 1 to 3 match, but the journal stops there"), std::string::npos)
        << check.message;
    const Verdict replay = Session(2, path, game);
    EXPECT_EQ(replay.status, 0);
    EXPECT_NE(replay.message.find("the journal stops after frame 3"), std::string::npos) << replay.message;

    const Verdict missing = Session(3, folder + "/none.hj", game);
    EXPECT_EQ(missing.open, -1);
    EXPECT_EQ(missing.message, folder + "/none.hj: cannot read the journal (No such file or directory)");
    EXPECT_EQ(Session(3, folder, game).message, folder + ": cannot read the journal (not a regular file)");
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A recording opened but never begun (the game could not start: no display, another copy)
// leaves the name as it found it: a journal it created is removed, a file of the player's keeps
// its bytes, and what is no plain file is refused at once, before any window could open.
TEST(Journal, RecordingThatNeverBeganLeavesWhatItFound) {
    ScratchDir dir{"haroka-journal"};
    const std::string path = dir.path().string() + "/run.hj";
    enum Kind { kNothing, kPlayerFile, kFifo, kDevice, kDeviceLink };
    const struct {
        const char* name;
        Kind kind;
        int open;  // SysJournalOpen's answer
    } cases[] = {
        // clang-format off
        {"nothing of its name", kNothing, 0},
        {"a file of the player's", kPlayerFile, 0},
        {"a FIFO, a reader waiting", kFifo, -1},
        {"a device node", kDevice, -1},
        {"a link to /dev/null", kDeviceLink, -1},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reader = -1;
        if (c.kind == kPlayerFile) WriteText(path, "the player's bytes\n");
        if (c.kind == kFifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        }
        if (c.kind == kDevice && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            std::printf("skipped the device node: only root makes one here\n");
            continue;
        }
        if (c.kind == kDeviceLink) {
            ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
        }
        struct stat before = {};
        lstat(path.c_str(), &before);
        char line[512] = "";
        EXPECT_EQ(SysJournalOpen(1, path.c_str(), "1.0", "en", line, sizeof line), c.open);
        if (c.open != 0) {
            EXPECT_EQ(line, path + ": cannot write the journal (not a regular file)");
        }
        char closing[512];
        EXPECT_EQ(SysJournalClose(closing, sizeof closing), 0) << closing;
        struct stat after = {};
        if (c.kind == kNothing) {
            EXPECT_NE(lstat(path.c_str(), &after), 0) << "the journal it made is left behind";
        } else {
            EXPECT_EQ(lstat(path.c_str(), &after), 0) << "removed";
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (c.kind == kPlayerFile) {
            EXPECT_EQ(Contents(path), "the player's bytes\n");
        }
        if (reader >= 0) close(reader);
        unlink(path.c_str());
    }
    // A recording that begins replaces the file whole: a shorter run leaves no tail of a longer.
    TinyGame longRun;
    longRun.frames = 6;
    ASSERT_EQ(Session(1, path, longRun).status, 0);
    ASSERT_EQ(Session(1, path, TinyGame()).status, 0);
    EXPECT_EQ(Session(3, path, TinyGame()).message, "ok: 4 frames");
}

// The cases that a player without privileges meets; as root, JournalAsRoot runs them as nobody.
class JournalAsPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0) GTEST_SKIP() << "root: run as nobody by JournalAsRoot";
        ASSERT_TRUE(dir_.ok());
    }

    ScratchDir dir_{"haroka-journal"};
    std::string folder_ = dir_.path().string();
};

// A kept run's journal is claimed by creating it: never a file that is there, never through a
// link; a name taken is refused (EEXIST) and left as it was.
TEST_F(JournalAsPlayer, NewJournalClaimedByCreatingItNeverThroughALink) {
    const std::string path = folder_ + "/run.hj";
    const std::string decoy = folder_ + "/decoy";
    const struct {
        const char* name;
        const char* link;  // what the name is a link to (nullptr: a file of the name)
    } taken[] = {
        {"a file of its name", nullptr},
        {"a link to a file of the player's", "decoy"},
        {"a link to nothing", "missing"},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.name);
        WriteText(decoy, "the player's\n");
        if (c.link == nullptr) {
            WriteText(path, "earlier\n");
        } else {
            ASSERT_EQ(symlink(c.link, path.c_str()), 0);
        }
        char line[512] = "";
        errno = 0;
        EXPECT_EQ(SysJournalRecordNew(path.c_str(), "1.0", "en", line, sizeof line), -1);
        EXPECT_EQ(errno, EEXIST) << line;
        char closing[512];
        SysJournalClose(closing, sizeof closing);
        EXPECT_EQ(Contents(decoy), "the player's\n");
        if (c.link == nullptr) {
            EXPECT_EQ(Contents(path), "earlier\n");
        }
        EXPECT_NE(access((folder_ + "/missing").c_str(), F_OK), 0);
        unlink(path.c_str());
    }
    char line[512] = "";
    ASSERT_EQ(SysJournalRecordNew(path.c_str(), "1.0", "en", line, sizeof line), 0) << line;
    TinyGame().Run();
    char closing[512];
    EXPECT_EQ(SysJournalClose(closing, sizeof closing), 0) << closing;
    EXPECT_EQ(Session(3, path, TinyGame()).message, "ok: 4 frames");
}

// The folder's owner watches it and swaps every new journal for a link to another file the
// moment it appears: the run is still written into the journal created, never through the link.
TEST_F(JournalAsPlayer, JournalSwappedForALinkAsItAppearsNeverWritesThrough) {
    enum { kTries = 300 };
    const std::string decoy = folder_ + "/decoy";
    const std::string decoyBytes(100, 'd');
    WriteText(decoy, decoyBytes);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    // On one processor the owner, woken by the journal's creation, runs before the game goes on.
    cpu_set_t all;
    cpu_set_t one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    sched_setaffinity(0, sizeof one, &one);
    std::thread swapper([&] {
        alignas(inotify_event) char events[4096];
        pollfd ready = {watch, POLLIN, 0};
        while (!done) {
            if (poll(&ready, 1, 20) <= 0) continue;
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const std::string name = folder_ + "/" + (e->len > 0 ? e->name : "");
                struct stat info = {};
                if (std::strncmp(e->name, "run-", 4) != 0 || lstat(name.c_str(), &info) != 0 ||
                    !S_ISREG(info.st_mode)) {
                    continue;  // its own links, or the decoy
                }
                if (unlink(name.c_str()) == 0 && symlink(decoy.c_str(), name.c_str()) == 0) ++swaps;
            }
        }
    });
    for (int i = 0; i < kTries; ++i) {
        const std::string path = folder_ + "/run-" + std::to_string(i) + ".hj";
        char line[512] = "";
        if (SysJournalRecordNew(path.c_str(), "1.0", "en", line, sizeof line) != 0) continue;
        TinyGame().Run();
        char closing[512];
        SysJournalClose(closing, sizeof closing);
    }
    done = true;
    swapper.join();
    sched_setaffinity(0, sizeof all, &all);
    close(watch);
    EXPECT_GT(swaps.load(), 0) << "the owner never swapped a journal: the race did not run";
    EXPECT_EQ(Contents(decoy), decoyBytes);
}

TEST(JournalAsRoot, PlayerCasesAsNobody) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: the player cases ran directly";
    EXPECT_TRUE(CasesPassAsNobody("JournalAsPlayer.*"));
}

}  // namespace
