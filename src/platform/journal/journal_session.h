// journal_session.h -- the journal of this run, as the platform layers consult it
//
// A platform layer answers the game's questions itself and passes each answer through here:
// when recording, the answer is written down; when replaying or checking, the journal's answer
// replaces it. Without a journal every call passes the answer on. The journal is chosen before
// the game starts (SysJournalOpen in platform_journal.h).
//
// Checking is headless: the platform opens no window, no sound device and no single-copy lock,
// shows no frame and never waits; its clock is JournalClockMs.
#pragma once

#include <cstdint>

// 1 while checking: no window, no sound device, no waits.
int JournalHeadless();

// At platform start-up, once everything is open: seeds the random numbers, with `liveSeed`
// unless the journal holds the seed, and, when recording, writes the journal's header.
void JournalBegin(std::uint64_t liveSeed);

// A random number 0..max (0 for max <= 0), from the seeded generator; every call is journalled.
int JournalRandom(int max);

// A keyboard read: `keys` holds the live state (all up while checking). Recording writes it;
// replaying replaces it with the journal's, keeping the live Esc and F12 so that the viewer can
// leave. Returns 0.
int JournalKeys(unsigned char keys[256]);

// The answer to "is this sound playing" (live: -1, 0 or 1); the journal's when replaying.
int JournalSoundPlaying(int live);

// A sound command of the game: play (mode PlayOnce or PlayLoop) or stop (mode 0).
void JournalSoundCommand(int handle, int mode);

// The message check's answer (live: 0, or -1 once the window is closed): -1 also where the
// recorded window was closed, where the journal stops, and after a difference while checking.
int JournalClosed(int live);

// A finished frame of 640 x 480 pixels 0x00RRGGBB, about to be shown: hashed and written, or
// compared. 1 when it must not be shown (checking), 0 otherwise.
int JournalFrame(const std::uint32_t* pixels);

// Measuring instead of checking (a test replaying a journal's keys with other settings, whose
// pictures differ from the journal's): every frame is handed to `sink` and its picture is not
// compared; the road and the sounds are still checked as a check checks them. Kept across
// SysJournalOpen; nullptr compares the pictures again.
typedef void (*JournalFrameSink)(const std::uint32_t* pixels, void* context);
void JournalMeasureFrames(JournalFrameSink sink, void* context);

// The clock while checking: it moves on by 1 ms at every reading, so a wait on it ends at once.
int JournalClockMs();

// A recorded journal's place between two frames, as the libretro core's save state keeps it.
struct JournalPlace {
    std::uint64_t recording;      // the recording it is of; 0: nothing was recorded
    std::uint64_t serial;         // when it was taken, counted in places taken and returned to
    std::int64_t written;         // the journal's bytes up to it
    std::uint64_t digest;         // their FNV-1a
    std::uint64_t soundDigest;    // the sound commands of the frame being made
    std::int32_t frames;          // frames written
    std::int32_t randomRun;       // random numbers drawn since the last event
    std::int32_t failure;         // the writing's first failure (errno), 0 while all went well
    std::int32_t hasSounds;       // the frame being made has given sound commands
    std::int32_t closedWritten;   // the window's closing is written
    std::int32_t reserved;        // 0
    unsigned char keysDown[256];  // the key state of the last keyboard read
};

// The recording's place now; all zero when nothing is recorded.
void JournalSavePlace(JournalPlace* out);

// A state loaded: the recording taken back to `place`, its file cut there, so that the journal
// holds the run as it goes on from the state (rewind and run-ahead load a state every frame).
// 0, also when nothing is recorded; -1, nothing changed, when the place is not one this
// recording can return to: of another recording (another session, a second copy of the core),
// none, beyond what the file holds, or cut away since (the bytes before it changed).
int JournalReturnToPlace(const JournalPlace& place);

// Gives the recording up: its file removed, the game plays on unrecorded.
void JournalAbandon();

// Ends the recording here, between two frames, as if the window had been closed: the journal
// is whole and checks up to here, and the game plays on unrecorded.
void JournalStop();

// At platform shutdown: the journal's end is written, or checked against the game's.
void JournalEnd();
