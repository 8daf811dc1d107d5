// platform_sdl_speech.cpp -- texts spoken through speech-dispatcher, where it runs
//
// The client library (libspeechd.so.2) is loaded when the game first speaks, not linked: where
// it is missing, or no speech server answers, the game plays on silently and prints nothing.
// A thread of its own talks to the server, so that a slow start of the server (the library may
// start one) never holds a frame: SysSay only copies the text into a small ring of slots and
// wakes it. Nothing is spoken while a journal is checked.
#include <dlfcn.h>
#include <libspeechd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/common/utf8.h"
#include "platform/journal/journal_session.h"
#include "platform/platform.h"
#include "platform/sdl/platform_sdl_internal.h"

namespace {

enum {
    kSlots = 16,         // texts waiting to be said; the oldest give way to newer ones
    kTextBytes = 1024,   // a longer text is cut at a character
    kLanguageBytes = 8,  // "ja", "pt", ...
};

struct Said {
    char text[kTextBytes];
    char language[kLanguageBytes];
    int when;  // kSayAfter or kSayNow
};

// The library's entry points that the game uses.
struct Library {
    void* handle = nullptr;
    decltype(&spd_open2) open = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_set_language) setLanguage = nullptr;
};

std::mutex mutex;
std::condition_variable wake;
std::thread worker;
Said slots[kSlots];
int first = 0;          // the oldest waiting slot
int waiting = 0;        // slots waiting, 0..kSlots
bool stopping = false;  // SpeechClose asked the thread to end
bool started = false;   // the thread runs (or ran and found no speech)

// Loads the library and opens a connection, the address from SPEECHD_ADDRESS or the server's
// own default; nullptr where either fails. Nothing is printed: the library's errors are freed.
SPDConnection* Connect(Library& lib) {
    lib.handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr) return nullptr;
    lib.open = reinterpret_cast<decltype(&spd_open2)>(dlsym(lib.handle, "spd_open2"));
    lib.close = reinterpret_cast<decltype(&spd_close)>(dlsym(lib.handle, "spd_close"));
    lib.say = reinterpret_cast<decltype(&spd_say)>(dlsym(lib.handle, "spd_say"));
    lib.cancel = reinterpret_cast<decltype(&spd_cancel)>(dlsym(lib.handle, "spd_cancel"));
    lib.setLanguage = reinterpret_cast<decltype(&spd_set_language)>(dlsym(lib.handle, "spd_set_language"));
    if (lib.open == nullptr || lib.close == nullptr || lib.say == nullptr || lib.cancel == nullptr ||
        lib.setLanguage == nullptr)
        return nullptr;
    char* error = nullptr;
    SPDConnection* connection = lib.open("haroka", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::free(error);
    return connection;
}

// The thread: connects once, then says each text as it comes, in its language.
void Speak() {
    Library lib;
    SPDConnection* connection = Connect(lib);
    char language[kLanguageBytes] = "";
    Said said;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [] { return stopping || waiting > 0; });
            if (waiting == 0) break;  // stopping, and every text said
            said = slots[first];
            first = (first + 1) % kSlots;
            --waiting;
        }
        if (connection == nullptr) continue;  // no speech here: the texts go nowhere
        if (std::strcmp(language, said.language) != 0) {
            lib.setLanguage(connection, said.language);
            std::snprintf(language, sizeof language, "%s", said.language);
        }
        if (said.when == kSayNow) lib.cancel(connection);
        lib.say(connection, SPD_TEXT, said.text);
    }
    if (connection != nullptr) lib.close(connection);
    if (lib.handle != nullptr) dlclose(lib.handle);
}

}  // namespace

void SysSay(const char* text, const char* language, int when) {
    if (text == nullptr || language == nullptr || text[0] == '\0' || JournalHeadless()) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (!started) {
        started = true;
        stopping = false;
        worker = std::thread(Speak);
    }
    if (when == kSayNow) waiting = 0;  // what waited is cut short too
    if (waiting == kSlots) {
        first = (first + 1) % kSlots;
        --waiting;
    }
    Said& slot = slots[(first + waiting) % kSlots];
    Utf8Copy(text, slot.text, sizeof slot.text);
    std::snprintf(slot.language, sizeof slot.language, "%s", language);
    slot.when = when;
    ++waiting;
    wake.notify_one();
}

void SpeechClose() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!started) return;
        stopping = true;
        wake.notify_one();
    }
    worker.join();
    std::lock_guard<std::mutex> lock(mutex);
    started = false;
    waiting = 0;
    first = 0;
}
