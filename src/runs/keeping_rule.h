// keeping_rule.h -- which kept runs stay when the folder makes room: the newest, each ending's
// best, the latest
#pragma once

#include <cstdint>

#include "runs/run.h"

// The four endings in the order of their worth, the best first.
extern const RunEnd kEndingsBestFirst[kEndingCount];

// The keeping rule. Of `runs` (oldest first) keeps the newest, the best of each ending (the
// shortest TIME, ties to the higher HP, then to the earlier run) at full speed, then the best of
// each ending among the runs played below it (assisted), and the last kKeptLastRuns, in that
// order of claim, each while the journals kept so far and it stay within `budget`
// bytes: when they cannot all be held, the older of the last runs give way first, then the
// lesser endings' best. keep[i] gets 1 for a run kept, 0 for one to remove.
void KeepRuns(const RunEntry* runs, int count, std::int64_t budget, Flag* keep);

// The best run of an ending (RunEnd::Bad..Best) at full speed, or -1: an assisted run is never
// the best of an ending. The best of the assisted runs is kept apart.
int BestOfEnding(const RunEntry* runs, int count, RunEnd ending);
int BestAssistedOfEnding(const RunEntry* runs, int count, RunEnd ending);
// The best run of all at full speed: the higher ending first (best, good, normal, bad), the best
// of that ending; without one, the run that went furthest into the cave (then the shorter TIME,
// the higher HP). -1 when there is none.
int BestRun(const RunEntry* runs, int count);
