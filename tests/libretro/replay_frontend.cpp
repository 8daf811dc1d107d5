// replay_frontend.cpp -- a small libretro frontend of the tests' own: loads the core, plays a
// journal's keys into it frame by frame and compares every frame the core shows
//
//   replay_frontend CORE check JOURNAL     the journal as the core's content, checked as --check
//                                          checks it: every frame shown equals the journal's,
//                                          the core's verdict is ok, its clear record the one
//                                          beside the journal (NAME.record)
//   replay_frontend CORE states JOURNAL    no content: the journal's keys played into a fresh
//                                          game, states saved at several frames and loaded later
//                                          play on exactly as the run did; states cut short,
//                                          damaged or of another version are refused and the
//                                          game plays on; one state loaded a thousand times
//   replay_frontend CORE pad               no content: each RetroPad button and the left stick
//                                          plays as the game's key it stands for on the
//                                          desktop's pad, from a state saved on the title
//   replay_frontend CORE runs GAME         no content: a short run played (with a state loaded
//                                          back, and a stretch of run-ahead's loads), the game
//                                          unloaded; started again, its records screen lists
//                                          the run kept and shows it as its journal holds it,
//                                          which the desktop game GAME --checks; a state of
//                                          another session loaded leaves that one unkept, and
//                                          one whose core options changed is kept up to there
//   replay_frontend - picture JOURNAL PNG N
//                                          the picture (a frontend's screenshot of the core's
//                                          frame) equals the journal's frame N, pixel for pixel,
//                                          with no key pressed before it
// Exit status 0 when all holds, 1 with a line on standard error otherwise.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libretro-common/libretro.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

#include "platform/journal/frame_hash.h"
#include "platform/journal/journal_reader.h"
#include "platform/libretro/libretro_keys.h"

namespace {

enum {
    kWidth = 640,
    kHeight = 480,
    kKeyM = 0x32,
    kKeyZ = 0x2C,
    kKeyTab = 0x0F,
    kKeyUp = 0xC8,
    kKeyF2 = 0x3C,
};

// The core's entry points.
struct Core {
    void* library;
    void (*setEnvironment)(retro_environment_t);
    void (*setVideo)(retro_video_refresh_t);
    void (*setAudioSample)(retro_audio_sample_t);
    void (*setAudioBatch)(retro_audio_sample_batch_t);
    void (*setInputPoll)(retro_input_poll_t);
    void (*setInputState)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    bool (*loadGame)(const retro_game_info*);
    void (*unloadGame)();
    void (*run)();
    void (*reset)();
    std::size_t (*serializeSize)();
    bool (*serialize)(void*, std::size_t);
    bool (*unserialize)(const void*, std::size_t);
    void (*avInfo)(retro_system_av_info*);
};

// What the frontend saw of the core.
std::string logged;              // every log line
bool shutDown = false;           // the core asked to end
bool shown = false;              // a frame was shown this run
std::uint64_t shownHash = 0;     // its hash
std::size_t samplesThisRun = 0;  // stereo frames of sound this run
int soundingRuns = 0;            // runs whose sound was not all silence
bool journalMuted = false;       // the journal's run was played with the sound muted
bool mutePressed = false;        // and M (which mutes and unmutes) was pressed in it
unsigned char pressed[256];      // keys down, by scan code
unsigned padPressed = 0;         // the RetroPad button held (1 + RETRO_DEVICE_ID_JOYPAD_*), 0 none
int stickY = 0;                  // the left stick's up-down axis
std::string saveFolder;
std::string calmerOption;     // the calmer flashes core option ("": the frontend has none)
bool optionsChanged = false;  // the core options changed since the core last asked

void Log(retro_log_level, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logged += line;
    std::fputs(line, stderr);
}

bool Environment(unsigned command, void* data) {
    switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = Log;
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = saveFolder.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        retro_variable* variable = static_cast<retro_variable*>(data);
        if (calmerOption.empty() || std::strcmp(variable->key, "haroka_calmer_flashes") != 0) return false;
        variable->value = calmerOption.c_str();
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = optionsChanged;
        optionsChanged = false;
        return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
        shutDown = true;
        return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_MESSAGE:
        return true;
    default:
        return false;
    }
}

void Video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    if (data == nullptr) return;
    if (width != kWidth || height != kHeight || pitch != kWidth * 4) {
        std::fprintf(stderr, "a frame of %ux%u, pitch %zu\n", width, height, pitch);
        std::exit(1);
    }
    shown = true;
    shownHash = HashPixels(static_cast<const std::uint32_t*>(data), kWidth * kHeight);
}

void AudioSample(std::int16_t, std::int16_t) {}

std::size_t AudioBatch(const std::int16_t* samples, std::size_t frames) {
    bool sounding = false;
    for (std::size_t i = 0; i < 2 * frames; ++i) sounding |= samples[i] != 0;
    soundingRuns += sounding ? 1 : 0;
    samplesThisRun += frames;
    return frames;
}

void InputPoll() {}

std::int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) {
    if (port != 0) return 0;
    if (device == RETRO_DEVICE_JOYPAD) return padPressed == id + 1 ? 1 : 0;
    if (device == RETRO_DEVICE_ANALOG) {
        return index == RETRO_DEVICE_INDEX_ANALOG_LEFT && id == RETRO_DEVICE_ID_ANALOG_Y
                   ? static_cast<std::int16_t>(stickY)
                   : 0;
    }
    if (device != RETRO_DEVICE_KEYBOARD) return 0;
    for (const CoreKeyMapping& k : kCoreKeyMap) {
        if (k.retroKey == id) return pressed[k.dik];
    }
    return 0;
}

template <typename F> void Bind(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (*out == nullptr) {
        std::fprintf(stderr, "the core lacks %s\n", name);
        std::exit(1);
    }
}

Core OpenCore(const char* path) {
    Core c = {};
    c.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (c.library == nullptr) {
        std::fprintf(stderr, "cannot load the core: %s\n", dlerror());
        std::exit(1);
    }
    Bind(c.library, "retro_set_environment", &c.setEnvironment);
    Bind(c.library, "retro_set_video_refresh", &c.setVideo);
    Bind(c.library, "retro_set_audio_sample", &c.setAudioSample);
    Bind(c.library, "retro_set_audio_sample_batch", &c.setAudioBatch);
    Bind(c.library, "retro_set_input_poll", &c.setInputPoll);
    Bind(c.library, "retro_set_input_state", &c.setInputState);
    Bind(c.library, "retro_init", &c.init);
    Bind(c.library, "retro_deinit", &c.deinit);
    Bind(c.library, "retro_load_game", &c.loadGame);
    Bind(c.library, "retro_unload_game", &c.unloadGame);
    Bind(c.library, "retro_run", &c.run);
    Bind(c.library, "retro_reset", &c.reset);
    Bind(c.library, "retro_serialize_size", &c.serializeSize);
    Bind(c.library, "retro_serialize", &c.serialize);
    Bind(c.library, "retro_unserialize", &c.unserialize);
    Bind(c.library, "retro_get_system_av_info", &c.avInfo);
    c.setEnvironment(Environment);
    c.setVideo(Video);
    c.setAudioSample(AudioSample);
    c.setAudioBatch(AudioBatch);
    c.setInputPoll(InputPoll);
    c.setInputState(InputState);
    c.init();
    return c;
}

// One frame of the journal: the keys down while it runs, and the frame it shows (if any).
struct JournalFrame {
    std::vector<unsigned char> keys;  // 256 entries
    bool shows;
    std::uint64_t picture;
};

// The journal's frames after the start-up screen (which the core shows while it loads).
std::vector<JournalFrame> ReadFrames(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        std::exit(1);
    }
    static JournalReader reader;
    JournalReadFile(&reader, file);
    std::vector<JournalFrame> frames;
    if (JournalReadHeader(&reader) != 0) {
        std::fprintf(stderr, "%s: %s\n", path, reader.error);
        std::exit(1);
    }
    journalMuted = std::strstr(reader.settings, "\nmute = on") != nullptr;
    std::vector<unsigned char> keys(256, 0);
    bool startUp = true;
    for (;;) {
        JournalEvent e;
        if (JournalReadEvent(&reader, &e) != 0) {
            std::fprintf(stderr, "%s: %s\n", path, reader.error);
            std::exit(1);
        }
        if (e.kind == kJournalKeys) {
            for (int i = 0; i < e.count; ++i) keys[e.keys[i]] ^= 1;
            mutePressed |= keys[kKeyM] != 0;
        } else if (e.kind == kJournalFrame) {
            if (!startUp) frames.push_back(JournalFrame{keys, true, e.picture});
            startUp = false;
        } else if (e.kind == kJournalEnd || e.kind == kJournalCutShort || e.kind == kJournalClosed) {
            frames.push_back(JournalFrame{keys, false, 0});  // the run in which the game ends
            break;
        }
    }
    std::fclose(file);
    return frames;
}

void RunFrame(const Core& core, const JournalFrame& frame) {
    std::memcpy(pressed, frame.keys.data(), sizeof pressed);
    shown = false;
    samplesThisRun = 0;
    core.run();
}

std::uint64_t Fnv(const std::string& path, bool* exists) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    *exists = f != nullptr;
    std::uint64_t h = 14695981039346656037ull;
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) h = (h ^ static_cast<unsigned>(c)) * 1099511628211ull;
    if (f != nullptr) std::fclose(f);
    return h;
}

int Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}

int Check(const Core& core, const char* journal) {
    const std::vector<JournalFrame> frames = ReadFrames(journal);
    retro_game_info content = {journal, nullptr, 0, nullptr};
    if (!core.loadGame(&content)) return Fail("the core refused %s", journal);
    retro_system_av_info av = {};
    core.avInfo(&av);
    if (av.geometry.base_width != kWidth || av.geometry.base_height != kHeight || av.timing.fps < 58.8 ||
        av.timing.fps > 58.9 || av.timing.sample_rate != 44100.0) {
        return Fail("av info: %ux%u at %f fps, %f Hz", av.geometry.base_width, av.geometry.base_height, av.timing.fps,
                    av.timing.sample_rate);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        RunFrame(core, frames[i]);
        if (frames[i].shows && (!shown || shownHash != frames[i].picture)) {
            return Fail("frame %zu: the core showed %016llx where the journal holds %016llx", i + 2,
                        static_cast<unsigned long long>(shownHash), static_cast<unsigned long long>(frames[i].picture));
        }
        if (samplesThisRun < 749 || samplesThisRun > 750) return Fail("frame %zu: %zu samples", i + 2, samplesThisRun);
    }
    if (!shutDown) return Fail("the core did not end with the journal");
    // The title's music is heard from its first frames, unless the run was muted throughout.
    if (!mutePressed && journalMuted != (soundingRuns == 0)) {
        return Fail("%d of %zu frames sounded in a run played %s", soundingRuns, frames.size(),
                    journalMuted ? "muted" : "with sound");
    }
    if (logged.find("haroka: check: ok:") == std::string::npos) return Fail("the core's check failed");
    if (logged.find("keys the frontend pressed otherwise: 0") == std::string::npos) return Fail("keys differed");
    std::string record = journal;
    record = record.substr(0, record.size() - 3) + ".record";
    bool exists = false;
    const std::uint64_t want = Fnv(record, &exists);
    char line[64];
    std::snprintf(line, sizeof line, "haroka: clear record: %016llx", static_cast<unsigned long long>(want));
    const bool wrote = logged.find("haroka: clear record:") != std::string::npos;
    if (exists != wrote || (exists && logged.find(line) == std::string::npos)) {
        return Fail("the clear record differs from %s", record.c_str());
    }
    core.unloadGame();
    std::printf("ok: %zu frames through the core, %d of them sounding\n", frames.size() + 1, soundingRuns);
    return 0;
}

int States(const Core& core, const char* journal) {
    const std::vector<JournalFrame> frames = ReadFrames(journal);
    if (!core.loadGame(nullptr)) return Fail("the core would not start without content");
    const std::size_t size = core.serializeSize();
    // The run as it goes, with a state saved at several frames of it.
    const std::size_t saveAt[] = {1, frames.size() / 4, frames.size() / 2, frames.size() * 3 / 4};
    std::vector<std::vector<unsigned char>> states;
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        for (std::size_t at : saveAt) {
            if (at == i) {
                states.emplace_back(size);
                if (!core.serialize(states.back().data(), size)) return Fail("no state at frame %zu", i);
            }
        }
        RunFrame(core, frames[i]);
        hashes.push_back(shown ? shownHash : 0);
        if (shutDown) break;
    }
    const std::size_t played = hashes.size();
    // Each state loaded later plays on as the run did from its frame.
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (!core.unserialize(states[s].data(), size)) return Fail("state %zu refused", s);
        for (std::size_t i = saveAt[s]; i < played; ++i) {
            RunFrame(core, frames[i]);
            if ((shown ? shownHash : 0) != hashes[i]) return Fail("after state %zu, frame %zu differs", s, i);
        }
    }
    // Broken states are refused, and the game plays on from where it was.
    if (!core.unserialize(states[1].data(), size)) return Fail("state 1 refused");
    std::vector<unsigned char> broken = states[1];
    const std::size_t cuts[] = {0, 40, size / 2, size - 1};
    for (std::size_t cut : cuts) {
        if (core.unserialize(broken.data(), cut)) return Fail("a state cut to %zu bytes was taken", cut);
    }
    broken[8] ^= 1;  // the version
    if (core.unserialize(broken.data(), size)) return Fail("a state of another version was taken");
    broken = states[1];
    broken[size / 2] ^= 0x40;  // the record's bytes
    if (core.unserialize(broken.data(), size)) return Fail("a damaged state was taken");
    broken = states[1];
    broken[12] ^= 4;  // the record's size: another build's
    if (core.unserialize(broken.data(), size)) return Fail("another build's state was taken");
    for (std::size_t i = saveAt[1]; i < saveAt[1] + 200 && i < played; ++i) {
        RunFrame(core, frames[i]);
        if ((shown ? shownHash : 0) != hashes[i]) return Fail("after a refused state, frame %zu differs", i);
    }
    // One state loaded a thousand times in a row, then played on.
    for (int n = 0; n < 1000; ++n) {
        if (!core.unserialize(states[2].data(), size)) return Fail("load %d refused", n);
    }
    for (std::size_t i = saveAt[2]; i < saveAt[2] + 200 && i < played; ++i) {
        RunFrame(core, frames[i]);
        if ((shown ? shownHash : 0) != hashes[i]) return Fail("after a thousand loads, frame %zu differs", i);
    }
    // The frontend's restart starts the game afresh: its title is the run's, up to the first key
    // (a new run then draws on a new seed, as a new session does).
    core.reset();
    for (std::size_t i = 0; i < saveAt[1] && std::count(frames[i].keys.begin(), frames[i].keys.end(), 1) == 0; ++i) {
        RunFrame(core, frames[i]);
        if ((shown ? shownHash : 0) != hashes[i]) return Fail("after a restart, frame %zu differs", i);
    }
    core.unloadGame();
    std::printf("ok: %zu frames, %zu states of %zu bytes\n", played, states.size(), size);
    return 0;
}

// The game's journals in the runs folder of the frontend's save directory.
std::vector<std::string> KeptJournals() {
    std::vector<std::string> found;
    const std::string folder = saveFolder + "/haroka/runs";
    std::FILE* list = popen(("ls '" + folder + "' 2>/dev/null").c_str(), "r");
    char name[512];
    while (list != nullptr && std::fgets(name, sizeof name, list) != nullptr) {
        std::string file(name);
        file.erase(file.find_last_not_of('\n') + 1);
        if (file.size() > 3 && file.compare(file.size() - 3, 3, ".hj") == 0) found.push_back(folder + "/" + file);
    }
    if (list != nullptr) pclose(list);
    return found;
}

// One frame with `key` held (0: none), its picture's hash (0: none shown).
std::uint64_t Step(const Core& core, unsigned key) {
    std::memset(pressed, 0, sizeof pressed);
    if (key != 0) pressed[key] = 1;
    shown = false;
    core.run();
    return shown ? shownHash : 0;
}

// The key held in frame i of the scripted run: a wait on the title, Z, Up held down the cave,
// Tab (give up), and the screens after it.
unsigned ScriptedKey(int i) {
    if (i >= 150 && i < 156) return kKeyZ;
    if (i >= 400 && i < 700) return kKeyUp;
    if (i >= 700 && i < 706) return kKeyTab;
    return 0;
}

// True when the desktop game GAME --checks the journal at `run`: `frames` frames, the run's end as
// `ended` says.
bool CheckedByGame(const char* game, const std::string& run, int frames, const char* ended) {
    std::string gameFolder = game;
    gameFolder = gameFolder.substr(0, gameFolder.rfind('/'));
    const std::string command = "cd '" + gameFolder + "' && '" + game + "' --check '" + run + "' 2>&1";
    std::FILE* check = popen(command.c_str(), "r");
    std::string said;
    char line[512];
    while (check != nullptr && std::fgets(line, sizeof line, check) != nullptr) said += line;
    const int status = check != nullptr ? pclose(check) : -1;
    const std::string want = "ok: " + std::to_string(frames) + " frames";
    if (status == 0 && said.find(want) != std::string::npos && said.find(ended) != std::string::npos) return true;
    Fail("the desktop's check of %s said, where %s was wanted:\n%s", run.c_str(), want.c_str(), said.c_str());
    return false;
}

int Runs(const char* coreFile, const char* game) {
    enum { kScriptFrames = 900, kSaveAt = 420, kLoadAt = 520, kAheadFrom = 600, kAheadTo = 660 };
    // The first session: the records screen of an empty folder, then the run.
    Core core = OpenCore(coreFile);
    if (!core.loadGame(nullptr)) return Fail("the core would not start without content");
    for (int i = 0; i < 60; ++i) Step(core, 0);
    for (int i = 0; i < 6; ++i) Step(core, kKeyF2);
    std::uint64_t emptyRecords = 0;
    for (int i = 0; i < 60; ++i) emptyRecords = Step(core, 0);
    for (int i = 0; i < 6; ++i) Step(core, 0x2D);  // X: back to the title
    int timeline = 1 + 60 + 6 + 60 + 6;            // frames the run as kept holds, the start-up screen first
    const std::size_t size = core.serializeSize();
    std::vector<unsigned char> saved(size), ahead(size);
    std::vector<std::uint64_t> pictures(kScriptFrames);
    for (int i = 0; i < kScriptFrames; ++i) {
        if (i == kSaveAt && !core.serialize(saved.data(), size)) return Fail("no state at frame %d", i);
        // A state loaded back: the frames after it played again, the same.
        if (i == kLoadAt) {
            if (!core.unserialize(saved.data(), size)) return Fail("the state was refused");
            for (int j = kSaveAt; j < kLoadAt; ++j) {
                if (Step(core, ScriptedKey(j)) != pictures[j]) return Fail("frame %d differs after the load", j);
            }
        }
        // Run-ahead: each frame played, then two more, then the state after the first loaded.
        if (i >= kAheadFrom && i < kAheadTo) {
            pictures[i] = Step(core, ScriptedKey(i));
            if (!core.serialize(ahead.data(), size)) return Fail("no state at frame %d", i);
            Step(core, ScriptedKey(i + 1));
            Step(core, ScriptedKey(i + 2));
            if (!core.unserialize(ahead.data(), size)) return Fail("the state ahead was refused");
        } else {
            pictures[i] = Step(core, ScriptedKey(i));
        }
    }
    timeline += kScriptFrames;
    core.unloadGame();
    core.deinit();
    dlclose(core.library);
    std::vector<std::string> journals = KeptJournals();
    if (journals.size() != 1 || journals[0].find("_give-up_") == std::string::npos) {
        return Fail("the runs folder holds %zu journals, not the one given up", journals.size());
    }
    const std::string run = journals[0];
    // The desktop game checks the kept journal: every frame the run showed, in order.
    if (!CheckedByGame(game, run, timeline, "run: give-up")) return 1;
    // Started again: the records screen lists the run, and Z shows it as its journal holds it.
    const std::vector<JournalFrame> frames = ReadFrames(run.c_str());
    shutDown = false;
    core = OpenCore(coreFile);
    if (!core.loadGame(nullptr)) return Fail("the core would not start again");
    for (int i = 0; i < 60; ++i) Step(core, 0);
    for (int i = 0; i < 6; ++i) Step(core, kKeyF2);
    std::uint64_t listed = 0;
    for (int i = 0; i < 60; ++i) listed = Step(core, 0);
    if (listed == 0 || listed == emptyRecords) return Fail("the records screen lists no run");
    std::vector<std::uint64_t> watched;
    for (int i = 0; i < 6; ++i) watched.push_back(Step(core, kKeyZ));
    for (std::size_t i = 0; i < frames.size() + 200 && !shutDown; ++i) watched.push_back(Step(core, 0));
    const auto first = std::find(watched.begin(), watched.end(), frames[0].picture);
    if (first == watched.end()) return Fail("the run chosen was not shown");
    std::size_t at = static_cast<std::size_t>(first - watched.begin());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].shows) continue;
        if (at >= watched.size() || watched[at] != frames[i].picture)
            return Fail("frame %zu of the run shown differs", i + 2);
        ++at;
    }
    if (logged.find("differs") != std::string::npos) return Fail("the run shown differed from its journal");
    // ... and after it the records screen again, as it was.
    if (shutDown || watched.back() != listed) return Fail("the records screen did not come back after the run");
    core.unloadGame();
    core.deinit();
    dlclose(core.library);
    journals = KeptJournals();
    if (journals.size() != 1) return Fail("watching kept %zu journals", journals.size());
    // A session is not kept when a state is loaded that its journal cannot go back to: one taken
    // before the journal was cut below it (a state loaded further back, and another road taken
    // from there), or one of another session.
    core = OpenCore(coreFile);
    if (!core.loadGame(nullptr)) return Fail("the core would not start a third time");
    std::vector<unsigned char> back(size), later(size);
    for (int i = 0; i < 150; ++i) Step(core, 0);
    if (!core.serialize(back.data(), size)) return Fail("no state on the title");
    for (int i = 0; i < 60; ++i) Step(core, 0);
    if (!core.serialize(later.data(), size)) return Fail("no later state on the title");
    if (!core.unserialize(back.data(), size)) return Fail("the earlier state was refused");
    for (int i = 0; i < 100; ++i) Step(core, i < 6 ? kKeyZ : 0);  // a run begun instead
    if (!core.unserialize(later.data(), size)) return Fail("the later state was refused");
    for (int i = 0; i < 100; ++i) Step(core, i < 6 ? kKeyZ : 0);
    core.unloadGame();
    journals = KeptJournals();
    if (journals.size() != 1) return Fail("a session with a state cut away was kept (%zu journals)", journals.size());
    core.loadGame(nullptr);
    for (int i = 0; i < 60; ++i) Step(core, 0);
    if (!core.unserialize(saved.data(), size)) return Fail("the first session's state was refused");
    for (int i = kSaveAt; i < kSaveAt + 100; ++i) {
        if (Step(core, ScriptedKey(i)) != pictures[i])
            return Fail("frame %d differs after the first session's state", i);
    }
    core.unloadGame();
    journals = KeptJournals();
    if (journals.size() != 1) return Fail("the session with another's state was kept (%zu journals)", journals.size());
    // The core options changed in the middle of a run: the session is kept up to there.
    core.loadGame(nullptr);
    for (int i = 0; i < 356; ++i) Step(core, ScriptedKey(i));
    calmerOption = "enabled";
    optionsChanged = true;
    for (int i = 356; i < 456; ++i) Step(core, ScriptedKey(i));
    core.unloadGame();
    calmerOption.clear();
    journals = KeptJournals();
    if (journals.size() != 2) return Fail("the session whose options changed left %zu journals", journals.size());
    const std::string changed = journals[0] == run ? journals[1] : journals[0];
    if (!CheckedByGame(game, changed, 357, "run: quit")) return 1;
    std::printf("ok: a run of %d frames kept, listed, shown and checked by the desktop game\n", timeline);
    return 0;
}

// The frames that follow `state` while `hold` is pressed for a while, then let go.
std::vector<std::uint64_t> FramesHolding(const Core& core, const std::vector<unsigned char>& state,
                                         void (*hold)(bool down, unsigned which), unsigned which) {
    enum { kHeldFrames = 8, kAfterFrames = 60 };
    std::vector<std::uint64_t> hashes;
    if (!core.unserialize(state.data(), state.size())) return hashes;
    for (int i = 0; i < kHeldFrames + kAfterFrames; ++i) {
        hold(i < kHeldFrames, which);
        shown = false;
        core.run();
        hashes.push_back(shown ? shownHash : 0);
    }
    hold(false, which);
    return hashes;
}

void HoldKey(bool down, unsigned dik) {
    pressed[dik] = down ? 1 : 0;
}
void HoldButton(bool down, unsigned button) {
    padPressed = down ? button + 1 : 0;
}
void HoldStick(bool down, unsigned up) {
    stickY = !down ? 0 : up != 0 ? -32767 : 32767;
}
void HoldNothing(bool, unsigned) {}

int Pad(const Core& core) {
    if (!core.loadGame(nullptr)) return Fail("the core would not start without content");
    std::memset(pressed, 0, sizeof pressed);
    for (int i = 0; i < 120; ++i) core.run();  // the title, its fade-in over
    std::vector<unsigned char> title(core.serializeSize());
    if (!core.serialize(title.data(), title.size())) return Fail("no state on the title");
    // What each press does on the title, as the desktop's pad has it by default.
    struct Case {
        const char* what;
        void (*hold)(bool, unsigned);
        unsigned which;
        unsigned char key;  // the game's key it stands for
    };
    const Case cases[] = {
        {"B (south): attack", HoldButton, RETRO_DEVICE_ID_JOYPAD_B, 0x2C},
        {"Start: attack", HoldButton, RETRO_DEVICE_ID_JOYPAD_START, 0x2C},
        {"X (north): the settings", HoldButton, RETRO_DEVICE_ID_JOYPAD_X, 0x3B},
        {"Y (west): the records", HoldButton, RETRO_DEVICE_ID_JOYPAD_Y, 0x3C},
        {"A (east): shield", HoldButton, RETRO_DEVICE_ID_JOYPAD_A, 0x2D},
        {"Select: give up", HoldButton, RETRO_DEVICE_ID_JOYPAD_SELECT, 0x0F},
        {"the D-pad up", HoldButton, RETRO_DEVICE_ID_JOYPAD_UP, 0xC8},
        {"the D-pad down", HoldButton, RETRO_DEVICE_ID_JOYPAD_DOWN, 0xD0},
        {"the stick up", HoldStick, 1, 0xC8},
        {"the stick down", HoldStick, 0, 0xD0},
    };
    const std::vector<std::uint64_t> idle = FramesHolding(core, title, HoldNothing, 0);
    for (const Case& c : cases) {
        const std::vector<std::uint64_t> byPad = FramesHolding(core, title, c.hold, c.which);
        const std::vector<std::uint64_t> byKey = FramesHolding(core, title, HoldKey, c.key);
        if (byPad.empty() || byPad != byKey) return Fail("%s does not play as its key", c.what);
        // The presses that change the title must change it.
        const bool moves = c.key == 0x2C || c.key == 0x3B || c.key == 0x3C;
        if (moves && byPad == idle) return Fail("%s changed nothing on the title", c.what);
    }
    core.unloadGame();
    std::printf("ok: %zu presses of the pad play as their keys\n", sizeof cases / sizeof cases[0]);
    return 0;
}

int Picture(const char* journal, const char* png, int n) {
    const std::vector<JournalFrame> frames = ReadFrames(journal);
    // Frame 1 is the start-up screen, frames[0] the journal's frame 2.
    if (n < 2 || static_cast<std::size_t>(n - 2) >= frames.size() || !frames[n - 2].shows) {
        return Fail("%s has no frame %d", journal, n);
    }
    for (int i = 0; i <= n - 2; ++i) {
        for (unsigned char down : frames[i].keys) {
            if (down != 0) return Fail("a key is down in frame %d, before frame %d", i + 2, n);
        }
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* rgb = stbi_load(png, &w, &h, &channels, 3);
    if (rgb == nullptr || w != kWidth || h != kHeight) return Fail("%s is no %dx%d picture", png, kWidth, kHeight);
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 | static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 |
                    rgb[3 * i + 2];
    }
    stbi_image_free(rgb);
    const std::uint64_t got = HashPixels(pixels.data(), pixels.size());
    if (got != frames[n - 2].picture) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].shows && frames[i].picture == got) return Fail("the picture is frame %zu, not %d", i + 2, n);
        }
        return Fail("the picture hashes to %016llx, frame %d to %016llx", static_cast<unsigned long long>(got), n,
                    static_cast<unsigned long long>(frames[n - 2].picture));
    }
    std::printf("ok: the picture is frame %d of %s\n", n, journal);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[2]) == "picture") return Picture(argv[3], argv[4], std::atoi(argv[5]));
    const bool runs = argc == 4 && std::string(argv[2]) == "runs";
    if (argc != 4 && !(argc == 3 && std::string(argv[2]) == "pad")) {
        return Fail(
            "usage: replay_frontend CORE check|states JOURNAL, CORE runs GAME, CORE pad, or - picture JOURNAL PNG N");
    }
    char folder[] = "/tmp/haroka-frontend-XXXXXX";
    if (mkdtemp(folder) == nullptr) return Fail("no scratch folder");
    saveFolder = folder;
    if (runs) {
        const int status = Runs(argv[1], argv[3]);
        std::string clean = "rm -rf '" + saveFolder + "'";
        if (std::system(clean.c_str()) != 0) return Fail("the scratch folder stays");
        return status;
    }
    const Core core = OpenCore(argv[1]);
    const std::string mode = argv[2];
    const int status = mode == "check"    ? Check(core, argv[3])
                       : mode == "states" ? States(core, argv[3])
                       : mode == "pad"    ? Pad(core)
                                          : 2;
    core.deinit();
    std::string clean = "rm -rf '" + saveFolder + "'";
    if (std::system(clean.c_str()) != 0) return Fail("the scratch folder stays");
    return status;
}
