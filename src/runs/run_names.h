// run_names.h -- the names that pick a kept run on the command line ("last", "best", ...)
#pragma once

#include "runs/run.h"

// The names --replay and --check take beside a path: "last", "best" and "best-" with an
// ending's word ("best-bad", "best-normal", "best-good", "best-best").
bool IsRunName(const char* name);
// The run such a name picks, or -1 (no such run, or no such name).
int FindRunByName(const char* name, const RunEntry* runs, int count);
// The names that pick runs[i], separated by commas ("-" for none).
void NamesOfRun(const RunEntry* runs, int count, int i, char* out, int size);
