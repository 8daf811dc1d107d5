// heap_counter.cpp -- replaces malloc and operator new to count the benchmark thread's allocations
//
// Every allocation of the process, C++ or C, from the game, SDL, the X library or the C library
// itself, goes through these functions, which count it and hand it on to the C library's own
// allocator (glibc's __libc_* entry points), so that all memory still comes from one heap.
// Under the sanitizers, which bring their own allocator, nothing is replaced.
#include "heap_counter.h"

#if defined(HAROKA_BENCH_NO_HEAP_COUNT)

bool HeapCountingAvailable() {
    return false;
}
void HeapSetMainThread() {}
void HeapSetPhase(HeapPhase) {}
void HeapReset() {}
HeapTally HeapRead() {
    return HeapTally{};
}
void HeapRecordSites(bool) {}
int HeapPrintSites(int) {
    return 0;
}

#else

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

enum {
    kMaxSites = 64,   // distinct call stacks kept
    kSiteDepth = 16,  // frames kept per stack
};

// One distinct call stack that allocated.
struct Site {
    void* frames[kSiteDepth];
    int depth;
    int phase;
    long count;
};

static thread_local bool isMainThread = false;  // the thread whose allocations are counted
static thread_local bool inHook = false;        // guards against the recorder's own allocations
static int currentPhase = kPhaseOutside;
static HeapTally tally;
static std::atomic<long> otherThreadCalls{0};
static bool recording = false;
static Site sites[kMaxSites];
static int siteCount = 0;
static long sitesDropped = 0;

static void RecordSite() {
    void* frames[kSiteDepth + 2];
    const int got = backtrace(frames, kSiteDepth + 2);
    // The first two frames are this recorder and the allocation function itself.
    const int skip = got > 2 ? 2 : 0;
    const int depth = got - skip;
    for (int i = 0; i < siteCount; ++i) {
        Site& s = sites[i];
        if (s.depth == depth && s.phase == currentPhase &&
            std::memcmp(s.frames, frames + skip, sizeof(void*) * static_cast<std::size_t>(depth)) == 0) {
            ++s.count;
            return;
        }
    }
    if (siteCount == kMaxSites) {
        ++sitesDropped;
        return;
    }
    Site& s = sites[siteCount++];
    std::memcpy(s.frames, frames + skip, sizeof(void*) * static_cast<std::size_t>(depth));
    s.depth = depth;
    s.phase = currentPhase;
    s.count = 1;
}

// Counts one allocation of `size` bytes.
static void Note(std::size_t size) {
    if (!isMainThread) {
        otherThreadCalls.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (currentPhase == kPhaseOutside || inHook) return;
    ++tally.calls[currentPhase];
    tally.bytes[currentPhase] += static_cast<long>(size);
    if (recording) {
        inHook = true;
        RecordSite();
        inHook = false;
    }
}

bool HeapCountingAvailable() {
    return true;
}

void HeapSetMainThread() {
    isMainThread = true;
    // backtrace() loads its unwinder on first use, which allocates: do that now.
    void* frames[4];
    inHook = true;
    backtrace(frames, 4);
    inHook = false;
}

void HeapSetPhase(HeapPhase phase) {
    currentPhase = phase;
}

void HeapReset() {
    tally = HeapTally{};
    otherThreadCalls.store(0);
    siteCount = 0;
    sitesDropped = 0;
}

HeapTally HeapRead() {
    HeapTally t = tally;
    t.otherThreads = otherThreadCalls.load();
    return t;
}

void HeapRecordSites(bool on) {
    recording = on;
}

static const char* const kPhaseNames[kPhaseCount] = {"outside",     "ProcessMessage", "GfxClear",
                                                     "InpReadKeys", "UpdateScene",    "GfxFlip"};

int HeapPrintSites(int limit) {
    const HeapPhase saved = static_cast<HeapPhase>(currentPhase);
    currentPhase = kPhaseOutside;
    // Most frequent first (selection, to stay off the heap).
    bool shown[kMaxSites] = {};
    int printed = 0;
    for (; printed < limit && printed < siteCount; ++printed) {
        int best = -1;
        for (int i = 0; i < siteCount; ++i) {
            if (!shown[i] && (best < 0 || sites[i].count > sites[best].count)) best = i;
        }
        shown[best] = true;
        char line[160];
        const int n = std::snprintf(line, sizeof line, "  %ld allocation(s) in %s from:\n", sites[best].count,
                                    kPhaseNames[sites[best].phase]);
        if (write(STDERR_FILENO, line, static_cast<std::size_t>(n)) < 0) break;
        backtrace_symbols_fd(sites[best].frames, sites[best].depth, STDERR_FILENO);
    }
    if (sitesDropped > 0) std::fprintf(stderr, "  (%ld allocations from further call stacks not kept)\n", sitesDropped);
    currentPhase = saved;
    return printed;
}

// --- The replaced allocation functions ---

extern "C" void* malloc(std::size_t size) {
    Note(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    Note(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) {
    if (size != 0) Note(size);
    return __libc_realloc(p, size);
}

extern "C" void free(void* p) {
    __libc_free(p);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) {
    Note(size);
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Note(size);
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Note(size);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

extern "C" void* valloc(std::size_t size) {
    Note(size);
    return __libc_valloc(size);
}

extern "C" void* pvalloc(std::size_t size) {
    Note(size);
    return __libc_pvalloc(size);
}

// operator new is counted twice over: as a call (through malloc) and as a C++ allocation.
static void* NewBlock(std::size_t size) {
    if (isMainThread && currentPhase != kPhaseOutside && !inHook) ++tally.newCalls[currentPhase];
    void* p = malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

static void* NewAligned(std::size_t size, std::align_val_t alignment) {
    if (isMainThread && currentPhase != kPhaseOutside && !inHook) ++tally.newCalls[currentPhase];
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(alignment), size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t size) {
    return NewBlock(size);
}
void* operator new[](std::size_t size) {
    return NewBlock(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return NewBlock(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return NewBlock(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return NewAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return NewAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}

#endif
