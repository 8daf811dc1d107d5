// page_calls.h -- every call from the browser layer to the page (shell/page/), with its contract
//
// Each call is written once, here, with its JavaScript: platform_web_sys.cpp defines them all
// (it sets HAROKA_PAGE_CALLS_DEFINED first; the linker always takes that file, and the runtime
// finds the JavaScript only in what it takes), every other file of the layer includes this for
// their declarations. The page's parts hang under the one name Haroka (shell/page/haroka.js). Under
// node (the headless check) no page is loaded: where Haroka is undefined a call does nothing and
// answers 0. The runtime's own helpers (Module.haroka*, runtime_pre.js) exist under node too.
// Texts go to the page as their UTF-8 bytes, which it decodes; a call that answers 0 or 1
// answers 1 for yes.
// The JavaScript in the call bodies is laid out by hand: the formatter leaves this file alone.
// clang-format off
#pragma once

#include <emscripten.h>

#include <cstdint>

#ifdef HAROKA_PAGE_CALLS_DEFINED
#define PAGE_CALL(ret, name, params, ...) EM_JS(ret, name, params, __VA_ARGS__)
#define PAGE_ASYNC_CALL(ret, name, params, ...) EM_ASYNC_JS(ret, name, params, __VA_ARGS__)
#else
#define PAGE_CALL(ret, name, params, ...) extern "C" ret name params EM_IMPORT(name);
#define PAGE_ASYNC_CALL(ret, name, params, ...) extern "C" ret name params EM_IMPORT(__asyncjs__##name);
#endif

// --- The screen (screen.js) ---
// Binds the canvas: 1 when it is there to draw on (or there is no page), 0 without one.
PAGE_CALL(int, PageCanvasOpen, (), {
    return typeof Haroka === 'undefined' || Haroka.screen.canvasOpen() ? 1 : 0;
})
// Puts the composed frame (640 x 480, bytes R, G, B, A) on the canvas; composeMs: what composing it cost.
PAGE_CALL(void, PagePresent, (const std::uint32_t* pixels, double composeMs), {
    if (typeof Haroka !== 'undefined') Haroka.screen.present(HEAPU8.subarray(pixels, pixels + 640 * 480 * 4), composeMs);
})
// The page's title, a zero-ended text.
PAGE_CALL(void, PageSetTitle, (const char* text), {
    if (typeof Haroka !== 'undefined') Haroka.screen.setTitle(HEAPU8.slice(text, HEAPU8.indexOf(0, text)));
})
// Asks in the question box and waits for the answer: 1 for Yes, 0 for No (and without a page).
PAGE_ASYNC_CALL(int, PageAsk, (const char* caption, const char* text, const char* yes, const char* no), {
    if (typeof Haroka === 'undefined') return 0;
    const bytes = (p) => HEAPU8.slice(p, HEAPU8.indexOf(0, p));
    return await Haroka.screen.ask(bytes(caption), bytes(text), bytes(yes), bytes(no));
})
// Asks the browser for full screen (on 1) or leaves it (0); the browser may refuse.
PAGE_CALL(void, PageFullScreen, (int on), {
    if (typeof Haroka !== 'undefined') Haroka.screen.fullScreen(on != 0);
})
// The settings' whole-pixel scaling (on 1): the canvas enlarged by whole multiples only.
PAGE_CALL(void, PageWholePixels, (int on), {
    if (typeof Haroka !== 'undefined') Haroka.screen.wholePixels(on !== 0);
})

// --- The game's start and end (start.js) ---
// The game has started: the loading notice goes, the canvas takes the keys.
PAGE_CALL(void, PageStarted, (), {
    if (typeof Haroka !== 'undefined') Haroka.start.started();
})
// The title is on the canvas: the page fetches what the title does not need.
PAGE_CALL(void, PageTitleShown, (), {
    if (typeof Haroka !== 'undefined') Haroka.start.titleShown();
})
// Once a frame, as the game asks for its messages.
PAGE_CALL(void, PageFrame, (), {
    if (typeof Haroka !== 'undefined') Haroka.start.frame();
})
// 1 while the game must wait: the tab hidden, the page out of focus or its list of runs open.
PAGE_CALL(int, PageInactive, (), {
    return typeof Haroka !== 'undefined' && Haroka.start.inactive() ? 1 : 0;
})
// 1 when the page shows a replay without the game's waits (?fast).
PAGE_CALL(int, PageUnpaced, (), {
    return typeof Haroka !== 'undefined' && Haroka.start.unpaced ? 1 : 0;
})
// The game has ended: the page keeps its runs and offers to start again.
PAGE_CALL(void, PageEnded, (), {
    if (typeof Haroka !== 'undefined') Haroka.start.ended();
})
// A seed for the run's random numbers, from the clocks.
PAGE_CALL(double, PageSeed, (), {
    return Date.now() + performance.now() * 1000;
})

// --- Keys (keys.js, pad.js) ---
// Fills 256 bytes, one per raw key (scan codes, then the pad's keys from 0xF0): 1 held, 0 not.
PAGE_CALL(void, PageReadKeys, (unsigned char* keys), {
    if (typeof Haroka !== 'undefined') Haroka.keys.read(HEAPU8.subarray(keys, keys + 256));
})

// --- What the browser keeps of the player's (runs.js) ---
// A file the game has written whole (name, bytes): the clear record is kept and offered for download.
PAGE_CALL(void, PageKeepFile, (const char* name, const char* bytes, int length), {
    if (typeof Haroka !== 'undefined') Haroka.runs.keepFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
})
// Keeps the settings' text: 1 when kept, 0 when the browser refused (or without a page).
PAGE_CALL(int, PageSaveSettings, (const char* text, int length), {
    if (typeof Haroka === 'undefined') return 0;
    return Haroka.runs.saveSettings(UTF8ToString(text, length)) ? 1 : 0;
})
// Copies the kept settings' text (UTF-8, at most size bytes, not zero-ended) into text: its length, 0 when none.
PAGE_CALL(int, PageLoadSettings, (char* text, int size), {
    if (typeof Haroka === 'undefined') return 0;
    const bytes = new TextEncoder().encode(Haroka.runs.loadSettings()).subarray(0, size);
    HEAPU8.set(bytes, text);
    return bytes.length;
})
// The table of the kept runs (a heading line, then "journal<TAB>line" a run) for the page's list.
PAGE_CALL(void, PageOfferRuns, (const char* table, int length), {
    if (typeof Haroka !== 'undefined') Haroka.runs.offer(UTF8ToString(table, length));
})
// The game is put aside (the page hidden): the kept session's journal (its name in the runs
// folder) and the name it takes were the session to end now ("" to be removed), kept for the
// next visit with the frames written so far; both "" once the game goes on.
PAGE_CALL(void, PagePutAside, (const char* journal, const char* ended), {
    if (typeof Haroka !== 'undefined') Haroka.runs.putAside(UTF8ToString(journal), UTF8ToString(ended));
})
// Opens the page again with these arguments (newline between them) once the runs are kept:
// 1 when it will, 0 for arguments the page cannot give.
PAGE_CALL(int, PageRunAgain, (const char* args), {
    if (typeof Haroka === 'undefined') return 0;
    return Haroka.runs.runAgain(UTF8ToString(args).split('\n')) ? 1 : 0;
})

// --- Sound (audio.js); called only once AudioOpen has answered 1 ---
// Makes slots sounds of voices voices each: 1 with Web Audio, 0 without (silent).
PAGE_CALL(int, AudioOpen, (int slots, int voices), {
    return typeof Haroka !== 'undefined' && Haroka.audio.open(slots, voices) ? 1 : 0;
})
// Stops every voice.
PAGE_CALL(void, AudioClose, (), { Haroka.audio.close(); })
// Pauses (1) or resumes (0) every voice, their clock with them.
PAGE_CALL(void, AudioPause, (int paused), { Haroka.audio.pause(paused != 0); })
// Starts decoding a slot's sound file (path, and its bytes, copied only if the page needs them).
PAGE_CALL(void, AudioDecode, (int slot, const char* path, const unsigned char* bytes, int size), {
    Haroka.audio.decode(slot, UTF8ToString(path), () => HEAPU8.slice(bytes, bytes + size).buffer);
})
// Waits for a slot's decoding: 1 when it decoded (or its music is on its way), 0 when it cannot.
PAGE_ASYNC_CALL(int, AudioDecoded, (int slot), { return await Haroka.audio.decoded(slot) ? 1 : 0; })
// Plays a voice of a slot from its start, looping (1) or once (0).
PAGE_CALL(void, AudioPlay, (int slot, int voice, int loop), { Haroka.audio.play(slot, voice, loop != 0); })
// Stops a voice.
PAGE_CALL(void, AudioStop, (int slot, int voice), { Haroka.audio.stop(slot, voice); })
// 1 while a voice sounds: from its play to its end, or until stopped when it loops.
PAGE_CALL(int, AudioPlaying, (int slot, int voice), { return Haroka.audio.playing(slot, voice) ? 1 : 0; })
// The loudness of a slot's voices, 0..1.
PAGE_CALL(void, AudioSetVolume, (int slot, double level), { Haroka.audio.setVolume(slot, level); })

// --- Pictures fetched after the title (runtime_pre.js, under node too) ---
// Fetches the site's file url and writes it over the note at path once it arrives.
PAGE_CALL(void, LaterFetch, (const char* url, const char* path), {
    Module.harokaLater.fetch(UTF8ToString(url), UTF8ToString(path));
})
// 1 once the file for path has arrived.
PAGE_CALL(int, LaterArrived, (const char* path), {
    return Module.harokaLater.arrived(UTF8ToString(path)) ? 1 : 0;
})
// Waits until the file for path has arrived (or failed), the page's loading notice shown meanwhile.
PAGE_ASYNC_CALL(void, LaterWait, (const char* path), {
    await Module.harokaLater.wait(UTF8ToString(path));
})

// --- Waits (runtime_pre.js) ---
// Sleeps on a timer until `early` ms before the deadline (performance.now() ms), yields through
// the message queue until `spin` ms before it and spins through the rest without handing the
// browser a turn: on a slow phone its paint of a frame (about 3 ms) often fell across the
// deadline, and every millisecond late is one the frame loses. A paint due meanwhile runs at the
// next wait, and still shows each frame, since a frame lasts longer than the screen's refresh.
// The timer counts as the one yield every wait makes, so that a frame that ran late still lets
// the browser show it. Returns how late the timer fired (ms), -1 when there was no time for
// one, -2 when the deadline had passed.
PAGE_ASYNC_CALL(double, PageWaitUntil, (double deadline, double early, double spin), {
    let timerLate = performance.now() < deadline ? -1 : -2;
    const wake = deadline - early;
    if (wake - performance.now() > 1) {
        await new Promise(resume => setTimeout(resume, wake - performance.now()));
        timerLate = performance.now() - wake;
    }
    let yielded = timerLate >= 0;
    while (!yielded || performance.now() < deadline - spin) {
        await new Promise(resume => Module.harokaYield(resume));
        yielded = true;
    }
    while (performance.now() < deadline) {
    }
    return timerLate;
})

// --- Narration at the player's own pace and texts spoken (speech.js) ---
// Says a zero-ended text in a language ("ja") through the page's live region; now 1 replaces
// what it holds.
PAGE_CALL(void, PageSay, (const char* text, const char* language, int now), {
    if (typeof Haroka === 'undefined') return;
    const bytes = (p) => HEAPU8.slice(p, HEAPU8.indexOf(0, p));
    Haroka.speech.say(bytes(text), bytes(language), now !== 0);
})
