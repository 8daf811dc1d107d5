// run_names.cpp -- "last", "best" and "best-END": the runs they pick and the names of a run
#include "runs/run_names.h"

#include <cstdio>
#include <cstring>

#include "runs/keeping_rule.h"

// Translates between the names a user can give for a run and positions in a list of runs. The list
// must be oldest first, as MergeRuns returns it, since "last" is simply its final entry; the
// choice of a best run is left to BestRun and BestOfEnding. NamesOfRun asks the same questions as
// FindRunByName, so the names shown for a run are those that pick it.
static const char kLastName[] = "last";
static const char kBestName[] = "best";
static const char kBestPrefix[] = "best-";

// The ending a "best-END" name picks, or -1 for any other text.
static int EndingOfBestName(const char* name) {
    const int prefix = static_cast<int>(sizeof kBestPrefix) - 1;
    if (std::strncmp(name, kBestPrefix, prefix) != 0) return -1;
    const int ending = FindRunEnd(name + prefix, static_cast<int>(std::strlen(name + prefix)));
    // "best-quit" is refused: quit is a known end, but not one of the four endings.
    return ending >= 0 && IsRunEnding(static_cast<RunEnd>(ending)) ? ending : -1;
}

bool IsRunName(const char* name) {
    return std::strcmp(name, kLastName) == 0 || std::strcmp(name, kBestName) == 0 || EndingOfBestName(name) >= 0;
}

int FindRunByName(const char* name, const RunEntry* runs, int count) {
    // An empty list gives -1, the same as no run found.
    if (std::strcmp(name, kLastName) == 0) return count - 1;
    if (std::strcmp(name, kBestName) == 0) return BestRun(runs, count);
    const int ending = EndingOfBestName(name);
    return ending >= 0 ? BestOfEnding(runs, count, static_cast<RunEnd>(ending)) : -1;
}

void NamesOfRun(const RunEntry* runs, int count, int i, char* out, int size) {
    int length = 0;
    out[0] = '\0';
    auto add = [&](const char* a, const char* b) {
        const int n =
            std::snprintf(out + length, static_cast<size_t>(size - length), "%s%s%s", length > 0 ? "," : "", a, b);
        if (n > 0 && length + n < size) length += n;
    };
    if (i == count - 1) add(kLastName, "");
    if (i == BestRun(runs, count)) add(kBestName, "");
    for (RunEnd ending : kEndingsBestFirst) {
        if (BestOfEnding(runs, count, ending) == i) add(kBestPrefix, RunEndName(ending));
    }
    // A run that no name picks gets "-", so its table column isn't blank.
    if (length == 0) std::snprintf(out, static_cast<size_t>(size), "-");
}
