// run_index.h -- the kept runs' journal names and the index beside the journals, and the
// folder's runs read from both
#pragma once

#include <cstdint>

#include "runs/run.h"

// The index's name in the folder.
inline constexpr char kRunIndexName[] = "index.txt";

// The journal's name: while it is recorded "YYYYMMDD-HHMMSS.hj" (UTC), and once the session
// has ended "YYYYMMDD-HHMMSS_END_tMMSS_hpN_sN_rN.hj", so that the folder alone tells every run's
// end and figures. 0, or -1 when it does not fit.
int FormatRunFile(const RunEntry& run, bool ended, char* out, int size);
// Reads a journal's name back: when, end and figures (an unfinished run for a name without
// them); version and language are left unknown. False for a name that is no run's.
bool ParseRunFile(const char* name, RunEntry* run);

// The index: a header line, one line a run (oldest first) with its fields separated by tabs,
//   2026-12-14T19:20:43Z  good  04:12  85  2  4000  1.1.0  ja  20261214-192043_good_t0412_hp85_s2_r4000.hj
// and an end line with the count of runs and the FNV-1a hash of every byte before it.
// The length written, or -1 when it does not fit.
int FormatRunIndex(const RunEntry* runs, int count, char* out, int size);
// Reads an index: the count of runs, or -1 when it is torn or damaged in any way (then the
// journals' names tell the runs instead).
int ParseRunIndex(const char* text, int length, RunEntry* runs, int max);

// One file of the runs folder, as listed.
struct RunListing {
    const char* name;
    std::int64_t bytes;
};

// The runs of the folder: every listed journal, with the index's line for it when the index has
// one, else what its name tells (needsHeader set); oldest first. *differs is set when the index
// does not list exactly these journals. Returns the count (at most max).
int MergeRuns(const RunEntry* indexed, int indexedCount, const RunListing* files, int fileCount, RunEntry* out, int max,
              bool* differs);
