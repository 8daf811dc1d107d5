// fake_platform.cpp -- the recording test platform behind platform.h
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <cerrno>

#include "game/game_state.h"
#include "platform/common/utf8.h"
#include "platform/platform.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"
#include "platform/platform_runs_folder.h"

// Answers the game's platform calls from memory: one global `fake` holds what a test scripts
// beforehand and collects what the game does. Operations log themselves through Record, and single
// image and sound loads go through Load, which also hands out handles. Operations on single run
// files turn a path into a name with RunFileName and then work on `fake.runFiles`; opening a
// journal for recording writes to the same map, so both share one folder. State carries over from
// call to call, so a test begins with FakeReset, then sets its scripts, runs game code and
// inspects `fake`.
FakePlatform fake;

// Assigning a whole new object puts scripts, clock, handles and files back to the header's
// defaults at once, so a field added there needs no line here. References into the old
// `fake.calls` do not survive it.
void FakeReset() {
    fake = FakePlatform();
    ResetGameState();
}

int FakePlatform::Count(const std::string& op) const {
    int n = 0;
    for (const FakeCall& c : calls) n += c.op == op;
    return n;
}

// Returns copies, so the result stays valid when later operations append to `calls` or a test
// clears it.
std::vector<FakeCall> FakePlatform::CallsOf(const std::string& op) const {
    std::vector<FakeCall> out;
    for (const FakeCall& c : calls) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

std::vector<std::string> FakePlatform::Ops() const {
    std::vector<std::string> out;
    for (const FakeCall& c : calls) out.push_back(c.op);
    return out;
}

// Keys not listed are up in this frame. Once the queue is empty InpReadKeys repeats the last
// frame, so a key stays held until a further frame, such as PressKeys({}), lets it go. Key codes
// index the array directly and must be 0 to 255.
void FakePlatform::PressKeys(std::initializer_list<int> down) {
    KeyState k{};
    for (int key : down) k[key] = 1;
    keyScript.push_back(k);
}

// The result is 0 whether or not anything is recorded, so an operation that cannot fail returns it
// as its own success. `text` is built from the caller's pointer, which therefore must not be null.
static int Record(const char* op, std::vector<int> args, std::string text = std::string()) {
    if (!fake.recordCalls) return 0;
    fake.calls.push_back(FakeCall{op, std::move(args), std::move(text)});
    return 0;
}

static int Load(const char* op, const char* path, std::vector<int> args) {
    // Recorded before the failure check, so a test also sees the attempts that fail.
    Record(op, std::move(args), path);
    if (fake.failPaths.count(path)) return -1;
    const int handle = fake.nextHandle++;
    // emplace keeps the first entry: a path loaded as 100 and again as 101 stays listed as 100,
    // though the caller gets 101.
    fake.loadedPaths.emplace(path, handle);
    return handle;
}

void SysSetTitle(const char* title) {
    Record("SysSetTitle", {}, title);
}
void SysSetLogOutput(int flag) {
    Record("SysSetLogOutput", {flag});
}
int SysQuestionBox(const char* caption, const char* text, const char* yes, const char* no) {
    // The four texts become one string, "caption|text|yes|no", for a test to compare whole.
    Record("SysQuestionBox", {}, std::string(caption) + "|" + text + "|" + yes + "|" + no);
    return fake.questionAnswer;
}
int ChangeWindowMode(int windowed) {
    Record("ChangeWindowMode", {windowed});
    return fake.windowModeResult;
}
int SysGetWindow() {
    return 0;
}
int SysInit() {
    Record("SysInit", {});
    return fake.initResult;
}
int SysEnd() {
    return Record("SysEnd", {});
}
int ProcessMessage() {
    Record("ProcessMessage", {});
    ++fake.processMessageCalls;
    // With framesBeforeClose 3 the first three calls return 0 and the fourth and later ones -1;
    // with 0 the very first call closes. The count runs on from the last reset.
    if (fake.framesBeforeClose >= 0 && fake.processMessageCalls > fake.framesBeforeClose) return -1;
    return 0;
}
int SysGetTimeMs() {
    const int now = fake.clockMs;
    // Time moves on with each reading, so a loop that polls the clock comes to an end while
    // clockStep is positive. With the defaults the first two readings are 0 and 1.
    fake.clockMs += fake.clockStep;
    return now;
}
int SysWaitMs(int ms) {
    fake.clockMs += ms;
    return Record("SysWaitMs", {ms});
}
int SysWaitSince(int stamp, int ms) {
    // The clock moves forward or not at all: for stamp 100 and ms 17, a clock at 105 goes to 117,
    // while one at 130 is already past the end and stays.
    if (fake.clockMs - stamp < ms) fake.clockMs = stamp + ms;
    return Record("SysWaitSince", {stamp, ms});
}
// Both ends of the range count: SysRandom(5) may give 0 to 5. A number outside it fails the test
// but is still returned, since these checks do not stop the caller.
int SysRandom(int max) {
    int value = 0;
    if (!fake.randoms.empty()) {
        value = fake.randoms.front();
        fake.randoms.pop_front();
    } else if (fake.randomSource) {
        value = fake.randomSource(max);
    } else {
        ADD_FAILURE() << "SysRandom(" << max << ") drawn beyond the scripted numbers";
    }
    EXPECT_GE(value, 0);
    EXPECT_LE(value, max) << "scripted random number out of range for SysRandom(" << max << ")";
    // Recorded after the draw so that the result can stand beside `max`. It takes both
    // recordRandom and recordCalls to get an entry.
    if (fake.recordRandom) Record("SysRandom", {max, value});
    return value;
}

int SysReplaceFile(const char* name, const char* bytes, int length) {
    Record("SysReplaceFile", {length}, name);
    // A scripted failure leaves the bytes stored earlier under this name as they were.
    if (fake.replaceFileResult != 0) return fake.replaceFileResult;
    // The length is given explicitly, so zero bytes inside the content are kept.
    fake.files[name] = std::string(bytes, static_cast<std::size_t>(length));
    return 0;
}

int SysSaveSettings(const char* text, int length) {
    Record("SysSaveSettings", {length});
    // The call record holds just the length; the text itself is found in settingsFile, where each
    // save replaces the one before.
    fake.settingsFile.assign(text, static_cast<std::size_t>(length));
    return 0;
}

int InpBindKeys(const unsigned char* gameKeys, const unsigned char* keys, const unsigned char* buttons, int count) {
    std::vector<int> args{count};
    // Flattened into one list: the count, then game key, key and button for each binding. Binding
    // a starts at index 1 + 3 * a, so two bindings give seven arguments.
    for (int a = 0; a < count; ++a) args.insert(args.end(), {gameKeys[a], keys[a], buttons[a]});
    Record("InpBindKeys", args);
    return 0;
}

// Said texts are recorded with the language in `text` after a tab: "ja\tテキスト".
void SysSay(const char* text, const char* language, int when) {
    Record("SysSay", {when}, std::string(language != nullptr ? language : "") + "\t" + (text != nullptr ? text : ""));
    // Kept apart from `calls`, without the language, and filled even while recordCalls is off.
    fake.said.push_back(text != nullptr ? text : "");
}

int GfxTextWidth(const char* text) {
    return text != nullptr ? Utf8Width(text) : 0;  // measured as the game's font measures it
}

int InpSetFasterToggle(int toggle) {
    return Record("InpSetFasterToggle", {toggle});
}

int GfxSetScaling(int wholePixels) {
    Record("GfxSetScaling", {wholePixels});
    return 0;
}

int GfxShowMuteMark(int shown) {
    Record("GfxShowMuteMark", {shown});
    return 0;
}

// The texts joined by '|': code|replay|muted.
void SysSetLanguage(const char* code, const char* replay, const char* muted) {
    Record("SysSetLanguage", {}, std::string(code) + "|" + replay + "|" + muted);
}

int SndSetVolume(int handle, int percent) {
    Record("SndSetVolume", {handle, percent});
    return 0;
}

int InpReadKeys(unsigned char keys[256]) {
    Record("InpReadKeys", {});
    if (!fake.keyScript.empty()) {
        // The popped frame is stored in `fake.keys`, which is what makes it repeat on later reads
        // when no further frame is queued.
        fake.keys = fake.keyScript.front();
        fake.keyScript.pop_front();
    }
    // The keys are copied out even when readKeysResult reports a failure. The caller's buffer must
    // hold 256 bytes.
    std::memcpy(keys, fake.keys.data(), 256);
    return fake.readKeysResult;
}

int GfxSetTarget(int screen) {
    return Record("GfxSetTarget", {screen});
}
int GfxMakeColor(int r, int g, int b) {
    // Packed as 0xRRGGBB, so a test can work out the color argument of a draw call: (255, 128, 0)
    // gives 0xFF8000. Parts are not clamped and must be 0 to 255.
    return (r << 16) | (g << 8) | b;
}
int GfxClear() {
    Record("GfxClear", {});
    return fake.clearResult;
}
int GfxFlip() {
    return Record("GfxFlip", {});
}
int GfxSetTransparentColor(int r, int g, int b) {
    return Record("GfxSetTransparentColor", {r, g, b});
}
int GfxLoadImage(const char* path, int unused) {
    return Load("GfxLoadImage", path, {unused});
}
int GfxLoadImageGrid(const char* path, int count, int columns, int rows, int width, int height, int* handles,
                     int unused) {
    Record("GfxLoadImageGrid", {count, columns, rows, width, height, unused}, path);
    // A failed grid leaves `handles` untouched and uses up no handle numbers.
    if (fake.failPaths.count(path)) return -1;
    // The images get consecutive handles: a grid of 12 loaded first gets 100 to 111, and the next
    // load 112. `count` must be at least 1, as handles[0] is then listed for the path.
    for (int i = 0; i < count; ++i) handles[i] = fake.nextHandle++;
    fake.loadedPaths.emplace(path, handles[0]);
    return 0;
}
int GfxDrawImage(int x, int y, int image, int transparent) {
    return Record("GfxDrawImage", {x, y, image, transparent});
}
int GfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    return Record("GfxDrawImageStretched", {x1, y1, x2, y2, image, transparent});
}
int GfxDrawLine(int x1, int y1, int x2, int y2, int color, int thickness) {
    return Record("GfxDrawLine", {x1, y1, x2, y2, color, thickness});
}
int GfxDrawBox(int x1, int y1, int x2, int y2, int color, int filled) {
    return Record("GfxDrawBox", {x1, y1, x2, y2, color, filled});
}
int GfxSetBlendMode(int mode, int amount) {
    return Record("GfxSetBlendMode", {mode, amount});
}
int GfxSetBrightness(int r, int g, int b) {
    return Record("GfxSetBrightness", {r, g, b});
}
int GfxDrawText(int x, int y, int color, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // The text is formatted before recording, so tests compare what would be drawn and not the
    // format string. Anything beyond 1023 bytes is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Record("GfxDrawText", {x, y, color}, text);
}

int SndLoad(const char* path, int voices, int unused) {
    const int handle = Load("SndLoad", path, {voices, unused});
    // A loaded sound starts out known and stopped. A failed load gives -1 and is not entered.
    if (handle > 0) fake.playing[handle] = 0;
    return handle;
}
int SndPlay(int handle, int mode, int fromStart) {
    Record("SndPlay", {handle, mode, fromStart});
    // Looked up first because indexing the map would add an unknown handle, which must go on
    // answering -1. A playing sound does not end by itself: it stays 1 until SndStop or the test
    // changes it.
    if (fake.playing.count(handle)) fake.playing[handle] = 1;
    return 0;
}
int SndStop(int handle) {
    Record("SndStop", {handle});
    if (fake.playing.count(handle)) fake.playing[handle] = 0;
    return 0;
}
int SndIsPlaying(int handle) {
    Record("SndIsPlaying", {handle});
    if (fake.noSoundOutput || handle <= 0) return -1;
    auto it = fake.playing.find(handle);
    return it == fake.playing.end() ? -1 : it->second;
}

// --- The runs folder, in memory ---

static const char kFakeJournalTag[] = "fake journal ";

// Writes the header line that SysReadJournalHeader parses, then pads with dots up to `bytes`. For
// "1.2" and "ja" the header takes 20 bytes, so 50 asks for 30 dots; a size below 20 still gives
// the whole header. The version must hold no space, since the first space ends it.
std::string FakeJournal(const char* version, const char* language, std::size_t bytes) {
    std::string journal = std::string(kFakeJournalTag) + version + " " + language + "\n";
    if (journal.size() < bytes) journal.resize(bytes, '.');
    return journal;
}

// The name of a file of the fake runs folder at `path`; false (errno ENOENT) for any other path.
static bool RunFileName(const char* path, std::string* name) {
    const std::string p = path;
    // The closing slash keeps a folder whose name merely begins the same from matching. With
    // runFolder "/r", "/r/a" gives "a", while "/r2/a", "/r/b/c" and "/r/" are all refused.
    const std::string folder = fake.runFolder + "/";
    if (fake.runFolder.empty() || !fake.runFolderMade || p.compare(0, folder.size(), folder) != 0 ||
        p.find('/', folder.size()) != std::string::npos || p.size() == folder.size()) {
        errno = ENOENT;
        return false;
    }
    *name = p.substr(folder.size());
    return true;
}

int SysHoldSingleCopy() {
    Record("SysHoldSingleCopy", {});
    return fake.singleCopyResult;
}

int SysRunFolder(int make, char* path, int pathSize) {
    // Filled in before any check, so the caller has the path even when the result is -1.
    std::snprintf(path, static_cast<size_t>(pathSize), "%s", fake.runFolder.c_str());
    if (fake.runFolder.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Just the actual making of the folder is recorded; asking for one that is already there
    // leaves no entry in `calls`.
    if (make != 0 && !fake.runFolderMade) {
        Record("SysRunFolder", {make}, fake.runFolder);
        fake.runFolderMade = true;
    }
    if (!fake.runFolderMade) errno = ENOENT;
    return fake.runFolderMade ? 0 : -1;
}

int SysListRunFolder(const char* folder, RunFolderFilter take, RunFolderFile* files, int max, RunFolderTotals* totals) {
    *totals = RunFolderTotals{0, 0, 0};
    // The folder is compared as a whole string, so it must be spelled exactly like runFolder,
    // without a slash added.
    if (fake.runFolder.empty() || !fake.runFolderMade || fake.runFolder != folder) {
        errno = ENOENT;
        return -1;
    }
    int count = 0;
    // The map yields the files in name order, whatever order they were written in.
    for (const auto& file : fake.runFiles) {
        const auto bytes = static_cast<std::int64_t>(file.second.size());
        // Added before the filter is asked, so allBytes covers the files that `take` turns down as
        // well.
        totals->allBytes += bytes;
        if (take(file.first.c_str()) == 0) continue;
        ++totals->taken;
        totals->takenBytes += bytes;
        // A file that finds no room, or whose name does not fit with its terminator, is left out
        // of the list but stays in the totals. With max 2 and three taken files of 10 bytes the
        // result is 2, while `taken` is 3 and `takenBytes` 30.
        if (count == max || file.first.size() >= sizeof files[count].name) continue;
        std::snprintf(files[count].name, sizeof files[count].name, "%s", file.first.c_str());
        files[count].bytes = bytes;
        ++count;
    }
    return count;
}

int SysReadRunFile(const char* path, char* bytes, int size) {
    std::string name;
    if (!RunFileName(path, &name)) return -1;
    const auto file = fake.runFiles.find(name);
    if (file == fake.runFiles.end()) {
        errno = ENOENT;
        return -1;
    }
    // A file is read whole or not at all; one of exactly `size` bytes still fits. No terminator is
    // added, so the caller must go by the returned length.
    if (file->second.size() > static_cast<std::size_t>(size)) {
        errno = EFBIG;
        return -1;
    }
    std::memcpy(bytes, file->second.data(), file->second.size());
    return static_cast<int>(file->second.size());
}

int SysWriteRunFile(const char* path, const char* bytes, int length) {
    Record("SysWriteRunFile", {length}, path);
    std::string name;
    if (!RunFileName(path, &name)) return -1;
    // Creates the file or replaces its whole content; nothing is appended.
    fake.runFiles[name] = std::string(bytes, static_cast<std::size_t>(length));
    return 0;
}

int SysCreateRunFile(const char* path) {
    Record("SysCreateRunFile", {}, path);
    std::string name;
    if (!RunFileName(path, &name)) return -1;
    // An existing file is refused and keeps its bytes, so success means the name was free and is
    // now taken by an empty file.
    if (fake.runFiles.count(name) != 0) {
        errno = EEXIST;
        return -1;
    }
    fake.runFiles[name] = std::string();
    return 0;
}

int SysRemoveRunFile(const char* path) {
    Record("SysRemoveRunFile", {}, path);
    std::string name;
    if (!RunFileName(path, &name)) return -1;
    // Tested before existence: a stuck name answers EACCES even if no such file is stored.
    if (fake.stuckRunFiles.count(name) != 0) {
        errno = EACCES;
        return -1;
    }
    if (fake.runFiles.erase(name) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

int SysRenameRunFile(const char* from, const char* to) {
    Record("SysRenameRunFile", {}, std::string(from) + " -> " + to);
    std::string fromName, toName;
    if (!RunFileName(from, &fromName) || !RunFileName(to, &toName)) return -1;
    const auto file = fake.runFiles.find(fromName);
    if (file == fake.runFiles.end()) {
        errno = ENOENT;
        return -1;
    }
    // The bytes are copied first because erasing ends the iterator's life. Erasing before storing
    // also lets a rename onto the same name keep its file, and a file already at `to` is replaced.
    std::string bytes = file->second;
    fake.runFiles.erase(file);
    fake.runFiles[toName] = bytes;
    return 0;
}

int SysReadJournalHeader(const char* path, char* version, int versionSize, char* language, int languageSize) {
    std::string name;
    if (!RunFileName(path, &name)) return -1;
    const auto file = fake.runFiles.find(name);
    // The array's size less its terminator: 13 characters, the index where the version begins.
    const std::size_t tag = sizeof kFakeJournalTag - 1;
    if (file == fake.runFiles.end() || file->second.compare(0, tag, kFakeJournalTag) != 0) return -1;
    const std::size_t space = file->second.find(' ', tag);
    const std::size_t newline = file->second.find('\n', tag);
    // Both separators must be found and the space must come first, or it would belong to the
    // padding or content after the header line.
    if (space == std::string::npos || newline == std::string::npos || space > newline) return -1;
    // For "fake journal 1.2 ja\n" the space is at 16 and the newline at 19: three characters from
    // 13 give "1.2" and two from 17 give "ja". Each is cut to fit its buffer.
    std::snprintf(version, static_cast<size_t>(versionSize), "%s", file->second.substr(tag, space - tag).c_str());
    std::snprintf(language, static_cast<size_t>(languageSize), "%s",
                  file->second.substr(space + 1, newline - space - 1).c_str());
    return 0;
}

// --- The run's journal: only where it is written ---

int SysJournalOpen(int mode, const char* path, const char* gameVersion, const char* language, char* error,
                   int errorSize) {
    Record("SysJournalOpen", {mode}, path);
    std::string name;
    // The path has to lie in the runs folder when recording; in other modes it is not checked. Any
    // nonzero journalOpenResult comes back as -1 with the message filled in.
    if (fake.journalOpenResult != 0 || (mode == kJournalRecord && !RunFileName(path, &name))) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s: cannot write the journal", path);
        return -1;
    }
    // The file is there with its full content from the moment of opening, replacing one of the
    // same name; SysJournalClose adds nothing to it.
    if (mode == kJournalRecord) {
        fake.runFiles[name] =
            fake.journalRecorded.empty() ? FakeJournal(gameVersion, language, 0) : fake.journalRecorded;
    }
    return 0;
}

void SysJournalLimit(std::int64_t bytes) {
    Record("SysJournalLimit", {static_cast<int>(bytes)});
}

int SysJournalClose(char* message, int messageSize) {
    Record("SysJournalClose", {});
    // On success the message is set to an empty string, so the caller never reads a stale one.
    std::snprintf(message, static_cast<size_t>(messageSize), "%s",
                  fake.journalVerdict != 0 ? "the journal failed" : "");
    return fake.journalVerdict;
}

// A new journal recorded into the folder under a name no file holds yet (EEXIST otherwise).
int SysJournalRecordNew(const char* path, const char* gameVersion, const char* language, char* error, int errorSize);
int SysJournalRecordNew(const char* path, const char* gameVersion, const char* language, char* error, int errorSize) {
    std::string name;
    // A path outside the folder is not treated as taken: it falls through to SysJournalOpen, which
    // refuses it.
    if (RunFileName(path, &name) && fake.runFiles.count(name) != 0) {
        Record("SysJournalRecordNew", {}, path);
        errno = EEXIST;
        std::snprintf(error, static_cast<size_t>(errorSize), "%s: taken", path);
        return -1;
    }
    // When the name is free, the call shows up in `calls` as SysJournalOpen and not under this
    // function's name.
    return SysJournalOpen(kJournalRecord, path, gameVersion, language, error, errorSize);
}

// The staging copies that writing the file `of` leaves when cut short: "<of>.haroka-XXXXXX.tmp".
int SysIsStagingFile(const char* name, const char* of);
int SysIsStagingFile(const char* name, const char* of) {
    const std::string n = name, prefix = std::string(of) + ".haroka-", end = ".tmp";
    // The length is tested first: it leaves exactly six characters between prefix and ending, and
    // keeps the subtraction below from wrapping on short names. Those six may be anything: for
    // "run.txt", "run.txt.haroka-Ab12Cd.tmp" matches with 7 + 8 + 6 + 4 = 25 characters.
    return n.size() == prefix.size() + 6 + end.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                   n.compare(n.size() - end.size(), end.size(), end) == 0
               ? 1
               : 0;
}
