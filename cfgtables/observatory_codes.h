// Observatory codes: the MPC's list read (html or JSON), OBSCODES.DIS written.
#pragma once

#include <string>
#include <vector>

#include "source_text.h"

/// One observatory code and its constants as the MPC writes them (a "+"
/// dropped): longitude in degrees east, rho cos phi' and rho sin phi'. All
/// three are empty for a space, roving or occultation code, which has none.
struct ObservatoryCode {
  std::string code;
  std::string longitude;
  std::string rhoCosPhi;
  std::string rhoSinPhi;
  int line = 0;  // of the source; 0 when not known yet (JSON)
};

enum class ObsCodesFormat { MPC_HTML, MPC_JSON };

/// What an observatory-code source holds.
struct ObsCodesSource {
  ObsCodesFormat format = ObsCodesFormat::MPC_HTML;
  std::vector<ObservatoryCode> codes;  // in the source's order
};

/// Reads the MPC's list: JSON when the file starts with "{" or "[", else
/// ObsCodes.html. Every code must be 3 characters and appear once, and its
/// constants must be plain decimal numbers, all three or none. Throws
/// ToolError naming the first line that breaks a rule, or line 1 when the
/// file holds no code.
ObsCodesSource read_obscodes(const SourceText& source);

/// ObsCodes.html: a title line "Code  Long.   cos      sin    Name", then
/// rows of code (columns 1-3), longitude (5-13), rho cos phi' (14-21), rho
/// sin phi' (22-30) and name (from 31), up to a "</pre>" line. The codes
/// and numbers are taken as they stand; read_obscodes checks them.
ObsCodesSource read_obscodes_html(const SourceText& source);
/// The JSON of the MPC's obscodes service: an object whose members are
/// codes, each an object with the strings (or nulls) "longitude",
/// "rhocosphi" and "rhosinphi", taken as they stand. Lines are found only
/// for messages (json_line_of_code), so the codes carry line 0.
ObsCodesSource read_obscodes_json(const SourceText& source);
/// The line of the JSON member named `code`; 1 when there is none.
int json_line_of_code(const SourceText& source, const std::string& code);

/// The text of OBSCODES.DIS: the codes in byte order, each
/// "000,   0.62411,    0.77873,     0.0000" (code, rho cos phi' in 10
/// columns, rho sin phi' in 11, longitude in 11, the numbers as the MPC
/// writes them) and CR LF; a code without constants gets
/// "0.000000", "0.000000" and "0.00000", as the geocentre has.
std::string obscodes_table(std::vector<ObservatoryCode> codes);
