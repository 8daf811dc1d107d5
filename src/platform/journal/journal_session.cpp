// journal_session.cpp -- records the platform's answers, or replays and checks them, for one run
//
// Replaying walks the journal's events in step with the game's questions. Each question must
// meet an event of its own kind; when it does not, the game has taken another road than the
// recorded one, and the replay stops at the next frame (status 2). A frame whose picture or
// sound commands differ from the journal's is a difference (status 1): a check stops there, a
// replay in the window goes on and reports the first one at the end.
#include "platform/journal/journal_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/journal/fnv1a.h"
#include "platform/journal/frame_hash.h"
#include "platform/journal/game_random.h"
#include "platform/journal/journal_reader.h"
#include "platform/journal/journal_writer.h"
#include "platform/platform.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"

enum {
    kScreenPixels = 640 * 480,
    kMessageBytes = 512,
    kVersionBytes = kMaxGameVersionBytes + 1,
};

static int mode = kJournalOff;                               // the journal's use, from the command line
static int active = kJournalOff;                             // the same once the platform has begun it
static const char* path = "";                                // the journal's file, as given
static char gameVersion[kVersionBytes];                      // this game's version
static char runLanguage[kLanguageCodeBytes + 1] = "ja";      // the language of the run being recorded
static char runSettings[kMaxJournalSettingsBytes + 1] = "";  // the settings it is recorded with
static int runSettingsLength = 0;
static bool runSettingsGiven = false;  // the settings were given (none: an older game's journal)
static std::FILE* file = nullptr;      // the journal, open while the game runs
static int created = 0;                // recording: this session created the journal's file
static struct stat recorded = {};      // recording: the journal's file as opened
static JournalWriter writer;           // recording
static JournalReader reader;           // replaying and checking
static JournalEvent next;              // the event the game meets next, when haveNext
static int haveNext = 0;
static int randomLeft = 0;                        // random numbers left of the current random event
static unsigned char replayKeys[256];             // the key state the journal has given so far
static std::uint64_t soundDigest = kDigestStart;  // sound commands of the frame being made
static int hasSounds = 0;                         // the frame being made has given sound commands
static int began = 0;                             // JournalBegin has run
static int closedWritten = 0;                     // recording: the window's closing is written
static int framesDone = 0;                        // frames shown (replaying) since the start
static int stopping = 0;                          // end the game at its next message check
static int cutShort = 0;                          // the journal stopped before the game ended
static int viewerLeft = 0;                        // the viewer of a replay left with Esc, F12 or the window
static int clockMs = 0;                           // the clock while checking
static int status = 0;                            // the verdict: 0, 1 or 2
static std::int64_t recordLimit = 0;              // bytes a recorded journal may grow to (0: no bound)
static char message[kMessageBytes];               // the verdict's line
static JournalFrameSink frameSink = nullptr;      // measuring: where each frame goes instead of compared
static void* frameSinkContext = nullptr;
static std::uint64_t recordingId = 0;             // this recording's, for the places taken of it
static std::uint64_t recordings = 0;              // recordings begun by this copy of the game
static std::uint64_t placeSerial = 0;             // places taken and returned to
static std::uint64_t lastCut = 0;                 // the serial of the last return that cut the file

static bool Replaying() {
    return active == kJournalReplay || active == kJournalCheck;
}

// Notes the first problem: status 2 ends the replay; status 1 ends a check only.
__attribute__((format(printf, 2, 3))) static void Problem(int code, const char* format, ...) {
    if (status == 0) {
        status = code;
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    if (code == 2 || active == kJournalCheck) stopping = 1;
}

static const char* Describe(int kind) {
    switch (kind) {
    case kJournalRandom:
        return "a random number";
    case kJournalKeys:
        return "a keyboard read";
    case kJournalSound:
        return "a sound answer";
    case kJournalFrame:
        return "the frame's end";
    case kJournalClosed:
        return "the window closing";
    case kJournalEnd:
        return "the game's end";
    default:
        return "nothing more";
    }
}

// The next event of the journal, read when needed; nullptr after a problem.
static const JournalEvent* Peek() {
    if (!haveNext) {
        if (JournalReadEvent(&reader, &next) != 0) {
            Problem(2, "%s", reader.error);
            return nullptr;
        }
        haveNext = 1;
    }
    return &next;
}

// The event that answers the game's next question, which must be of `kind`; `gameDoes` says
// what the game does, for the message when the roads part. nullptr when there is none.
static const JournalEvent* Expect(int kind, const char* gameDoes) {
    if (stopping) return nullptr;
    if (randomLeft > 0 && kind != kJournalRandom) {
        Problem(2, "frame %d: the game took another road: it %s where the journal holds %s", framesDone + 1, gameDoes,
                Describe(kJournalRandom));
        return nullptr;
    }
    const JournalEvent* e = Peek();
    if (e == nullptr) return nullptr;
    if (e->kind == kJournalCutShort) {
        cutShort = 1;
        stopping = 1;
        return nullptr;
    }
    if (e->kind != kind) {
        Problem(2, "frame %d: the game took another road: it %s where the journal holds %s", framesDone + 1, gameDoes,
                Describe(e->kind));
        return nullptr;
    }
    haveNext = 0;
    return e;
}

int JournalHeadless() {
    return mode == kJournalCheck ? 1 : 0;
}

void JournalBegin(std::uint64_t liveSeed) {
    began = 1;
    active = mode;
    if (mode == kJournalRecord) {
        // A file that was there is replaced only now that the game has started.
        const int cut = created || ftruncate(fileno(file), 0) == 0 ? 0 : errno;
        JournalWriteStart(&writer, file, gameVersion, liveSeed, runLanguage, runSettingsGiven ? runSettings : nullptr,
                          runSettingsLength);
        if (writer.failure == 0) writer.failure = cut;
        writer.limit = recordLimit;
        recordingId = (liveSeed ^ ++recordings * 0x9e3779b97f4a7c15ull) | 1;
    }
    GameRandomSeed(Replaying() ? reader.seed : liveSeed);
}

int JournalRandom(int max) {
    const int value = GameRandomNext(max);
    if (active == kJournalRecord) {
        JournalWriteRandom(&writer);
    } else if (Replaying()) {
        if (randomLeft == 0) {
            const JournalEvent* e = Expect(kJournalRandom, "draws a random number");
            if (e != nullptr) randomLeft = e->count;
        }
        if (randomLeft > 0) --randomLeft;
    }
    return value;
}

int JournalKeys(unsigned char keys[256]) {
    if (active == kJournalRecord) JournalWriteKeys(&writer, keys);
    if (!Replaying()) return 0;
    // The keys that leave a replay: Esc, F12, and X (the shield key, which goes back on the
    // game's own screens).
    const unsigned char escape = keys[kKeyEsc] | keys[kKeyX], f12 = keys[kKeyF12];
    const JournalEvent* e = Expect(kJournalKeys, "reads the keyboard");
    if (e != nullptr) {
        for (int i = 0; i < e->count; ++i) replayKeys[e->keys[i]] ^= 1;
    }
    std::memcpy(keys, replayKeys, sizeof replayKeys);
    if (active == kJournalReplay && (escape != 0 || f12 != 0)) {
        keys[kKeyEsc] |= escape;
        keys[kKeyF12] |= f12;
        viewerLeft = 1;
    }
    return 0;
}

int JournalSoundPlaying(int live) {
    if (active == kJournalRecord) JournalWriteSound(&writer, live);
    if (!Replaying()) return live;
    const JournalEvent* e = Expect(kJournalSound, "asks whether a sound plays");
    return e != nullptr ? e->answer : live;
}

void JournalSoundCommand(int handle, int soundMode) {
    if (active == kJournalOff) return;
    soundDigest = DigestAdd(DigestAdd(soundDigest, static_cast<std::uint64_t>(static_cast<std::int64_t>(handle))),
                            static_cast<std::uint64_t>(static_cast<std::int64_t>(soundMode)));
    hasSounds = 1;
}

int JournalClosed(int live) {
    if (active == kJournalRecord && live != 0 && !closedWritten) {
        JournalWriteClosed(&writer);
        closedWritten = 1;
    }
    if (!Replaying()) return live;
    if (live != 0) {
        viewerLeft = 1;
        return -1;
    }
    if (stopping) return -1;
    const JournalEvent* e = Peek();
    if (e == nullptr) return -1;
    if (e->kind == kJournalClosed || e->kind == kJournalCutShort) {
        haveNext = 0;
        cutShort = e->kind == kJournalCutShort;
        stopping = 1;
        return -1;
    }
    return 0;
}

int JournalFrame(const std::uint32_t* pixels) {
    if (active == kJournalOff) return 0;
    const std::uint64_t picture = HashPixels(pixels, kScreenPixels);
    const std::uint32_t digest = static_cast<std::uint32_t>(soundDigest ^ (soundDigest >> 32));
    const int sounds = hasSounds;
    soundDigest = kDigestStart;
    hasSounds = 0;
    if (active == kJournalRecord) {
        JournalWriteFrame(&writer, picture, sounds, digest);
        return 0;
    }
    const int frame = ++framesDone;
    const JournalEvent* e = Expect(kJournalFrame, "shows the frame");
    if (frameSink != nullptr) frameSink(pixels, frameSinkContext);
    if (e != nullptr && frameSink == nullptr && e->picture != picture) {
        Problem(1, "frame %d differs: its picture hashes to %016llx where the journal holds %016llx", frame,
                static_cast<unsigned long long>(picture), static_cast<unsigned long long>(e->picture));
    } else if (e != nullptr && (e->hasSounds != sounds || (sounds && e->soundDigest != digest))) {
        Problem(1, "frame %d differs: its sound commands (%s) are not the journal's (%s)", frame,
                sounds ? "some" : "none", e->hasSounds ? "some" : "none");
    }
    return active == kJournalCheck ? 1 : 0;
}

void JournalMeasureFrames(JournalFrameSink sink, void* context) {
    frameSink = sink;
    frameSinkContext = context;
}

int JournalClockMs() {
    return ++clockMs;
}

void JournalEnd() {
    if (!began) return;
    if (active == kJournalRecord) {
        const int failure = JournalWriteEnd(&writer);
        file = nullptr;
        if (failure != 0) {
            Problem(2, "the journal could not be written (%s); it holds frames 1 to %d", std::strerror(failure),
                    writer.frames);
        }
        return;
    }
    if (!Replaying()) return;
    if (!stopping && !viewerLeft) Expect(kJournalEnd, "ends");
    if (cutShort && status == 0 && active == kJournalCheck) {
        Problem(2, "frames 1 to %d match, but the journal stops there, before the game's end (a recording cut short)",
                framesDone);
    }
}

void JournalStop() {
    if (active != kJournalRecord) return;
    JournalClosed(-1);
    JournalEnd();
    active = kJournalOff;
}

// Opens the journal to read it: a regular file only, so that a pipe or a device under its name
// neither blocks nor feeds the replay without end.
static std::FILE* OpenToRead(char* error, int errorSize) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::snprintf(error, static_cast<std::size_t>(errorSize), "%s: cannot read the journal (%s)", path,
                      fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    return f;
}

// Forgets any earlier journal: every run starts from the same state.
static void Reset() {
    active = kJournalOff;
    file = nullptr;
    created = 0;
    haveNext = randomLeft = hasSounds = began = closedWritten = 0;
    framesDone = stopping = cutShort = viewerLeft = clockMs = status = 0;
    std::memset(replayKeys, 0, sizeof replayKeys);
    soundDigest = kDigestStart;
    message[0] = '\0';
}

// Opens the journal to record into it: a new file, created here, or a regular file that was
// there (the player's, kept whole until the game starts). What is no regular file (a pipe
// would block until read, a device would be removed with a journal never begun) is refused;
// with `onlyNew` a name that exists, link or file, is refused too (errno EEXIST).
static std::FILE* OpenToRecord(bool onlyNew, char* error, int errorSize) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    created = fd >= 0;
    const char* problem = nullptr;
    if (fd < 0 && errno == EEXIST && !onlyNew) {
        struct stat named = {};
        if (stat(path, &named) == 0 && !S_ISREG(named.st_mode)) {
            problem = "not a regular file";
        } else {
            fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    if (fd >= 0 && (fstat(fd, &recorded) != 0 || !S_ISREG(recorded.st_mode))) problem = "not a regular file";
    std::FILE* f = fd >= 0 && problem == nullptr ? fdopen(fd, "wb") : nullptr;
    if (f != nullptr) return f;
    const int failure = errno;
    if (problem == nullptr) problem = std::strerror(failure);
    std::snprintf(error, static_cast<std::size_t>(errorSize), "%s: cannot write the journal (%s)", path, problem);
    if (fd >= 0) close(fd);
    if (created) unlink(path);
    created = 0;
    errno = failure;
    return nullptr;
}

// Removes the journal's file when this session created it and it is still the one under its
// name: a file of the player's, or one put there since, is left alone.
static void RemoveCreated() {
    struct stat named = {};
    if (created && lstat(path, &named) == 0 && named.st_dev == recorded.st_dev && named.st_ino == recorded.st_ino) {
        unlink(path);
    }
    created = 0;
}

void JournalSavePlace(JournalPlace* out) {
    std::memset(out, 0, sizeof *out);
    if (active != kJournalRecord) return;
    JournalWritePending(&writer);
    out->recording = recordingId;
    out->serial = ++placeSerial;
    out->written = writer.written;
    out->digest = writer.digest;
    out->soundDigest = soundDigest;
    out->frames = writer.frames;
    out->randomRun = writer.randomRun;
    out->failure = writer.failure;
    out->hasSounds = hasSounds;
    out->closedWritten = closedWritten;
    std::memcpy(out->keysDown, writer.keysDown, sizeof out->keysDown);
}

// True when the first `bytes` of the journal's file hash to `digest`.
static bool FileBegins(std::int64_t bytes, std::uint64_t digest) {
    if (std::fflush(file) != 0) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char block[4096];
    std::uint64_t h = kFnv64Start;
    std::int64_t left = bytes;
    while (left > 0) {
        const ssize_t got = read(fd, block, left < static_cast<std::int64_t>(sizeof block) ? left : sizeof block);
        if (got <= 0) break;
        h = Fnv1a64(h, block, static_cast<std::size_t>(got));
        left -= got;
    }
    close(fd);
    return left == 0 && h == digest;
}

int JournalReturnToPlace(const JournalPlace& place) {
    if (active != kJournalRecord) return 0;
    if (place.recording != recordingId || place.written > writer.written || place.written <= 0) return -1;
    JournalWritePending(&writer);
    const bool here = place.written == writer.written && place.digest == writer.digest;
    // A place taken since the last cut has the file's bytes before it; an older one is checked.
    if (!here && place.serial <= lastCut && !FileBegins(place.written, place.digest)) return -1;
    if (!here) {
        if (JournalWriteCut(&writer, place.written, place.digest) != 0) return -1;
        lastCut = ++placeSerial;
    }
    writer.frames = place.frames;
    writer.randomRun = place.randomRun;
    writer.failure = place.failure;
    std::memcpy(writer.keysDown, place.keysDown, sizeof writer.keysDown);
    soundDigest = place.soundDigest;
    hasSounds = place.hasSounds;
    closedWritten = place.closedWritten;
    return 0;
}

void JournalAbandon() {
    if (active != kJournalRecord) return;
    std::fclose(file);
    file = writer.file = nullptr;
    RemoveCreated();
    active = kJournalOff;
}

int SysJournalRecordNew(const char* journalPath, const char* version, const char* language, char* error,
                        int errorSize) {
    if (SysJournalOpen(kJournalOff, journalPath, version, language, error, errorSize) != 0) return -1;
    file = OpenToRecord(true, error, errorSize);
    if (file == nullptr) return -1;
    mode = kJournalRecord;
    return 0;
}

int SysJournalOpen(int journalMode, const char* journalPath, const char* version, const char* language, char* error,
                   int errorSize) {
    Reset();
    const bool twoLetters = language != nullptr && std::strlen(language) == kLanguageCodeBytes &&
                            std::islower(static_cast<unsigned char>(language[0])) &&
                            std::islower(static_cast<unsigned char>(language[1]));
    std::memcpy(runLanguage, twoLetters ? language : "ja", sizeof runLanguage);
    mode = journalMode >= kJournalRecord && journalMode <= kJournalCheck ? journalMode : kJournalOff;
    path = journalPath != nullptr ? journalPath : "";
    std::snprintf(gameVersion, sizeof gameVersion, "%s", version != nullptr ? version : "");
    if (mode == kJournalOff) return 0;
    if (mode == kJournalRecord) {
        file = OpenToRecord(false, error, errorSize);
        if (file != nullptr) return 0;
        mode = kJournalOff;
        return -1;
    }
    file = OpenToRead(error, errorSize);
    JournalSummary summary = {};
    const char* problem = nullptr;
    if (file != nullptr) {
        JournalReadFile(&reader, file);
        if (JournalScan(&reader, &summary) != 0) {
            problem = reader.error;
        } else if (summary.frames == 0 && !summary.ended) {
            problem = "the journal holds no frame";
        }
    }
    if (file != nullptr && problem == nullptr) {
        std::rewind(file);
        JournalReadFile(&reader, file);
        if (JournalReadHeader(&reader) == 0) return 0;
        problem = reader.error;
    }
    if (problem != nullptr) std::snprintf(error, static_cast<std::size_t>(errorSize), "%s: %s", path, problem);
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    mode = kJournalOff;
    return -1;
}

void SysJournalSetSettings(const char* text, int length) {
    runSettingsLength = text == nullptr || length < 0       ? 0
                        : length < kMaxJournalSettingsBytes ? length
                                                            : kMaxJournalSettingsBytes;
    if (runSettingsLength > 0) std::memcpy(runSettings, text, static_cast<std::size_t>(runSettingsLength));
    runSettings[runSettingsLength] = '\0';
    runSettingsGiven = text != nullptr;
}

int SysJournalFirstStart() {
    if (mode == kJournalReplay || mode == kJournalCheck)
        return (reader.holds & kHoldsSettings) != 0 && reader.settingsLength == 0 ? 1 : 0;
    return runSettingsGiven && runSettingsLength == 0 ? 1 : 0;
}

const char* SysJournalSettings(int* length) {
    const bool replayed = mode == kJournalReplay || mode == kJournalCheck;
    if (length != nullptr) *length = replayed ? reader.settingsLength : runSettingsLength;
    return replayed ? reader.settings : runSettings;
}

void SysJournalLimit(std::int64_t bytes) {
    recordLimit = bytes > 0 ? bytes : 0;
}

int SysJournalHintsAsOfOld() {
    return (mode == kJournalReplay || mode == kJournalCheck) && reader.version < 2 ? 1 : 0;
}

const char* SysJournalLanguage() {
    return mode == kJournalReplay || mode == kJournalCheck ? reader.language : runLanguage;
}

int SysJournalClose(char* out, int outSize) {
    const std::size_t size = static_cast<std::size_t>(outSize);
    out[0] = '\0';
    const bool reading = mode == kJournalReplay || mode == kJournalCheck;
    if (reading && file != nullptr) std::fclose(file);
    if (mode == kJournalRecord && !began) {
        // The game never started: no journal was begun.
        std::fclose(file);
        RemoveCreated();
    }
    file = nullptr;
    if (status != 0) {
        const bool otherGame = reading && std::strcmp(reader.gameVersion, gameVersion) != 0;
        std::snprintf(out, size, "%s: %s%s%s%s", path, message, otherGame ? " (recorded by haroka " : "",
                      otherGame ? reader.gameVersion : "", otherGame ? ")" : "");
    } else if (mode == kJournalCheck && began) {
        std::snprintf(out, size, "ok: %d frames", framesDone);
    } else if (mode == kJournalReplay && cutShort) {
        std::snprintf(out, size, "%s: the journal stops after frame %d, before the game's end", path, framesDone);
    }
    return status;
}
