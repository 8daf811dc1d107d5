// as_player.h -- runs some cases of this very test binary again as the user nobody, so that
// root (CI) also tries what a player without privileges meets
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_dir.h"

// Runs the cases matching `filter` in a copy of this binary that nobody may run (the build
// folder may be closed to nobody), from /tmp, as nobody. Success when they all pass.
inline ::testing::AssertionResult CasesPassAsNobody(const char* filter) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/setpriv")) return ::testing::AssertionFailure() << "util-linux's setpriv is needed";
    ScratchDir copy("as_nobody");
    if (!copy.ok()) return ::testing::AssertionFailure() << "no scratch folder for the copy";
    fs::permissions(copy.path(), fs::perms(0755));
    const fs::path binary = copy.path() / "tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), binary);
    fs::permissions(binary, fs::perms(0755));
    const std::string only = std::string("--gtest_filter=") + filter;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "cannot fork";
    if (child == 0) {
        if (chdir("/tmp") != 0) _exit(126);
        execl("/usr/bin/setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", binary.c_str(),
              only.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "lost the child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << filter << " failed as nobody";
}
