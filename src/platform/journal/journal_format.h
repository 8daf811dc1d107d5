// journal_format.h -- the layout of a journal file: a header, then one event per answer or frame
//
// A journal holds everything the platform told the game during one run, so that the run can be
// played again exactly, and the fingerprint of every frame the game drew, so that a replay can
// be checked frame by frame. Numbers are little-endian.
//
// Header:
//   8 bytes  tag "HAROKAJ\x1a"
//   1 byte   format version (kJournalVersion; version 1, still read, is the same but for the
//            help lines, which then always read as with the game's own keys, and for the keys
//            of where the last input came from, 0x59..0x5C, which no version 1 journal holds)
//   1 byte   what the journal holds (kHoldsAll and kHoldsLanguage; kHoldsAll alone in journals
//            made before the language was recorded, which were all played in Japanese)
//   1 byte   length n of the game's version text, 1..kMaxGameVersionBytes
//   n bytes  the game's version, printable ASCII
//   8 bytes  seed of the random numbers (GameRandom)
//   2 bytes  with kHoldsLanguage: the language the run was played in, its ISO 639-1 code in
//            lowercase ASCII ("ja", "en")
//   2 bytes  with kHoldsSettings: length n of the player's settings, 0..kMaxJournalSettingsBytes
//   n bytes  the settings file's text (printable ASCII, tabs and line ends), which the replay
//            plays with: what its settings screen shows and how its hit flashes look; of no
//            length (n 0) when the run began as the player's first start, with no settings file
//
// Events, one byte each, some with a payload:
//   0x00..0x3f  b + 1 random numbers drawn (1..64); the numbers themselves come from the seed,
//               so the journal keeps only how many were drawn, and where
//   0x40..0x7e  one keyboard read with b - 0x40 keys changed (0..62), their scan codes follow
//   0x7f        one keyboard read with n keys changed: 1 byte n (63..255), then n scan codes
//   0x80..0x82  one "is this sound playing" answer: -1, 0 or 1
//   0xc0        a frame was shown: 8 bytes picture hash
//   0xc1        a frame was shown, after sound commands: 8 bytes picture hash, 4 bytes sound digest
//   0xc2        the window was closed (the message check answered "closed")
//   0xc3        the game ended: the last event
// A key's scan code appears in a read when its state (down or up) differs from the previous
// read; every key is up before the first read. Scan codes of one read are distinct, 1..255.
//
// Frame 1 is the start-up screen (the instructions shown while the assets load); each later
// frame is one pass of the frame loop. A journal whose run was cut short (the game was killed)
// stops after the event of its last whole frame and has no end event.
#pragma once

#include <cstdint>

enum {
    kJournalTagBytes = 8,
    kJournalVersion = 2,
    kOldestJournalVersion = 1,  // the oldest format read
    kMaxGameVersionBytes = 32,

    // What a journal holds (header byte 10).
    kHoldsKeys = 1 << 0,          // every keyboard read
    kHoldsRandomCounts = 1 << 1,  // the random seed and where numbers were drawn
    kHoldsSoundAnswers = 1 << 2,  // every "is this sound playing" answer
    kHoldsClosed = 1 << 3,        // the window being closed
    kHoldsPictures = 1 << 4,      // a hash of every frame shown
    kHoldsSoundDigests = 1 << 5,  // a digest of the sound commands of every frame
    kHoldsAll = (1 << 6) - 1,     // every answer above
    kHoldsLanguage = 1 << 6,      // the language of the run, after the seed
    kLanguageCodeBytes = 2,
    kHoldsSettings = 1 << 7,  // the player's settings, after the language
    kMaxJournalSettingsBytes = 2048,

    // Events.
    kEventRandomLast = 0x3f,   // 0x00..0x3f: 1..64 random numbers
    kEventKeys = 0x40,         // 0x40..0x7e: a read with 0..62 changes
    kEventKeysCounted = 0x7f,  // a read with a count byte
    kEventSound = 0x80,        // 0x80..0x82: answer -1..1
    kEventFrame = 0xc0,
    kEventFrameSound = 0xc1,
    kEventClosed = 0xc2,
    kEventEnd = 0xc3,

    kMaxRandomRun = 64,        // draws in one random event
    kMaxShortKeyChanges = 62,  // changes that fit in the event byte

    // Limits of a journal the game accepts: far above what a run needs, low enough that a
    // hostile file cannot keep a replay busy without end.
    kMaxFrames = 1 << 24,             // frames in one journal (about 79 hours)
    kMaxDrawsPerFrame = 1 << 20,      // random numbers in one frame (a new cave draws about 16 000)
    kMaxKeyReadsPerFrame = 16,        // keyboard reads in one frame (the game reads once)
    kMaxSoundAnswersPerFrame = 1024,  // sound answers in one frame (the game asks a few)
};

inline constexpr char kJournalTag[kJournalTagBytes + 1] = "HAROKAJ\x1a";
