// STVCONV: converts a TrackStar state-vector file into .POS and .ST files.
#include "program.h"
#include "stvconv.h"

int main(int argc, char** argv) {
  return run_program("STVCONV", stvconv::COMMAND_LINE, argc, argv, stvconv::run);
}
