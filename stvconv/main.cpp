// STVCONV: converts a TrackStar state-vector file into .POS and .ST files.
#include "program.h"
#include "stvconv.h"

int main() { return run_program("STVCONV", stvconv::run); }
