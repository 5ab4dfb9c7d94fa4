// STVCONV: converts a TrackStar state-vector file into .POS and .ST files.
#include "program.h"
#include "stvconv.h"

int main(int argc, char** argv) {
  return run_program("STVCONV", STVCONV_COMMAND_LINE, argc, argv, run_stvconv);
}
