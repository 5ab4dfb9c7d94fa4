// OBSCONVT's entry point: runs the converter and reports a run-time error.
#include "obsconvt.h"
#include "program.h"

int main(int argc, char** argv) {
  return run_program("OBSCONVT", OBSCONVT_COMMAND_LINE, argc, argv, run_obsconvt);
}
