// journal_reader.cpp -- the journal's parser: header, events, limits, and one error line per problem
#include "platform/journal/journal_reader.h"

#include <cstdarg>
#include <cstring>

// Turns journal bytes into events one at a time, holding all progress in the JournalReader. A
// reader is made here or by JournalReadBuffer, then takes one JournalReadHeader call and
// JournalReadEvent calls until the end or cut-short event, the sequence JournalScan runs. Bytes
// come through NextByte whatever the source, and problems go through Fail, whose stored text also
// stops further event reading. Per-frame counters grow with each event and start again when a
// frame event closes the frame.
void JournalReadFile(JournalReader* reader, std::FILE* file) {
    std::memset(reader, 0, sizeof *reader);
    reader->file = file;
}

// Clearing leaves `file` null, which is how NextByte knows to read the buffer. The bytes are not
// copied, so `data` must outlive the reader.
void JournalReadBuffer(JournalReader* reader, const unsigned char* data, std::size_t size) {
    std::memset(reader, 0, sizeof *reader);
    reader->data = data;
    reader->size = size;
}

// Returns -1 on every path, so a caller can report and leave in one statement. An empty `error`
// means no failure yet; a longer message is cut to fit the field.
__attribute__((format(printf, 2, 3))) static int Fail(JournalReader* r, const char* format, ...) {
    if (r->error[0] != '\0') return -1;  // the first problem is the one reported
    va_list args;
    va_start(args, format);
    std::vsnprintf(r->error, sizeof r->error, format, args);
    va_end(args);
    return -1;
}

// The next byte, or -1 at the end of the journal.
static int NextByte(JournalReader* r) {
    if (r->file == nullptr) {
        if (r->offset >= r->size) return -1;
        return r->data[r->offset++];
    }
    if (r->aheadPos == r->aheadLength) {
        r->aheadLength = std::fread(r->ahead, 1, sizeof r->ahead, r->file);
        r->aheadPos = 0;
        if (r->aheadLength == 0) return -1;
    }
    // Counts bytes handed out, not bytes fetched, so positions in messages hold although the file
    // itself may be up to 4096 bytes further on.
    ++r->offset;
    return r->ahead[r->aheadPos++];
}

// Reads `count` bytes; false when the journal ends first.
static bool ReadBytes(JournalReader* r, unsigned char* out, int count) {
    // On a short read the bytes that did arrive are already in `out` and counted in `offset`; the
    // header's tag check relies on both.
    for (int i = 0; i < count; ++i) {
        const int b = NextByte(r);
        if (b < 0) return false;
        out[i] = static_cast<unsigned char>(b);
    }
    return true;
}

// Starts from the last byte, so the host's byte order does not matter: 0x34, 0x12 gives 0x12, then
// 0x1234.
static std::uint64_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | bytes[i];
    return v;
}

static int ReadSettingsText(JournalReader* r);

// Must be the first read from a reader: fields are taken in file order, and the short-file check
// takes `offset` as the number of header bytes received.
int JournalReadHeader(JournalReader* r) {
    unsigned char fixed[kJournalTagBytes + 3];
    const int first = NextByte(r);
    if (first < 0) return Fail(r, "the file is empty");
    fixed[0] = static_cast<unsigned char>(first);
    if (!ReadBytes(r, fixed + 1, sizeof fixed - 1)) {
        // Compares only the tag bytes that arrived, as the rest of `fixed` is unset. A file of
        // just "HAROK" is reported as truncated, one of "hello" as no journal.
        const std::size_t read = r->offset < std::size_t{kJournalTagBytes} ? r->offset : std::size_t{kJournalTagBytes};
        return std::memcmp(fixed, kJournalTag, read) == 0 ? Fail(r, "truncated in the header")
                                                          : Fail(r, "not a journal of this game");
    }
    if (std::memcmp(fixed, kJournalTag, kJournalTagBytes) != 0) return Fail(r, "not a journal of this game");
    r->version = fixed[kJournalTagBytes];
    r->holds = fixed[kJournalTagBytes + 1];
    if (r->version < kOldestJournalVersion || r->version > kJournalVersion) {
        return Fail(r, "journal format version %d; this game reads versions %d to %d", r->version,
                    kOldestJournalVersion, kJournalVersion);
    }
    // Three sets pass: 0x3f, 0x7f and 0xff. Settings without a language (0xbf) are refused.
    if (r->holds != kHoldsAll && r->holds != (kHoldsAll | kHoldsLanguage) &&
        r->holds != (kHoldsAll | kHoldsLanguage | kHoldsSettings)) {
        return Fail(r, "the journal holds other answers (0x%02x) than this game replays (0x%02x)", r->holds,
                    kHoldsAll | kHoldsLanguage | kHoldsSettings);
    }
    const int length = fixed[kJournalTagBytes + 2];
    // Checked before the length is used as a read count, since `version` holds 32 bytes and
    // `gameVersion` one more for the terminator.
    if (length < 1 || length > kMaxGameVersionBytes) return Fail(r, "game version of %d bytes in the header", length);
    unsigned char version[kMaxGameVersionBytes];
    unsigned char seed[8];
    if (!ReadBytes(r, version, length) || !ReadBytes(r, seed, sizeof seed)) return Fail(r, "truncated in the header");
    for (int i = 0; i < length; ++i) {
        if (version[i] < 0x20 || version[i] > 0x7e) return Fail(r, "unreadable game version in the header");
        r->gameVersion[i] = static_cast<char>(version[i]);
    }
    r->gameVersion[length] = '\0';
    r->seed = LittleEndian(seed, sizeof seed);
    // Journals made before the language was recorded were played in Japanese.
    std::memcpy(r->language, "ja", sizeof r->language);
    if ((r->holds & kHoldsLanguage) != 0) {
        unsigned char code[kLanguageCodeBytes];
        if (!ReadBytes(r, code, sizeof code)) return Fail(r, "truncated in the header");
        for (int i = 0; i < kLanguageCodeBytes; ++i) {
            if (code[i] < 'a' || code[i] > 'z') return Fail(r, "unreadable language in the header");
            // Replaces only the two letters; the terminator copied with "ja" stays behind them.
            r->language[i] = static_cast<char>(code[i]);
        }
    }
    return ReadSettingsText(r);
}

// The player's settings after the language, when the journal holds them.
static int ReadSettingsText(JournalReader* r) {
    r->settingsLength = 0;
    r->settings[0] = '\0';
    if ((r->holds & kHoldsSettings) == 0) return 0;
    unsigned char size[2];
    if (!ReadBytes(r, size, sizeof size)) return Fail(r, "truncated in the header");
    const int length = static_cast<int>(LittleEndian(size, sizeof size));
    // Two bytes can say up to 65535, so the limit must be checked before reading straight into
    // `settings`.
    if (length > kMaxJournalSettingsBytes) return Fail(r, "settings of %d bytes in the header", length);
    unsigned char* text = reinterpret_cast<unsigned char*>(r->settings);
    if (!ReadBytes(r, text, length)) return Fail(r, "truncated in the header");
    for (int i = 0; i < length; ++i) {
        if ((text[i] < 0x20 || text[i] > 0x7e) && text[i] != '\n' && text[i] != '\t' && text[i] != '\r') {
            return Fail(r, "unreadable settings in the header");
        }
    }
    r->settings[length] = '\0';
    // Recorded settings of length 0 look the same here as unrecorded ones; only kHoldsSettings in
    // `holds` tells them apart.
    r->settingsLength = length;
    return 0;
}

// `frames` counts finished frames, so the one being read is `frames` + 1.
static int Truncated(JournalReader* r) {
    return Fail(r, "truncated in frame %d (byte %llu)", r->frames + 1, static_cast<unsigned long long>(r->offset));
}

static int Absurd(JournalReader* r, const char* what, int limit) {
    return Fail(r, "more than %d %s in frame %d (byte %llu)", limit, what, r->frames + 1,
                static_cast<unsigned long long>(r->offset));
}

// The scan codes of one keyboard read.
static int ReadKeys(JournalReader* r, JournalEvent* e, int count) {
    e->count = count;
    if (!ReadBytes(r, e->keys, count)) return Truncated(r);
    // One slot for every value a byte can have, so no code from the file can index outside it.
    bool seen[256] = {};
    for (int i = 0; i < count; ++i) {
        const int code = e->keys[i];
        if (code == 0 || seen[code]) {
            return Fail(r, "key %d listed twice or invalid in frame %d (byte %llu)", code, r->frames + 1,
                        static_cast<unsigned long long>(r->offset));
        }
        seen[code] = true;
    }
    // A read with no changed keys counts too; the 16th in a frame passes, the 17th fails.
    if (++r->keyReadsInFrame > kMaxKeyReadsPerFrame) return Absurd(r, "keyboard reads", kMaxKeyReadsPerFrame);
    return 0;
}

static int ReadFrame(JournalReader* r, JournalEvent* e, bool withSounds) {
    unsigned char bytes[12];
    if (!ReadBytes(r, bytes, withSounds ? 12 : 8)) return Truncated(r);
    e->picture = LittleEndian(bytes, 8);
    e->hasSounds = withSounds ? 1 : 0;
    e->soundDigest = withSounds ? static_cast<std::uint32_t>(LittleEndian(bytes + 8, 4)) : 0;
    if (++r->frames > kMaxFrames) return Fail(r, "more than %d frames", kMaxFrames);
    // Zero `eventsInFrame` marks the point between frames, the only place where JournalReadEvent
    // accepts a journal without an end event.
    r->drawsInFrame = r->keyReadsInFrame = r->soundAnswersInFrame = r->eventsInFrame = 0;
    return 0;
}

int JournalReadEvent(JournalReader* r, JournalEvent* e) {
    // Cleared before any check, so fields an event does not use read as 0 and a failed call leaves
    // nothing from the previous event.
    std::memset(e, 0, sizeof *e);
    if (r->error[0] != '\0') return -1;
    if (r->ended) return Fail(r, "read past the end event");
    const int b = NextByte(r);
    if (b < 0) {
        // A recording stops between frames: ending anywhere else means bytes were lost.
        if (r->eventsInFrame > 0 || r->closed) return Truncated(r);
        e->kind = kJournalCutShort;
        // Set for a cut-short journal as well, so a further call fails instead of reporting the
        // cut again.
        r->ended = 1;
        return 0;
    }
    ++r->eventsInFrame;
    if (r->closed && b != kEventEnd) {
        return Fail(r, "events after the window closed (byte %llu)", static_cast<unsigned long long>(r->offset));
    }
    // The ranges are tested in ascending order, so each test needs only its upper bound. 0x00
    // stands for 1 draw, 0x3f for 64.
    if (b <= kEventRandomLast) {
        e->kind = kJournalRandom;
        e->count = b + 1;
        r->drawsInFrame += e->count;
        if (r->drawsInFrame > kMaxDrawsPerFrame) return Absurd(r, "random numbers", kMaxDrawsPerFrame);
        return 0;
    }
    if (b < kEventKeysCounted) {
        e->kind = kJournalKeys;
        // 0x40 gives 0 changes, 0x7e gives 62.
        return ReadKeys(r, e, b - kEventKeys);
    }
    if (b == kEventKeysCounted) {
        e->kind = kJournalKeys;
        const int count = NextByte(r);
        if (count < 0) return Truncated(r);
        // Keeps one encoding per count: 5 changes must be written as 0x45, and the long form
        // starts at 63.
        if (count <= kMaxShortKeyChanges) {
            return Fail(r, "a count of %d keys written long in frame %d (byte %llu)", count, r->frames + 1,
                        static_cast<unsigned long long>(r->offset));
        }
        return ReadKeys(r, e, count);
    }
    if (b >= kEventSound && b <= kEventSound + 2) {
        e->kind = kJournalSound;
        // Maps 0x80, 0x81, 0x82 to -1, 0, 1.
        e->answer = b - kEventSound - 1;
        if (++r->soundAnswersInFrame > kMaxSoundAnswersPerFrame) {
            return Absurd(r, "sound answers", kMaxSoundAnswersPerFrame);
        }
        return 0;
    }
    switch (b) {
    case kEventFrame:
    case kEventFrameSound:
        e->kind = kJournalFrame;
        return ReadFrame(r, e, b == kEventFrameSound);
    case kEventClosed:
        e->kind = kJournalClosed;
        r->closed = 1;
        return 0;
    case kEventEnd:
        e->kind = kJournalEnd;
        r->ended = 1;
        // The end event must be the last byte, so one more read has to find nothing.
        if (NextByte(r) >= 0) {
            return Fail(r, "bytes after the end event (byte %llu)", static_cast<unsigned long long>(r->offset));
        }
        return 0;
    default:
        return Fail(r, "unknown event 0x%02x in frame %d (byte %llu)", b, r->frames + 1,
                    static_cast<unsigned long long>(r->offset));
    }
}

// The loop finishes because every event that continues it consumes at least one byte. On failure
// the summary stays all zero.
int JournalScan(JournalReader* r, JournalSummary* summary) {
    std::memset(summary, 0, sizeof *summary);
    if (JournalReadHeader(r) != 0) return -1;
    JournalEvent e;
    do {
        if (JournalReadEvent(r, &e) != 0) return -1;
    } while (e.kind != kJournalEnd && e.kind != kJournalCutShort);
    summary->frames = r->frames;
    summary->ended = e.kind == kJournalEnd ? 1 : 0;
    summary->closed = r->closed;
    return 0;
}

// The reader, over 6 KB, lives on the stack. On success `error` receives an empty string; it may
// be null when the caller needs only the result.
int JournalParse(const unsigned char* data, std::size_t size, JournalSummary* summary, char* error, int errorSize) {
    JournalReader reader;
    JournalReadBuffer(&reader, data, size);
    const int result = JournalScan(&reader, summary);
    if (error != nullptr && errorSize > 0)
        std::snprintf(error, static_cast<std::size_t>(errorSize), "%s", reader.error);
    return result;
}
