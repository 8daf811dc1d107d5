// kept_runs_none.cpp -- the kept runs where the game keeps none (the browser, for now): a
// session goes unrecorded without a word, and no run name picks a journal
#include <cstdio>

#include "app/kept_runs.h"

int BeginKeptRun(const char*, const char*) {
    return -1;
}

void EndKeptRun() {}

int PrintKeptRuns() {
    std::printf("This game keeps no runs.\n");
    return 0;
}

int FindKeptRun(const char* name, char*, int, char* error, int errorSize) {
    std::snprintf(error, static_cast<size_t>(errorSize), "no run is kept as '%s' (this game keeps none)", name);
    return -1;
}

int ReadKeptRuns() {
    return 0;
}

int KeptRunCount() {
    return 0;
}

const RunEntry* KeptRunAt(int) {
    return nullptr;
}

int KeptRunPath(int, char*, int) {
    return -1;
}

// The records screen lists nothing: every ending not reached yet, no latest run.
void FillRecords(RecordsScreen* screen) {
    for (int e = 0; e < kRecordEndings; ++e) screen->best[e] = RecordLine{kNoRun, e, -1, -1, -1, 0, 0, 0};
    screen->latestCount = 0;
}
