// OBSCONVT's entry point: runs the converter and reports a run-time error.
#include "obsconvt.h"
#include "program.h"

int main() { return run_program("OBSCONVT", run_obsconvt); }
