// What the fuzz targets that decode with reference tables share: the tables,
// loaded from the text of their lines.
#pragma once

#include <string>
#include <utility>

#include "input_file.h"
#include "observatory_table.h"
#include "time_scale_table.h"

namespace fuzz {

/// The observatory table of the OBSCODES.DIS lines `text`.
inline ObservatoryTable observatory_table(std::string text) {
  InputFile file(std::move(text));
  ObservatoryTable table;
  table.load(file);
  return table;
}

/// The time-scale table of the LEAPSECS.DAT or DUT1.DAT lines `text`, with
/// `addedSeconds` added to each offset.
inline TimeScaleTable time_scale_table(std::string text, double addedSeconds) {
  InputFile file(std::move(text));
  TimeScaleTable table;
  table.load(file, addedSeconds);
  return table;
}

}  // namespace fuzz
