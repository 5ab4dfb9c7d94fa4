// The launchers' decisions and their one pass: find the installation, choose the console font,
// write DXT.DXT and start the console host. KALDUWIN and VERANWIN differ only in LauncherParams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher_system.h"

// ---- Parameters ----

/// What tells one launcher from the other.
struct LauncherParams {
  std::string_view marker;     // entry that marks a directory one level below the installation
  std::string_view program;    // program the host runs, named in the PROGNAME line
  std::string_view titleLine;  // third line of DXT.DXT, or empty for none
  std::string_view lastLine;   // line after QUICK_ED, or empty for none
  bool asksMaximise;           // ask "Set window to maximum size ?" before the width table
  int topBandStartPixels;      // first screen width of the width table's top band
  std::string_view topBandFontType;  // FONTTYPE value of that band
  std::string_view caption;          // caption of every message box
};

/// KALDUWIN: marker KALDU7.EXE, program KALDU70.EXE, a title-bar line, top band from 1401 in TT.
extern const LauncherParams KALDUWIN_PARAMS;
/// VERANWIN: marker VERAN11.EXE, program VERAN110.EXE, the maximise question, a window-state
/// line last, top band from 1501 in bitmap.
extern const LauncherParams VERANWIN_PARAMS;

// ---- Fixed texts ----

constexpr std::string_view PATH_NOT_FOUND_MESSAGE = "Path not found!";
constexpr std::string_view MAXIMISE_QUESTION = "Set window to maximum size ?";

// ---- Decisions ----

/// The installation directory named in a PATH value, or the empty text when there is none.
/// WINDOWS: from the first "VERAN110" (case matters), back to the nearest colon at position 2 or
/// later (1-based) and one character more, through the end of the match; the scan crosses ";".
/// No match, or no colon before it, gives "". POSIX: the first ":"-separated element that holds
/// "VERAN110", from its start through the end of the match; "" when that element is not an
/// absolute path or there is no such element.
std::string install_dir_from_path(std::string_view pathValue, PathStyle style);

/// Finds the installation directory, changing the current directory as it goes.
/// Marker way: when `params.marker` exists here, changes to the parent, takes it as the result
/// and changes on into its USERDATA (staying in the parent when that fails). Otherwise PATH way
/// (install_dir_from_path), leaving the current directory alone. Returns "" when nothing was
/// found; shows no message and throws nothing but std::bad_alloc.
std::string find_install_dir(LauncherSystem& system, const LauncherParams& params);

/// The FONTTYPE and FONTSIZE lines of DXT.DXT.
struct FontLines {
  std::string_view typeLine;
  std::string_view sizeLine;
};

/// Font lines for a screen width in pixels (any value; below 720 is the smallest band), or the
/// fixed maximum-size setting when `maximise` is true.
FontLines font_lines(const LauncherParams& params, int screenWidthPixels, bool maximise);

/// The seven lines of DXT.DXT, without line ends, for the given directories. File names are
/// joined to `installDir` with the style's separator.
std::vector<std::string> config_lines(const LauncherParams& params, PathStyle style,
                                      const std::string& installDir, const std::string& workDir,
                                      const FontLines& font);

// ---- The pass ----

/// The launcher's whole run over `system`: discovery, the font choice (with the question when the
/// launcher asks it), DXT.DXT, the start of DXT.EXE. "Path not found!" when no installation is
/// found (nothing is written or started); any failure after that ends the run with the one
/// message "Error  N". Returns the exit code, which is always 0.
int run_launcher(const LauncherParams& params, LauncherSystem& system);
