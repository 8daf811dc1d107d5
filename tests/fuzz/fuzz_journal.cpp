// fuzz_journal.cpp -- any bytes read as a run's journal: header, every frame's events, the end
#include <cstdint>
#include <cstdlib>

#include "platform/journal/journal_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JournalSummary summary = {};
    char error[256];
    const int result = JournalParse(data, size, &summary, error, sizeof error);
    // A journal read through names its frames; a refused one says why.
    if (result == 0 && summary.frames < 0) std::abort();
    if (result != 0 && error[0] == '\0') std::abort();
    return 0;
}
