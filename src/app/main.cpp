// main.cpp -- the game's entry point: reads the command line, then runs the game
#include <cstdio>

#include "app/command_line.h"
#include "app/run_game.h"
#include "platform/platform_launch.h"

enum { kExitUsage = 2 };

int main(int argc, char** argv) {
    CommandLine options;
    char error[kCommandLineErrorBytes];
    if (ParseCommandLine(argc, argv, &options, error, sizeof error) != 0) {
        std::fprintf(stderr, "haroka: %s\n%s", error, kUsageText);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("haroka %s\n", HAROKA_VERSION);
        return 0;
    }
    if (options.window != kWindowAsk) SysPresetAnswer(options.window == kWindowFullScreen ? 1 : 0);
    return RunGame();
}
