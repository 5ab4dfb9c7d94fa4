// The command line of cfgtables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a run of cfgtables does.
enum class Action { HELP, VERSION, UPDATE, LEAPSECS, DUT1, OBSCODES, CHECK };

/// Where update fetches the three public files from, unless told otherwise.
constexpr std::string_view LEAPSECS_URL = "https://hpiers.obspm.fr/iers/bul/bulc/Leap_Second.dat";
constexpr std::string_view EOP_URL = "https://datacenter.iers.org/data/9/finals2000A.all";
constexpr std::string_view OBSCODES_URL =
    "https://www.minorplanetcenter.net/iau/lists/ObsCodes.html";
/// Seconds that a download may take to connect, or wait for data.
constexpr int DEFAULT_TIMEOUT_SECONDS = 30;
constexpr int MAX_TIMEOUT_SECONDS = 3600;

/// A command line taken apart.
struct Command {
  Action action = Action::HELP;
  std::string source;                   // the public file a table is made from
  std::optional<std::string> output;    // -o FILE; none for the table OBSCONVT reads
  bool quarterly = false;               // --quarterly
  int fromYear = 0;                     // --from YEAR; 0 for every year
  std::optional<std::string> tableDir;  // check DIR, update DIR; none for where OBSCONVT looks
  bool dryRun = false;                  // --dry-run
  bool force = false;                   // --force
  // update: the URLs of the three files (--mirror and the --...-url options
  // applied), the timeout and the certificate authorities' file.
  std::string leapsecsUrl{LEAPSECS_URL};
  std::string eopUrl{EOP_URL};
  std::string obscodesUrl{OBSCODES_URL};
  int timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
  std::optional<std::string> caFile;
};

/// The usage lines, the first lines of --help and the last of a usage error.
constexpr std::string_view USAGE_LINE =
    "Usage: cfgtables update [DIR] [OPTIONS]\n"
    "       cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS]\n"
    "       cfgtables check [DIR]";
/// The text of --help, the usage line first.
extern const std::string HELP_TEXT;
/// What --version shows: the program's name and the kit's version.
std::string version_text();

/// Takes the arguments (the program name left out) apart: a command, then its
/// options and names in any order, "--" before a name that starts with "-".
/// --help or --version anywhere before a "--" wins. --mirror BASE makes each
/// URL BASE, a "/" where BASE has none, and the file's name; a --...-url
/// option wins over it. Throws ToolError (a usage error) for a missing or
/// unknown command, an unknown option or one of another command, an option
/// without its value, a missing or extra name, a year that is not one, a URL
/// that is not http:// or https://, a timeout that is not a number of
/// seconds from 1 to 3600, or --ca-file where `caFileSupported` is false.
Command parse_arguments(const std::vector<std::string>& args, bool caFileSupported = true);
