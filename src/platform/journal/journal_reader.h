// journal_reader.h -- reads a journal event by event from a file or a byte buffer, within fixed limits
//
// The reader keeps nothing but its position and a 4 KB read-ahead: a journal of any length is
// read in constant memory, and every count it meets is checked against the limits of
// journal_format.h before it is used. Any byte string gives either events or one error line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/journal/journal_format.h"

enum JournalEventKind {
    kJournalRandom,    // count random numbers drawn
    kJournalKeys,      // a keyboard read: count scan codes in keys changed state
    kJournalSound,     // a sound answer in `answer`
    kJournalFrame,     // a frame shown: picture, and soundDigest when hasSounds
    kJournalClosed,    // the window was closed
    kJournalEnd,       // the game ended
    kJournalCutShort,  // no more events: the recording stopped after a whole frame, unended
};

struct JournalEvent {
    int kind;                   // JournalEventKind
    int count;                  // random numbers, or changed keys
    unsigned char keys[255];    // scan codes that changed state (count of them)
    int answer;                 // sound answer: -1, 0 or 1
    std::uint64_t picture;      // hash of the frame's pixels
    int hasSounds;              // 1 when the frame gave sound commands
    std::uint32_t soundDigest;  // digest of those commands
};

enum { kJournalErrorBytes = 160, kJournalReadAhead = 4096 };

struct JournalReader {
    std::FILE* file;                              // the source file, or nullptr to read `data`
    const unsigned char* data;                    // the source buffer
    std::size_t size;                             // its length
    unsigned char ahead[kJournalReadAhead];       // read-ahead of the file
    std::size_t aheadLength;                      // bytes in `ahead`
    std::size_t aheadPos;                         // next byte of `ahead`
    std::uint64_t offset;                         // bytes consumed from the start of the journal
    int version;                                  // header: format version
    int holds;                                    // header: what the journal holds
    char gameVersion[kMaxGameVersionBytes + 1];   // header: the recording game's version
    std::uint64_t seed;                           // header: seed of the random numbers
    char language[kLanguageCodeBytes + 1];        // header: the run's language code; "ja" when unrecorded
    char settings[kMaxJournalSettingsBytes + 1];  // header: the player's settings; empty when unrecorded
    int settingsLength;                           // their bytes
    int frames;                                   // frames shown so far
    int drawsInFrame;                             // random numbers in the frame being read
    int keyReadsInFrame;                          // keyboard reads in it
    int soundAnswersInFrame;                      // sound answers in it
    int eventsInFrame;                            // events of any kind in it
    int closed;                                   // the closed event was read
    int ended;                                    // the end event was read
    char error[kJournalErrorBytes];               // the first problem, one line
};

// Readers over a file opened for reading (left open; the caller closes it) or over a buffer.
void JournalReadFile(JournalReader* reader, std::FILE* file);
void JournalReadBuffer(JournalReader* reader, const unsigned char* data, std::size_t size);

// Reads and checks the header. 0, or -1 with the problem in reader->error.
int JournalReadHeader(JournalReader* reader);

// Reads the next event into `event`. 0, or -1 with the problem in reader->error (also on any
// call after the end event or after kJournalCutShort).
int JournalReadEvent(JournalReader* reader, JournalEvent* event);

// What a whole journal holds, from JournalScan.
struct JournalSummary {
    int frames;  // frames shown
    int ended;   // 1: ends with the end event; 0: cut short after its last frame
    int closed;  // 1: the window was closed
};

// Reads a whole journal, header and every event, from a reader just made. 0, or -1 with the
// problem in reader->error.
int JournalScan(JournalReader* reader, JournalSummary* summary);

// The same over a byte buffer, for tools and fuzzers: 0 and the summary, or -1 and the problem
// (at most errorSize bytes, terminated) in `error`. Constant memory, time linear in `size`.
int JournalParse(const unsigned char* data, std::size_t size, JournalSummary* summary, char* error, int errorSize);
