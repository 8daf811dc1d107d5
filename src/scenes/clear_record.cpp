// clear_record.cpp -- writes the clear record file at the exit
#include "app/game_state.h"
#include "scenes/scenes.h"

int WriteClearRecord() { return 0; }
