// The .POS file of topocentric observations.
#pragma once

#include <string_view>

#include "input_file.h"
#include "output.h"
#include "time_scale_table.h"

/// The .POS file: three header lines naming `baseName` and the time scale,
/// every line of the sorted file `sorted`, and the end line "0".
void write_pos_file(InputFile& sorted, OutputChannel& pos, std::string_view baseName,
                    TimeScale scale);
