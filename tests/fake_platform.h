// fake_platform.h -- a recording platform for tests: scripted keys, clock and random numbers
//
// Every operation of platform.h is recorded in `fake.calls` with its integer arguments (and
// the formatted text or path). Tests set the scripted inputs, run game code, and inspect.
#pragma once

#include <array>
#include <ostream>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"

struct FakeCall {
    std::string op;         // operation name, e.g. "GfxDrawBox"
    std::vector<int> args;  // integer arguments in order (SysRandom: max, result)
    std::string text;       // formatted text (GfxDrawText) or path / title
};

typedef std::array<std::uint8_t, 256> KeyState;

struct FakePlatform {
    std::vector<FakeCall> calls;
    bool recordCalls = true;  // switch off for long soaks: nothing is recorded at all

    // Random numbers: served from `randoms` in order; when it runs dry, `randomSource` is
    // asked if set, otherwise the test fails loudly (too many draws) and 0 is returned.
    std::deque<int> randoms;
    std::function<int(int max)> randomSource;
    bool recordRandom = true;  // record SysRandom calls (switch off for long soaks)

    // Clock: SysGetTimeMs returns clockMs and then advances it by clockStep; SysWaitSince
    // moves it on to the end of the wait.
    int clockMs = 0;
    int clockStep = 1;

    // Keys: each InpReadKeys pops the next scripted frame into `keys` if one is queued,
    // otherwise it repeats `keys` as it stands.
    std::deque<KeyState> keyScript;
    KeyState keys{};

    // Results of the system operations.
    int questionAnswer = 0;      // SysQuestionBox: 1 Yes
    int windowModeResult = 0;    // ChangeWindowMode
    int initResult = 0;          // SysInit
    int clearResult = 0;         // GfxClear
    int readKeysResult = 0;      // InpReadKeys
    int framesBeforeClose = -1;  // ProcessMessage returns -1 after this many calls (-1 never)
    int processMessageCalls = 0;

    // Loading: paths listed in failPaths fail; others get handles counting up from 100.
    std::set<std::string> failPaths;
    int nextHandle = 100;
    std::map<std::string, int> loadedPaths;  // path -> first handle

    // Sound: playing state by handle. SndPlay sets 1, SndStop 0; unknown handles and
    // handles <= 0 report -1. Tests may set entries directly.
    std::map<int, int> playing;
    bool noSoundOutput = false;  // every SndIsPlaying answers -1

    // Files: SysReplaceFile keeps each file's bytes here by name, unless replaceFileResult
    // (-1: the file cannot be written) says otherwise.
    std::map<std::string, std::string> files;
    int replaceFileResult = 0;
    std::string settingsFile;       // the text of the last SysSaveSettings
    std::vector<std::string> said;  // the texts of SysSay, in order

    // The runs folder (platform_runs_folder.h): plain files by name in one folder at runFolder.
    // An empty runFolder is no folder of the player's; runFolderMade false a folder not there
    // yet (SysRunFolder with `make` makes it). Every change is recorded with its path.
    std::string runFolder = "/home/player/.local/share/haroka/runs";
    bool runFolderMade = true;
    std::map<std::string, std::string> runFiles;  // name -> bytes
    std::set<std::string> stuckRunFiles;          // names that cannot be removed (EACCES)
    // The run's journal (platform_journal.h): SysJournalOpen recording into the folder writes
    // journalRecorded there (a fake journal's bytes, FakeJournal); SysJournalClose says
    // journalVerdict. SysHoldSingleCopy answers singleCopyResult (-1: another copy runs).
    std::string journalRecorded;
    int journalOpenResult = 0;
    int journalVerdict = 0;
    int singleCopyResult = 0;

    // Helpers for tests.
    int Count(const std::string& op) const;
    std::vector<FakeCall> CallsOf(const std::string& op) const;
    std::vector<std::string> Ops() const;             // names of all calls in order
    void PressKeys(std::initializer_list<int> down);  // queue one frame with these keys down
    void Clear() { calls.clear(); }
};

extern FakePlatform fake;

// The bytes of a journal of `bytes` bytes whose header (SysReadJournalHeader) holds `version`
// and `language`.
std::string FakeJournal(const char* version, const char* language, std::size_t bytes);

// Fresh fake (and fresh game state); call at the start of every test.
void FakeReset();

// Scene ids and object kinds as numbers, in test messages and arrays.
inline int SceneIndex(SceneId scene) {
    return static_cast<int>(scene);
}
inline std::ostream& operator<<(std::ostream& out, SceneId scene) {
    return out << "scene " << SceneIndex(scene);
}
inline std::ostream& operator<<(std::ostream& out, ObjectKind kind) {
    return out << "kind " << KindIndex(kind);
}
