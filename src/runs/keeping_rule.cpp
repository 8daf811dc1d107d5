// keeping_rule.cpp -- the best runs, and the keeping rule that gives the others up first
#include "runs/keeping_rule.h"

// The ending words in the order of their worth, the best first.
const RunEnd kEndingsBestFirst[kEndingCount] = {RunEnd::Best, RunEnd::Good, RunEnd::Normal, RunEnd::Bad};

// True when a is the better run of the same ending: the shorter TIME, the higher HP, the earlier.
static bool BetterOfEnding(const RunEntry& a, const RunEntry& b) {
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    if (a.hitPoints != b.hitPoints) return a.hitPoints > b.hitPoints;
    return EarlierRun(a, b);
}

// The best run of an ending among the runs at full speed, or among the assisted ones.
static int BestOfPace(const RunEntry* runs, int count, RunEnd ending, bool assisted) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (runs[i].end != ending || IsRunAssisted(runs[i]) != assisted) continue;
        if (best < 0 || BetterOfEnding(runs[i], runs[best])) best = i;
    }
    return best;
}

int BestOfEnding(const RunEntry* runs, int count, RunEnd ending) {
    return BestOfPace(runs, count, ending, false);
}

int BestAssistedOfEnding(const RunEntry* runs, int count, RunEnd ending) {
    return BestOfPace(runs, count, ending, true);
}

int BestRun(const RunEntry* runs, int count) {
    for (RunEnd ending : kEndingsBestFirst) {
        const int best = BestOfEnding(runs, count, ending);
        if (best >= 0) return best;
    }
    int best = -1;
    for (int i = 0; i < count; ++i) {
        const RunEntry& r = runs[i];
        if (r.end == RunEnd::Unfinished || IsRunAssisted(r)) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const RunEntry& b = runs[best];
        if (r.row != b.row ? r.row > b.row : BetterOfEnding(r, b)) best = i;
    }
    return best;
}

void KeepRuns(const RunEntry* runs, int count, std::int64_t budget, Flag* keep) {
    int claims[1 + 2 * kEndingCount + kKeptLastRuns];
    int claimCount = 0;
    if (count > 0) claims[claimCount++] = count - 1;
    for (RunEnd ending : kEndingsBestFirst) {
        const int best = BestOfEnding(runs, count, ending);
        if (best >= 0) claims[claimCount++] = best;
    }
    for (RunEnd ending : kEndingsBestFirst) {
        const int best = BestAssistedOfEnding(runs, count, ending);
        if (best >= 0) claims[claimCount++] = best;
    }
    for (int i = count - 1; i >= 0 && i >= count - kKeptLastRuns; --i) claims[claimCount++] = i;
    for (int i = 0; i < count; ++i) keep[i] = 0;
    std::int64_t used = 0;
    for (int c = 0; c < claimCount; ++c) {
        const int i = claims[c];
        if (keep[i] != 0 || used + runs[i].bytes > budget) continue;
        keep[i] = 1;
        used += runs[i].bytes;
    }
}
