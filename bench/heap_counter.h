// heap_counter.h -- counts the heap allocations made on the benchmark's own thread, phase by phase
#pragma once

#include <cstddef>

// Parts of a frame that allocations are charged to.
enum HeapPhase {
    kPhaseOutside = 0,  // not counted: set-up, printing, between measurements
    kPhaseMessages,     // ProcessMessage
    kPhaseClear,        // GfxClear
    kPhaseKeys,         // InpReadKeys
    kPhaseScene,        // UpdateScene: the game's update and drawing
    kPhaseFlip,         // GfxFlip
    kPhaseCount,
};

// What was counted since the last HeapReset.
struct HeapTally {
    long calls[kPhaseCount];     // malloc, calloc, realloc and aligned allocations
    long bytes[kPhaseCount];     // bytes asked for by those calls
    long newCalls[kPhaseCount];  // of which through operator new
    long otherThreads;           // allocations of other threads (sound mixing, SDL's own)
};

// False when the benchmark was built without the counter (under the sanitizers).
bool HeapCountingAvailable();
// Marks the calling thread as the one whose allocations are counted by phase.
void HeapSetMainThread();
// Charges later allocations of the main thread to `phase`.
void HeapSetPhase(HeapPhase phase);
// Clears the tally and the recorded call sites.
void HeapReset();
// The tally so far.
HeapTally HeapRead();
// With recording on, the call stack of each counted allocation is kept (distinct stacks only).
void HeapRecordSites(bool on);
// Writes the recorded call sites, most frequent first, to standard error; returns how many.
int HeapPrintSites(int limit);
