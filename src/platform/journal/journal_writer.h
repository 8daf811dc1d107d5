// journal_writer.h -- writes a journal as the game runs, one whole frame at a time
//
// Events of a frame are gathered in a fixed buffer and written, and flushed to the file, when
// the frame is shown: a recording that is killed keeps every frame up to its last whole one.
// Nothing is allocated; a write that fails stops the writing and is reported at the end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/journal/journal_format.h"

enum { kJournalWriterBytes = 8192 };

struct JournalWriter {
    std::FILE* file;                            // open for writing; closed by JournalWriteEnd
    unsigned char buffer[kJournalWriterBytes];  // events not yet written
    int length;                                 // bytes in buffer
    int randomRun;                              // random numbers drawn since the last event
    unsigned char keysDown[256];                // key state of the last keyboard read
    int frames;                                 // frames written
    int failure;                                // errno of the first failed write, 0 while all went well
    std::int64_t written;                       // bytes handed to the file so far
    std::int64_t limit;                         // bytes the file may grow to (0: no bound); EFBIG beyond
    std::uint64_t digest;                       // FNV-1a of the bytes handed to the file so far
};

// Starts a journal into `file` (opened for writing): the header with the game's version (cut to
// kMaxGameVersionBytes), the random seed, the run's language (its two-letter code) and, when
// `settings` is given, the player's settings (cut at kMaxJournalSettingsBytes); settings of no
// length say the run began as the player's first start, with no settings file yet.
void JournalWriteStart(JournalWriter* writer, std::FILE* file, const char* gameVersion, std::uint64_t seed,
                       const char* language, const char* settings = nullptr, int settingsLength = 0);
// One random number drawn.
void JournalWriteRandom(JournalWriter* writer);
// One keyboard read (256 entries, nonzero while down): the keys that changed since the last.
void JournalWriteKeys(JournalWriter* writer, const unsigned char keys[256]);
// One "is this sound playing" answer: -1, 0 or 1.
void JournalWriteSound(JournalWriter* writer, int answer);
// A frame shown, with its picture hash and, when hasSounds, the digest of its sound commands;
// everything up to here goes to the file.
void JournalWriteFrame(JournalWriter* writer, std::uint64_t picture, int hasSounds, std::uint32_t soundDigest);
// The window was closed.
void JournalWriteClosed(JournalWriter* writer);
// Hands the events gathered so far to the file (between frames: the start-up's events), so that
// `written` and `digest` cover everything but the random numbers of the run being drawn.
void JournalWritePending(JournalWriter* writer);
// Takes the journal back to an earlier place of its own: the file cut to `written` bytes, whose
// FNV-1a is `digest`, and the writing going on from there (the caller puts back the key state,
// frame count, random run and failure of then). 0, or -1 (errno) when the file cannot be cut.
int JournalWriteCut(JournalWriter* writer, std::int64_t written, std::uint64_t digest);
// The game ended: the end event, then the file is closed. 0, or the errno of the first failure.
int JournalWriteEnd(JournalWriter* writer);
