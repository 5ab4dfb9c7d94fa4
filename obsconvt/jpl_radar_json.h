// Reading the answers of JPL's small-body radar astrometry service (JSON).
#pragma once

#include <string_view>

#include "foreign_observations.h"

/// Reads the radar rows of the service's answer `text` into `file`: its
/// "data" rows go by the names of its "fields" (des, epoch, value, sigma,
/// units, freq, rcvr, xmit, bp). A row in "us" is a range from the delay
/// and its sigma in microseconds, one in "Hz" a range rate from the Doppler
/// shift and its sigma at freq in MHz; the stations are JPL numbers, taken
/// as the MPC codes of those stations; the epoch "YYYY-MM-DD hh:mm:ss" is
/// taken to the nearest second. A row in other units, or that is no list,
/// holds no observation the converter reads, and is counted. Throws
/// RunError, naming the file: 62 when the text ends before the JSON does
/// (the file was cut short), 54 when it is not well-formed JSON or is not
/// such an answer (no object), 6 when it holds a number beyond the range of
/// a double.
void read_jpl_radar_json(std::string_view text, std::string_view inputName, ForeignFile& file);
