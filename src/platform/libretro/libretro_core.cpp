// libretro_core.cpp -- the game as a libretro core: the frontend's entry points, one frame of the
// game per retro_run, its sound, core options and save states
//
// No content is needed: the core starts at the title as the window mode does, and every session
// is journaled into the runs folder inside the frontend's save directory and kept as the
// desktop keeps its runs; a run chosen on the records screen is shown as --replay shows it, then
// the records screen comes back. Given a journal (.hj) as content, the core checks it as --check
// does, every frame against the journal's, and says its verdict in the log; the keys the
// frontend presses are compared with the journal's too.
//
// A save state is the game's record as it stands between two frames, with the core's own part:
// the clock, the random numbers' place, the drawing state that outlasts a frame and the
// mixer's voices. It opens with a tag, a version, the sizes of both parts (another build's
// record is refused) and a checksum of the rest (a damaged file is refused). It keeps the
// session journal's place too: a state loaded takes the journal back to it, so that the kept
// journal holds the run as it was played on from the state (rewind, run-ahead); a state the
// journal cannot go back to (another session's, or one cut away since) ends the recording, and
// the session is not kept. A change of the core options ends the recording there, as a closed
// window would, and the session is kept as it stood.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/language.h"
#include "app/run_game.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/texts.h"
#include "platform/common/frame.h"
#include "platform/journal/game_random.h"
#include "platform/journal/journal_session.h"
#include "platform/libretro/libretro_internal.h"
#include "platform/platform.h"
#include "platform/platform_journal.h"
#include "platform/platform_launch.h"
#include "platform/posix/posix_files.h"
#include "runs/kept_runs.h"
#include "scenes/settings_effect.h"

retro_environment_t coreEnvironment = nullptr;
retro_video_refresh_t coreVideo = nullptr;
retro_input_poll_t coreInputPoll = nullptr;
retro_input_state_t coreInputState = nullptr;
retro_audio_sample_batch_t coreAudioBatch = nullptr;
static retro_audio_sample_t coreAudioSample = nullptr;
static retro_log_printf_t coreLog = nullptr;

enum {
    kStateVersion = 2,
    kMessageBytes = 768,
    kMaxFrameSamples = 2048,  // one frame's stereo frames, 750 at 44.1 kHz (1500 at half speed)
};

static bool running = false;     // the game is loaded and has not ended
static bool checking = false;    // the content is a journal being checked
static bool watching = false;    // a kept run is shown, chosen on the records screen
static bool kept = false;        // this session is journaled into the runs folder
static bool unloading = false;   // the frontend unloads the game: nothing starts again
static std::int64_t frames = 0;  // frames run since the game started
static int keyDifferences = 0;   // checked frames whose keys the frontend pressed otherwise
static int periodMs = kFrameMs;  // the frame period the frontend was told: 17 ms, longer below full speed
static std::int16_t audio[2 * kMaxFrameSamples];
static char message[kMessageBytes];
static char settingsText[kMaxSettingsBytes];  // the player's settings file as read at start
static char settingsKept[kMaxSettingsBytes];  // the settings the session's journal keeps
static char watchPath[kCorePathBytes];        // the journal of the run chosen on the records screen

void CoreLog(retro_log_level level, const char* format, ...) {
    char line[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (coreLog != nullptr) {
        coreLog(level, "%s\n", line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

void CoreMessage(const char* format, ...) {
    char line[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    CoreLog(RETRO_LOG_WARN, "%s", line);
    retro_message shown = {line, 240};
    if (coreEnvironment != nullptr) coreEnvironment(RETRO_ENVIRONMENT_SET_MESSAGE, &shown);
}

// --- Core options: the language, the two volumes and calmer flashes ---

static retro_core_option_v2_category kCategories[] = {{nullptr, nullptr, nullptr}};

static retro_core_option_v2_definition kOptions[] = {
    // clang-format off
    {"haroka_language", "Language", nullptr, "The language of the game's texts; auto follows the frontend's.", nullptr,
     nullptr, {{"auto", "Auto"}, {"ja", "Japanese"}, {"en", "English"}, {nullptr, nullptr}}, "auto"},
    {"haroka_music_volume", "Music volume", nullptr, "0 to 10; 10 is the music as recorded.", nullptr, nullptr,
     {{"10", nullptr}, {"9", nullptr}, {"8", nullptr}, {"7", nullptr}, {"6", nullptr}, {"5", nullptr}, {"4", nullptr},
      {"3", nullptr}, {"2", nullptr}, {"1", nullptr}, {"0", nullptr}, {nullptr, nullptr}}, "10"},
    {"haroka_effects_volume", "Effects volume", nullptr, "0 to 10; 10 is the effects as recorded.", nullptr, nullptr,
     {{"10", nullptr}, {"9", nullptr}, {"8", nullptr}, {"7", nullptr}, {"6", nullptr}, {"5", nullptr}, {"4", nullptr},
      {"3", nullptr}, {"2", nullptr}, {"1", nullptr}, {"0", nullptr}, {nullptr, nullptr}}, "10"},
    {"haroka_calmer_flashes", "Calmer flashes", nullptr, "A hit darkens the picture by half instead of blacking it out.",
     nullptr, nullptr, {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}}, "disabled"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
    // clang-format on
};

static retro_core_options_v2 kOptionsV2 = {kCategories, kOptions};

// The value of a core option, or nullptr.
static const char* Option(const char* key) {
    retro_variable variable = {key, nullptr};
    if (coreEnvironment == nullptr || !coreEnvironment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable)) return nullptr;
    return variable.value;
}

bool CoreReplayed() {
    return checking || watching;
}

// The options' volumes and flashes put into the game's settings (a replayed journal keeps its own).
static void ApplyOptions() {
    if (CoreReplayed()) return;
    const char* music = Option("haroka_music_volume");
    const char* effects = Option("haroka_effects_volume");
    const char* calmer = Option("haroka_calmer_flashes");
    if (music != nullptr) game.program.settings.musicVolume = std::atoi(music);
    if (effects != nullptr) game.program.settings.effectsVolume = std::atoi(effects);
    if (calmer != nullptr) game.program.settings.calmerFlashes = std::strcmp(calmer, "enabled") == 0 ? 1 : 0;
    if (game.program.settings.musicVolume < 0 || game.program.settings.musicVolume > kMaxVolume)
        game.program.settings.musicVolume = kMaxVolume;
    if (game.program.settings.effectsVolume < 0 || game.program.settings.effectsVolume > kMaxVolume)
        game.program.settings.effectsVolume = kMaxVolume;
}

// The language: the option's, or the frontend's own when it is auto.
static Language ChosenLanguage() {
    const char* option = Option("haroka_language");
    if (option != nullptr && std::strcmp(option, "auto") != 0) {
        const int found = FindLanguage(option);
        if (found >= 0) return static_cast<Language>(found);
    }
    unsigned frontend = RETRO_LANGUAGE_ENGLISH;
    if (coreEnvironment != nullptr && !coreEnvironment(RETRO_ENVIRONMENT_GET_LANGUAGE, &frontend)) {
        frontend = RETRO_LANGUAGE_JAPANESE;
    }
    return frontend == RETRO_LANGUAGE_JAPANESE ? Language::Japanese : Language::English;
}

// --- Folders ---

// The game's pictures and sounds: in the frontend's system directory (haroka/), beside the core
// (the build tree), where the haroka package puts them as seen from the core's installed place
// (/usr/lib/<arch>/libretro), or in that package's folder wherever the core is.
static void FindFolders() {
    char data[kCorePathBytes] = "";
    char save[kCorePathBytes] = "";
    struct stat info = {};
    const auto hasPictures = [&info](const char* folder) {
        char pictures[kCorePathBytes];
        return folder[0] != '\0' && std::snprintf(pictures, sizeof pictures, "%s/img", folder) < kCorePathBytes &&
               stat(pictures, &info) == 0 && S_ISDIR(info.st_mode);
    };
    const char* system = nullptr;
    if (coreEnvironment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &system) && system != nullptr) {
        std::snprintf(data, sizeof data, "%s/haroka", system);
    }
    char coreFolder[kCorePathBytes] = "";
    Dl_info self = {};
    if (dladdr(reinterpret_cast<void*>(&FindFolders), &self) != 0 && self.dli_fname != nullptr) {
        std::snprintf(coreFolder, sizeof coreFolder, "%s", self.dli_fname);
        char* slash = std::strrchr(coreFolder, '/');
        if (slash != nullptr) *slash = '\0';
    }
    if (!hasPictures(data)) std::snprintf(data, sizeof data, "%s", coreFolder);
    if (!hasPictures(data) &&
        std::snprintf(data, sizeof data, "%s/%s", coreFolder, HAROKA_DATA_FROM_CORE) >= kCorePathBytes) {
        data[0] = '\0';  // a folder whose name does not fit is none
    }
    if (!hasPictures(data)) std::snprintf(data, sizeof data, "%s", HAROKA_INSTALLED_DATA);
    if (!hasPictures(data)) CoreMessage("haroka: no pictures found (put img/ and snd/ in the system folder's haroka/)");
    const char* saves = nullptr;
    if (coreEnvironment(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &saves) && saves != nullptr &&
        std::snprintf(save, sizeof save, "%s/haroka", saves) >= kCorePathBytes) {
        save[0] = '\0';
    }
    CoreSetFolders(data, save);
    // The kept runs in the game's folder there; without one, none are kept.
    char runs[kCorePathBytes] = "";
    if (save[0] != '\0' && std::snprintf(runs, sizeof runs, "%s/runs", save) >= kCorePathBytes) runs[0] = '\0';
    PlaceRunFolder(runs);
}

// --- The frontend's entry points ---

RETRO_API unsigned retro_api_version() {
    return RETRO_API_VERSION;
}

RETRO_API void retro_set_environment(retro_environment_t environment) {
    coreEnvironment = environment;
    bool noGame = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    retro_log_callback log = {};
    if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) coreLog = log.log;
    unsigned version = 0;
    if (environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
        environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &kOptionsV2);
    }
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t refresh) {
    coreVideo = refresh;
}
RETRO_API void retro_set_audio_sample(retro_audio_sample_t sample) {
    coreAudioSample = sample;
}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) {
    coreAudioBatch = batch;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) {
    coreInputPoll = poll;
}
RETRO_API void retro_set_input_state(retro_input_state_t state) {
    coreInputState = state;
}
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Haroka";
    info->library_version = HAROKA_VERSION;
    info->valid_extensions = "hj";
    info->need_fullpath = true;
    info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = kScreenW;
    info->geometry.base_height = kScreenH;
    info->geometry.max_width = kScreenW;
    info->geometry.max_height = kScreenH;
    info->geometry.aspect_ratio = 4.0f / 3.0f;
    // A checked journal runs at full speed whatever it was played at, as a check waits for nothing.
    periodMs = checking ? static_cast<int>(kFrameMs) : FramePeriodMs(game.program.settings.gameSpeed);
    info->timing.fps = 1000.0 / periodMs;
    info->timing.sample_rate = kOutputRate;
}

static bool BeginGame(const char* journal, int mode, bool atRecords);

// The session's end: its journal closed and kept by the keeping rule.
static void EndSession() {
    if (kept) EndKeptRun();
    kept = false;
}

// The game ended (F12, Esc, the journal's end): a checked journal's verdict said; after a kept
// run was shown, the records screen again; a run chosen there shown; otherwise the frontend told.
static void EndGame() {
    if (!running) return;
    running = false;
    SysEnd();
    if (checking) {
        const int verdict = SysJournalClose(message, sizeof message);
        CoreLog(verdict == 0 ? RETRO_LOG_INFO : RETRO_LOG_ERROR, "haroka: check: %s", message);
        std::uint64_t hash = 0;
        if (CoreCheckedRecord(&hash)) {
            CoreLog(RETRO_LOG_INFO, "haroka: clear record: %016llx", static_cast<unsigned long long>(hash));
        }
        CoreLog(RETRO_LOG_INFO, "haroka: sound answers the mixer gave otherwise: %d", CoreSoundAnswersOtherwise());
        CoreLog(keyDifferences == 0 ? RETRO_LOG_INFO : RETRO_LOG_ERROR,
                "haroka: keys the frontend pressed otherwise: %d", keyDifferences);
    } else if (watching) {
        SysJournalClose(message, sizeof message);
        if (message[0] != '\0') CoreLog(RETRO_LOG_INFO, "haroka: %s", message);
        if (!unloading && BeginGame(nullptr, kJournalOff, true)) return;
    } else {
        // A run chosen on the records screen: its journal is named before the folder changes.
        const bool watch = game.screens.records.watchRun != kNoRun &&
                           KeptRunPath(game.screens.records.watchRun, watchPath, sizeof watchPath) == 0;
        EndSession();
        if (watch && !unloading && BeginGame(watchPath, kJournalReplay, false)) return;
    }
    coreEnvironment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// The game started as from nothing: the record, the folders, the settings and language (a
// journal's when `journal` names one to check or show, as `mode` says), then the start-up screen
// and the assets. A session of play is journaled into the runs folder and lists the runs kept
// on its records screen, where it starts when `atRecords`.
static bool BeginGame(const char* journal, int mode, bool atRecords) {
    ResetGameState();
    InpSetFasterToggle(0);  // as the record says: no run, no toggle
    FindFolders();
    frames = 0;
    keyDifferences = 0;
    CoreClockSet(0);
    checking = journal != nullptr && mode == kJournalCheck;
    watching = journal != nullptr && mode == kJournalReplay;
    kept = false;
    const char* code = kLanguageCodes[static_cast<int>(ChosenLanguage())];
    if (journal != nullptr) {
        if (SysJournalOpen(mode, journal, HAROKA_VERSION, code, message, sizeof message) != 0) {
            CoreMessage("haroka: %s", message);
            checking = watching = false;
            return false;
        }
        const int recorded = FindLanguage(SysJournalLanguage());
        game.program.language = static_cast<Language>(recorded < 0 ? 0 : recorded);
        game.program.hintsAsOfOld = static_cast<Flag>(SysJournalHintsAsOfOld());
        int length = 0;
        const char* settings = SysJournalSettings(&length);
        ReadSettings(settings, length, &game.program.settings, nullptr, nullptr);
        game.program.firstStart = static_cast<Flag>(SysJournalFirstStart());
    } else {
        ReadSettings(settingsText, SysLoadSettings(settingsText, sizeof settingsText), &game.program.settings, nullptr,
                     nullptr);
        game.program.language = ChosenLanguage();
        ApplyOptions();
        // The session's journal keeps the settings it is played with, the options' included.
        SysJournalSetSettings(settingsKept, FormatSettings(game.program.settings, settingsKept, sizeof settingsKept));
        kept =
            BeginKeptRun(HAROKA_VERSION, kLanguageCodes[static_cast<int>(game.program.language)]) == kKeptRunRecording;
        if (!kept) {
            SysJournalOpen(kJournalOff, nullptr, HAROKA_VERSION, code, message, sizeof message);
            ReadKeptRuns();
        }
        FillRecords(&game.screens.records);
    }
    if (StartGame(atRecords) != 0) {
        SysJournalClose(message, sizeof message);
        kept = false;
        return false;
    }
    running = true;
    return true;
}

RETRO_API bool retro_load_game(const retro_game_info* content) {
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!coreEnvironment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
    CoreDescribeInput();
    unloading = false;
    return BeginGame(content != nullptr ? content->path : nullptr, kJournalCheck, false);
}

// The frontend's restart: the session ends (and is kept) and a new one starts at the title, as
// after loading. A checked or shown journal goes on: its run cannot start again.
RETRO_API void retro_reset() {
    if (!running || CoreReplayed()) return;
    running = false;
    SysEnd();
    EndSession();
    BeginGame(nullptr, kJournalOff, false);
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) {
    return false;
}

RETRO_API void retro_unload_game() {
    unloading = true;
    if (running) {
        CoreClose();
        ProcessMessage();  // the journal says the game was closed here, as a closed window
        EndGame();
    }
}

RETRO_API unsigned retro_get_region() {
    return RETRO_REGION_NTSC;
}

// The share of the output's samples that falls in the frame from `startMs` on the core's clock
// for `ms` (750 or 749 at 44.1 kHz for 17 ms).
static int SamplesOfFrame(std::int64_t startMs, int ms) {
    const std::int64_t rate = kOutputRate;
    return static_cast<int>((startMs + ms) * rate / 1000 - startMs * rate / 1000);
}

// The game speed is the frontend's pacing: below full speed it is told the longer period (the
// frame rate 1000 / period), and each frame then mixes that period's samples.
static void FollowGameSpeed() {
    const int period = FramePeriodMs(game.program.settings.gameSpeed);
    if (period == periodMs || checking) return;
    retro_system_av_info info;
    retro_get_system_av_info(&info);
    coreEnvironment(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
}

RETRO_API void retro_run() {
    if (coreInputPoll != nullptr) coreInputPoll();
    bool changed = false;
    if (coreEnvironment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &changed) && changed && running && !CoreReplayed()) {
        // The journal holds no change from outside the game: the session is kept as it stands,
        // and plays on unrecorded with the new options.
        if (kept) {
            JournalStop();
            EndSession();
            CoreLog(RETRO_LOG_INFO, "haroka: the options changed: the session is kept up to here, and plays on unkept");
        }
        ApplyOptions();
        ApplyVolumes();
        SaveSettings();
    }
    if (!running) {
        if (coreVideo != nullptr) coreVideo(nullptr, kScreenW, kScreenH, 0);
        return;
    }
    unsigned char pressed[256];
    if (checking) CoreReadRawKeyboard(pressed);
    const std::int64_t startMs = CoreClockMs();
    const int frameMs = periodMs;
    CoreClockAdvance(frameMs);
    if (RunFrame() != 0) {
        EndGame();
        if (coreVideo != nullptr) coreVideo(nullptr, kScreenW, kScreenH, 0);
    } else {
        ++frames;
    }
    if (checking && running && std::memcmp(pressed, game.input.prevKeys, sizeof pressed) != 0) ++keyDifferences;
    const int samples = SamplesOfFrame(startMs, frameMs);
    FollowGameSpeed();
    CoreSoundMix(audio, samples);
    if (coreAudioBatch != nullptr) coreAudioBatch(audio, static_cast<size_t>(samples));
}

// --- Save states ---

static const char kStateTag[8] = {'H', 'A', 'R', 'O', 'K', 'A', 'S', '\x1a'};

// What a state holds beside the game's record.
struct CoreState {
    std::int64_t clockMs;       // the core's clock
    std::int64_t frames;        // frames run
    std::uint64_t randomState;  // the random numbers' place
    FrameDrawState drawState;   // drawing state that outlasts a frame
    CoreMixerState mixer;       // every voice
    JournalPlace journal;       // the session journal's place
};

struct StateHeader {
    char tag[8];
    std::uint32_t version;      // kStateVersion
    std::uint32_t recordBytes;  // sizeof(GameState) of the build that saved it
    std::uint32_t coreBytes;    // sizeof(CoreState)
    std::uint32_t reserved;     // 0: the header's one field outside the checksum and the sizes
    std::uint64_t checksum;     // of everything after the header
};

static const std::size_t kStateBytes = sizeof(StateHeader) + sizeof(GameState) + sizeof(CoreState);

// A checksum of the state's body, eight bytes a step.
static std::uint64_t Checksum(const unsigned char* bytes, std::size_t size) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

RETRO_API size_t retro_serialize_size() {
    return kStateBytes;
}

RETRO_API bool retro_serialize(void* data, size_t size) {
    // A checked or shown journal's place cannot be saved: it goes on from where it is.
    if (data == nullptr || size < kStateBytes || !running || CoreReplayed()) return false;
    unsigned char* out = static_cast<unsigned char*>(data);
    CoreState core = {};
    core.clockMs = CoreClockMs();
    core.frames = frames;
    core.randomState = GameRandomState();
    core.drawState = FrameSaveDrawState();
    CoreSoundSave(&core.mixer);
    JournalSavePlace(&core.journal);
    unsigned char* body = out + sizeof(StateHeader);
    std::memcpy(body, &game, sizeof(GameState));
    std::memcpy(body + sizeof(GameState), &core, sizeof core);
    StateHeader header = {};
    std::memcpy(header.tag, kStateTag, sizeof header.tag);
    header.version = kStateVersion;
    header.recordBytes = sizeof(GameState);
    header.coreBytes = sizeof(CoreState);
    header.checksum = Checksum(body, sizeof(GameState) + sizeof(CoreState));
    std::memcpy(out, &header, sizeof header);
    return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
    if (data == nullptr || size < kStateBytes || !running || CoreReplayed()) return false;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    StateHeader header;
    std::memcpy(&header, in, sizeof header);
    const unsigned char* body = in + sizeof header;
    if (std::memcmp(header.tag, kStateTag, sizeof header.tag) != 0 || header.version != kStateVersion ||
        header.recordBytes != sizeof(GameState) || header.coreBytes != sizeof(CoreState) || header.reserved != 0 ||
        header.checksum != Checksum(body, sizeof(GameState) + sizeof(CoreState))) {
        return false;
    }
    CoreState core;
    std::memcpy(&core, body + sizeof(GameState), sizeof core);
    // The asset handles are this session's: a state of another session's loads is refused.
    GameState saved;
    std::memcpy(&saved, body, sizeof saved);
    if (std::memcmp(&saved.assets, &game.assets, sizeof game.assets) != 0) return false;
    const FrameDrawState drawBefore = FrameSaveDrawState();
    if (!FrameRestoreDrawState(core.drawState)) return false;
    if (!CoreSoundRestore(core.mixer)) {
        FrameRestoreDrawState(drawBefore);
        return false;
    }
    game = saved;
    GfxShowMuteMark(game.program.settings.muted);  // the mark as the state's settings have it
    CoreClockSet(core.clockMs);
    frames = core.frames;
    GameRandomSeed(core.randomState);
    BindActions();  // the binding follows the record's settings
    if (JournalReturnToPlace(core.journal) != 0) {
        // The journal cannot hold a run that jumps: the session is given up, and plays on unkept.
        JournalAbandon();
        if (kept)
            CoreLog(RETRO_LOG_INFO,
                    "haroka: a state this session's journal cannot go back to was loaded: the session is not kept");
        SysJournalClose(message, sizeof message);
        kept = false;
    }
    InpSetFasterToggle(game.input.fasterLatching);
    FollowGameSpeed();
    return true;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API void* retro_get_memory_data(unsigned) {
    return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned) {
    return 0;
}
