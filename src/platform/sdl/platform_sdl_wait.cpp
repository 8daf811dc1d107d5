// platform_sdl_wait.cpp -- the frame loop's pacing wait: sleep most of it, then poll the clock
//
// The game stamps each frame on the millisecond clock and waits until 17 ms have passed. The
// processor sleeps through all but the last millisecond, then wakes every 0.1 ms to read the
// clock, so the frame ends within a fraction of a millisecond of its deadline without a
// core spinning all the while.
#include <time.h>

#include "platform/platform.h"
#include "platform/journal/journal_session.h"

enum {
    kPollFromMs = 1,       // the last part of the wait is polled
    kPollStepNs = 100000,  // sleep between two reads of the clock
};

int SysWaitSince(int stamp, int ms) {
    if (JournalHeadless()) return 0;  // a check runs its frames without waiting
    for (;;) {
        const int left = ms - (SysGetTimeMs() - stamp);
        if (left <= 0) return 0;
        timespec pause = {0, kPollStepNs};
        if (left > kPollFromMs) pause = {(left - kPollFromMs) / 1000, ((left - kPollFromMs) % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}
