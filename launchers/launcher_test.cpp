// Tests of the launchers' decisions and of their whole pass, over the fake system.
#include "launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "error_message.h"
#include "fake_launcher_system.h"

namespace {

// The bytes of a file of these lines, each ended by CR LF.
std::string crlf_lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  // The last line gets its CR LF too: "A" and "B" become the six bytes A CR LF B CR LF, so
  // comparisons also check the end of the file.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Splits written bytes back into lines without their ends. A tail that lacks its CR LF is not
// returned, so a count of 7 also shows that the seventh line was ended properly.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The next search starts at end + 2, past both CR and LF; starting at the LF would put it at the
  // front of the following line.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

bool called(const FakeLauncherSystem& system, const std::string& prefix) {
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. A
  // recorded call is its name, then a blank and its arguments, so a bare name finds the call
  // whatever it was given.
  return std::any_of(system.calls.begin(), system.calls.end(),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

// An installation found through PATH: D:\APPS\VERAN110 with its host, the launcher started in
// E:\WORK.
FakeLauncherSystem path_installation() {
  FakeLauncherSystem system;
  system.add_file("D:\\APPS\\VERAN110\\DXT.EXE");
  system.add_dir("E:\\WORK");
  system.currentDir = "E:\\WORK";
  // The wanted element stands between two others that have drive colons of their own. Searching
  // back from VERAN110 must stop at the colon of D:, not at that of E:, and the result must end
  // before ";F:".
  system.pathValue = "E:\\WINDOWS;D:\\APPS\\VERAN110;F:\\BIN";
  return system;
}

// An installation C:\SUITE whose marker directory C:\SUITE\START holds `marker`; PATH names
// another installation, which must not be used.
FakeLauncherSystem marker_installation(std::string_view marker, bool withUserData) {
  FakeLauncherSystem system;
  system.add_file("C:\\SUITE\\DXT.EXE");
  system.add_file("C:\\SUITE\\START\\" + std::string(marker));
  // Without this directory the change into USERDATA is refused and the launcher stays in C:\SUITE,
  // which then becomes the work directory.
  if (withUserData) system.add_dir("C:\\SUITE\\USERDATA");
  // The other installation has a DXT.EXE as well, so a launcher that wrongly took PATH would run
  // through and be caught by the paths it wrote and started, not by an error message.
  system.add_file("D:\\OTHER\\VERAN110\\DXT.EXE");
  system.pathValue = "D:\\OTHER\\VERAN110";
  system.currentDir = "C:\\SUITE\\START";
  return system;
}

const std::string D_CONFIG = "D:\\APPS\\VERAN110\\DXT.DXT";

}  // namespace

// Pins the backward scan from the first "VERAN110" to a colon. In "E:\A;\VERAN110" the nearest
// colon is the one of E:, so the result starts there and keeps the ";" inside it. In "C:VERAN110"
// the colon at position 2 is just within reach, while in ":VERAN110" the one at position 1 is not.
TEST(InstallDirFromPath, WindowsValues) {
  struct Row {
    const char* path;
    const char* expected;
  };
  const Row rows[] = {
      {"E:\\WINDOWS;D:\\APPS\\VERAN110;F:\\BIN", "D:\\APPS\\VERAN110"},
      {"D:\\APPS\\VERAN1100", "D:\\APPS\\VERAN110"},                 // cut right after the match
      {"D:\\APPS\\VERAN110\\BIN;E:\\X", "D:\\APPS\\VERAN110"},       // rest of the element dropped
      {"C:\\ONE\\VERAN110;D:\\TWO\\VERAN110", "C:\\ONE\\VERAN110"},  // first match wins
      {"c:\\lower\\veran110;D:\\VERAN110", "D:\\VERAN110"},          // case matters
      {"E:\\A;\\VERAN110", "E:\\A;\\VERAN110"},  // the scan passes the separator
      {"C:VERAN110", "C:VERAN110"},              // a colon at position 2 is still examined
      {"C:\\WINDOWS;D:\\APPS\\veran110", ""},    // lower case only: no match
      {"\\\\SERVER\\VERAN110;C:\\BIN", ""},      // no colon before the match
      {"VERAN110;C:\\BIN", ""},                  // match at position 1
      {"\\VERAN110;C:\\BIN", ""},                // match at position 2
      {":VERAN110", ""},                         // position 1 is never examined
      {"", ""},
  };
  for (const Row& row : rows) {
    // Adds the PATH value to the output of a failed expectation; without it a failure in the loop
    // would not say which row it belongs to.
    SCOPED_TRACE(row.path);
    EXPECT_EQ(row.expected, install_dir_from_path(row.path, PathStyle::WINDOWS));
  }
}

// On POSIX the value is split at ":" first, and the first element holding the name decides alone.
// That is why "opt/VERAN110:/opt/VERAN110" gives "": the relative element ends the search although
// a usable one follows. "/opt/VERAN1100/bin" shows the cut right after the match.
TEST(InstallDirFromPath, PosixValues) {
  struct Row {
    const char* path;
    const char* expected;
  };
  const Row rows[] = {
      {"/usr/bin:/opt/VERAN110:/bin", "/opt/VERAN110"},
      {"/opt/VERAN1100/bin:/bin", "/opt/VERAN110"},
      {"/one/VERAN110:/two/VERAN110", "/one/VERAN110"},
      {":/bin::/opt/VERAN110", "/opt/VERAN110"},         // empty elements are skipped
      {"/opt/veran110:/srv/VERAN110", "/srv/VERAN110"},  // case matters
      {"opt/VERAN110:/opt/VERAN110", ""},  // the first element holding it is not absolute
      {"/opt/veran110", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(row.expected, install_dir_from_path(row.path, PathStyle::POSIX));
  }
}

// Tries the widths on both sides of each band edge: 719 and 720, 999 and 1000, 1400 and 1401, 1500
// and 1501. The widths 1401 and 1500 tell the launchers apart: KALDUWIN is already in its top band
// there (TT, 14x24), VERANWIN still in the band below (bitmap, 10x18). A change to an edge or to
// topBandStartPixels shows up here.
TEST(Launcher, FontFromWidthAndAnswer) {
  struct Row {
    const LauncherParams* params;
    int width;
    bool answerYes;
    const char* typeLine;
    const char* sizeLine;
  };
  const Row rows[] = {
      {&KALDUWIN_PARAMS, 0, false, "FONTTYPE: TT", "FONTSIZE: 7x11"},
      {&KALDUWIN_PARAMS, 719, false, "FONTTYPE: TT", "FONTSIZE: 7x11"},
      {&KALDUWIN_PARAMS, 720, false, "FONTTYPE: bitmap", "FONTSIZE: 7x12"},
      {&KALDUWIN_PARAMS, 999, false, "FONTTYPE: bitmap", "FONTSIZE: 7x12"},
      {&KALDUWIN_PARAMS, 1000, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&KALDUWIN_PARAMS, 1400, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&KALDUWIN_PARAMS, 1401, false, "FONTTYPE: TT", "FONTSIZE: 14x24"},
      {&KALDUWIN_PARAMS, 1500, false, "FONTTYPE: TT", "FONTSIZE: 14x24"},
      {&KALDUWIN_PARAMS, 1501, false, "FONTTYPE: TT", "FONTSIZE: 14x24"},
      // KALDUWIN asks nothing, so a Yes the system would give changes nothing.
      {&KALDUWIN_PARAMS, 640, true, "FONTTYPE: TT", "FONTSIZE: 7x11"},
      {&VERANWIN_PARAMS, 719, false, "FONTTYPE: TT", "FONTSIZE: 7x11"},
      {&VERANWIN_PARAMS, 720, false, "FONTTYPE: bitmap", "FONTSIZE: 7x12"},
      {&VERANWIN_PARAMS, 999, false, "FONTTYPE: bitmap", "FONTSIZE: 7x12"},
      {&VERANWIN_PARAMS, 1000, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&VERANWIN_PARAMS, 1400, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&VERANWIN_PARAMS, 1401, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&VERANWIN_PARAMS, 1500, false, "FONTTYPE: bitmap", "FONTSIZE: 10x18"},
      {&VERANWIN_PARAMS, 1501, false, "FONTTYPE: bitmap", "FONTSIZE: 14x24"},
      {&VERANWIN_PARAMS, 640, true, "FONTTYPE: TT", "FONTSIZE: Max 60%"},
      {&VERANWIN_PARAMS, 1501, true, "FONTTYPE: TT", "FONTSIZE: Max 60%"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.params->caption << " " << row.width << " "
                                    << (row.answerYes ? "Yes" : "No"));
    // A new system for each row, because files, calls and messages pile up in it during a run.
    FakeLauncherSystem system = path_installation();
    system.screenWidth = row.width;
    system.answerYes = row.answerYes;
    EXPECT_EQ(0, run_launcher(*row.params, system));
    const std::vector<std::string> lines = lines_of(system.files[D_CONFIG]);
    // An ASSERT, since the index first + 1 below must not be used on a shorter list.
    ASSERT_EQ(7u, lines.size());
    // The font lines follow the title-bar line in KALDUWIN's file, CMD_LINE in VERANWIN's.
    const std::size_t first = row.params == &KALDUWIN_PARAMS ? 3 : 2;
    EXPECT_EQ(row.typeLine, lines[first]);
    EXPECT_EQ(row.sizeLine, lines[first + 1]);
    // VERANWIN asks on every run, KALDUWIN never; the question is no message.
    const std::vector<std::string> asked = {"Veran11|Set window to maximum size ?"};
    // A box is recorded as caption, "|" and text, and the whole list is compared, so an error
    // message shown during the run would fail here as well.
    EXPECT_EQ(row.params == &VERANWIN_PARAMS ? asked : std::vector<std::string>(), system.messages);
  }
}

// Follows the marker way from the first call to the start of the host. The launcher begins in
// START HERE, goes up to C:\MY SUITE, which becomes the installation, and goes on into USERDATA,
// which becomes the work directory.
TEST(Launcher, KalduwinBesideItsMarker) {
  // Blanks in the directory names: the values are written as they are, without quotes.
  FakeLauncherSystem system;
  system.add_file("C:\\MY SUITE\\DXT.EXE");
  system.add_file("C:\\MY SUITE\\START HERE\\KALDU7.EXE");
  system.add_dir("C:\\MY SUITE\\USERDATA");
  system.currentDir = "C:\\MY SUITE\\START HERE";
  system.pathValue = "D:\\OTHER\\VERAN110";
  // 1024 lies in the band from 1000 to 1400, hence bitmap and 10x18 in the lines below.
  system.screenWidth = 1024;

  EXPECT_EQ(0, run_launcher(KALDUWIN_PARAMS, system));

  const std::vector<std::string> lines = {
      "PROGNAME: C:\\MY SUITE\\KALDU70.EXE",
      "CMD_LINE: C:\\MY SUITE\\USERDATA",
      "TITLEBAR: KALDU70",
      "FONTTYPE: bitmap",
      "FONTSIZE: 10x18",
      "TOOL_BAR: Y",
      "QUICK_ED: No",
  };
  // The order matters here. The first current_dir comes after the change to the parent and yields
  // the installation; the second comes after the change into USERDATA and yields the CMD_LINE
  // value. Swapping a directory change with its query would write wrong paths.
  std::vector<std::string> expectedCalls = {
      "entry_exists KALDU7.EXE",
      "set_current_dir ..\\",
      "current_dir",
      "set_current_dir USERDATA",
      "screen_width",
      "current_dir",
      "open_file C:\\MY SUITE\\DXT.DXT",
      "cut_file",
  };
  // Each line goes out in a write of its own, with its CR LF in the same call. The short-write
  // test relies on this when it picks a line by the number of its write.
  for (const std::string& line : lines) expectedCalls.push_back("write_file " + line + "\r\n");
  expectedCalls.push_back("close_file");
  expectedCalls.push_back("start_process C:\\MY SUITE\\DXT.EXE");
  // Comparing the complete list catches a call that is missing, added or out of place, which
  // single checks on the result would not.
  EXPECT_EQ(expectedCalls, system.calls);  // PATH is never read
  EXPECT_EQ(crlf_lines({"PROGNAME: C:\\MY SUITE\\KALDU70.EXE", "CMD_LINE: C:\\MY SUITE\\USERDATA",
                        "TITLEBAR: KALDU70", "FONTTYPE: bitmap", "FONTSIZE: 10x18", "TOOL_BAR: Y",
                        "QUICK_ED: No"}),
            system.files["C:\\MY SUITE\\DXT.DXT"]);
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ("C:\\MY SUITE\\DXT.EXE", system.started[0].program);
  // The host is given no arguments, so the directory it starts in has to be the work directory
  // already.
  EXPECT_EQ("C:\\MY SUITE\\USERDATA", system.started[0].dir);
  // The configuration file is opened without sharing, so it has to be closed before the host
  // starts; otherwise the host could not open it.
  EXPECT_FALSE(system.started[0].fileOpen);
  EXPECT_TRUE(system.messages.empty());
}

// The same way for the second launcher. Its file has no title-bar line but ends with WINSTATE,
// which makes seven lines again, and its question comes after the screen width is read and before
// any file is opened.
TEST(Launcher, VeranwinBesideItsMarker) {
  FakeLauncherSystem system = marker_installation("VERAN11.EXE", true);
  // The first width of VERANWIN's top band; one pixel less would give 10x18.
  system.screenWidth = 1501;

  EXPECT_EQ(0, run_launcher(VERANWIN_PARAMS, system));

  const std::vector<std::string> expectedCalls = {
      "entry_exists VERAN11.EXE",
      "set_current_dir ..\\",
      "current_dir",
      "set_current_dir USERDATA",
      "screen_width",
      "ask_yes_no Veran11|Set window to maximum size ?",
      "current_dir",
      "open_file C:\\SUITE\\DXT.DXT",
      "cut_file",
      "write_file PROGNAME: C:\\SUITE\\VERAN110.EXE\r\n",
      "write_file CMD_LINE: C:\\SUITE\\USERDATA\r\n",
      "write_file FONTTYPE: bitmap\r\n",
      "write_file FONTSIZE: 14x24\r\n",
      "write_file TOOL_BAR: Y\r\n",
      "write_file QUICK_ED: No\r\n",
      "write_file WINSTATE: Hidden\r\n",
      "close_file",
      "start_process C:\\SUITE\\DXT.EXE",
  };
  EXPECT_EQ(expectedCalls, system.calls);
  EXPECT_EQ(crlf_lines({"PROGNAME: C:\\SUITE\\VERAN110.EXE", "CMD_LINE: C:\\SUITE\\USERDATA",
                        "FONTTYPE: bitmap", "FONTSIZE: 14x24", "TOOL_BAR: Y", "QUICK_ED: No",
                        "WINSTATE: Hidden"}),
            system.files["C:\\SUITE\\DXT.DXT"]);
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ("C:\\SUITE\\USERDATA", system.started[0].dir);
}

// The answer Yes overrides the width table. At 640 the table alone would give TT with 7x11, so the
// size line is what proves that the answer was used.
TEST(Launcher, VeranwinAnsweredYesWritesTheMaximumSize) {
  FakeLauncherSystem system = marker_installation("VERAN11.EXE", true);
  system.screenWidth = 640;
  system.answerYes = true;
  EXPECT_EQ(0, run_launcher(VERANWIN_PARAMS, system));
  EXPECT_EQ(crlf_lines({"PROGNAME: C:\\SUITE\\VERAN110.EXE", "CMD_LINE: C:\\SUITE\\USERDATA",
                        "FONTTYPE: TT", "FONTSIZE: Max 60%", "TOOL_BAR: Y", "QUICK_ED: No",
                        "WINSTATE: Hidden"}),
            system.files["C:\\SUITE\\DXT.DXT"]);
}

// Variations of the marker way: USERDATA missing, a directory in place of the marker file, and the
// marker of the other launcher. In the last case the launcher falls back to PATH and changes no
// directory, so the installation is D:\OTHER\VERAN110 while the work directory remains
// C:\SUITE\START.
TEST(Launcher, MarkerWays) {
  struct Row {
    const char* what;
    const LauncherParams* params;
    const char* marker;
    bool markerIsDir;
    bool withUserData;
    const char* installDir;
    const char* progName;  // first line of the file written
    const char* workDir;
  };
  const Row rows[] = {
      {"no USERDATA: the installation is the work directory", &KALDUWIN_PARAMS, "KALDU7.EXE", false,
       false, "C:\\SUITE", "PROGNAME: C:\\SUITE\\KALDU70.EXE", "C:\\SUITE"},
      {"no USERDATA, second launcher", &VERANWIN_PARAMS, "VERAN11.EXE", false, false, "C:\\SUITE",
       "PROGNAME: C:\\SUITE\\VERAN110.EXE", "C:\\SUITE"},
      {"a directory named like the marker counts", &KALDUWIN_PARAMS, "KALDU7.EXE", true, true,
       "C:\\SUITE", "PROGNAME: C:\\SUITE\\KALDU70.EXE", "C:\\SUITE\\USERDATA"},
      {"the other launcher's marker does not count: PATH is used", &VERANWIN_PARAMS, "KALDU7.EXE",
       false, true, "D:\\OTHER\\VERAN110", "PROGNAME: D:\\OTHER\\VERAN110\\VERAN110.EXE",
       "C:\\SUITE\\START"},
      {"the other launcher's marker does not count, first launcher", &KALDUWIN_PARAMS,
       "VERAN11.EXE", false, true, "D:\\OTHER\\VERAN110",
       "PROGNAME: D:\\OTHER\\VERAN110\\KALDU70.EXE", "C:\\SUITE\\START"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeLauncherSystem system = marker_installation(row.marker, row.withUserData);
    if (row.markerIsDir) {
      // The helper has created the marker as a file; that is taken away first so that the name
      // stands for a directory alone.
      system.files.erase("C:\\SUITE\\START\\" + std::string(row.marker));
      system.add_dir("C:\\SUITE\\START\\" + std::string(row.marker));
    }
    EXPECT_EQ(0, run_launcher(*row.params, system));
    // No message; VERANWIN's question is the only box.
    EXPECT_EQ(row.params->asksMaximise ? 1u : 0u, system.messages.size());
    const std::vector<std::string> lines =
        lines_of(system.files[std::string(row.installDir) + "\\DXT.DXT"]);
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ(row.progName, lines[0]);
    // The work directory must agree in two places: the CMD_LINE value here and the directory the
    // host is started in, checked at the end of the loop.
    EXPECT_EQ("CMD_LINE: " + std::string(row.workDir), lines[1]);
    ASSERT_EQ(1u, system.started.size());
    EXPECT_EQ(std::string(row.installDir) + "\\DXT.EXE", system.started[0].program);
    EXPECT_EQ(row.workDir, system.started[0].dir);
  }
}

// The PATH way finds the installation without going there. DXT.DXT and the host are addressed by
// full paths on D:, while CMD_LINE and the host's directory stay at E:\WORK, where the launcher
// was started.
TEST(Launcher, PathWayKeepsTheStartDirectory) {
  FakeLauncherSystem system = path_installation();
  EXPECT_EQ(0, run_launcher(KALDUWIN_PARAMS, system));
  EXPECT_FALSE(called(system, "set_current_dir"));
  const std::vector<std::string> lines = lines_of(system.files[D_CONFIG]);
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("PROGNAME: D:\\APPS\\VERAN110\\KALDU70.EXE", lines[0]);
  EXPECT_EQ("CMD_LINE: E:\\WORK", lines[1]);
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ("D:\\APPS\\VERAN110\\DXT.EXE", system.started[0].program);
  EXPECT_EQ("E:\\WORK", system.started[0].dir);
  EXPECT_TRUE(system.messages.empty());
}

// Only the separator follows the path style. The lines still end in CR LF on POSIX, and the file
// name and its keys are the same. No width is set, so the expected font relies on the fake's
// default lying in the 1000 to 1400 band.
TEST(Launcher, PosixPathsUseSlashes) {
  FakeLauncherSystem system;
  system.style = PathStyle::POSIX;
  system.add_file("/srv/suite/DXT.EXE");
  system.add_file("/srv/suite/start/KALDU7.EXE");
  system.add_dir("/srv/suite/USERDATA");
  system.currentDir = "/srv/suite/start";
  EXPECT_EQ(0, run_launcher(KALDUWIN_PARAMS, system));
  // Call 0 is the look for the marker, so call 1 is the change to the parent, written with the
  // style's own separator.
  EXPECT_EQ("set_current_dir ../", system.calls[1]);
  EXPECT_EQ(crlf_lines({"PROGNAME: /srv/suite/KALDU70.EXE", "CMD_LINE: /srv/suite/USERDATA",
                        "TITLEBAR: KALDU70", "FONTTYPE: bitmap", "FONTSIZE: 10x18", "TOOL_BAR: Y",
                        "QUICK_ED: No"}),
            system.files["/srv/suite/DXT.DXT"]);
  ASSERT_EQ(1u, system.started.size());
  EXPECT_EQ("/srv/suite/DXT.EXE", system.started[0].program);
}

// An empty result from the PATH search has to end the run at once, for both launchers and both
// styles. The rows cover an empty value, a name in the wrong case, a match without a usable colon
// and a relative POSIX element.
TEST(Launcher, NoInstallationShowsPathNotFoundAndStops) {
  struct Row {
    PathStyle style;
    const char* path;
  };
  const Row rows[] = {
      {PathStyle::WINDOWS, ""},
      {PathStyle::WINDOWS, "C:\\WINDOWS;D:\\APPS\\veran110"},  // no match
      {PathStyle::WINDOWS, "\\\\SERVER\\VERAN110;C:\\BIN"},    // no colon before it
      {PathStyle::WINDOWS, "\\VERAN110"},
      {PathStyle::POSIX, "/usr/bin:/bin"},
      {PathStyle::POSIX, "suite/VERAN110:/usr/bin"},
  };
  for (const LauncherParams* params : {&KALDUWIN_PARAMS, &VERANWIN_PARAMS}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << params->caption << " " << row.path);
      FakeLauncherSystem system;
      system.style = row.style;
      // The start directory exists but holds no marker, which sends both launchers to the PATH
      // search.
      system.add_dir(row.style == PathStyle::WINDOWS ? "E:\\WORK" : "/work");
      system.currentDir = row.style == PathStyle::WINDOWS ? "E:\\WORK" : "/work";
      system.pathValue = row.path;
      EXPECT_EQ(0, run_launcher(*params, system));
      // Exactly one box is expected, so this also shows that VERANWIN stops before asking its
      // question.
      EXPECT_EQ(std::vector<std::string>{std::string(params->caption) + "|Path not found!"},
                system.messages);
      EXPECT_FALSE(called(system, "screen_width"));
      EXPECT_FALSE(called(system, "open_file"));
      EXPECT_FALSE(called(system, "start_process"));
      // Nothing but a directory was set up, so any file found here would have been created by the
      // run.
      EXPECT_TRUE(system.files.empty());
    }
  }
}

// The file is opened without being replaced, so cut_file has to remove the old contents. The old
// file is over 3000 bytes, far longer than the new one; without the cut its tail would remain
// behind the new lines, including a TITLEBAR line that VERANWIN never writes.
TEST(Launcher, LongerEarlierFileIsReplaced) {
  FakeLauncherSystem system = path_installation();
  system.add_file(D_CONFIG, std::string(3000, 'x') + "\r\nTITLEBAR: OLD\r\n");
  EXPECT_EQ(0, run_launcher(VERANWIN_PARAMS, system));
  EXPECT_EQ(crlf_lines({"PROGNAME: D:\\APPS\\VERAN110\\VERAN110.EXE", "CMD_LINE: E:\\WORK",
                        "FONTTYPE: bitmap", "FONTSIZE: 10x18", "TOOL_BAR: Y", "QUICK_ED: No",
                        "WINSTATE: Hidden"}),
            system.files[D_CONFIG]);
}

// A failure on the launcher's way, and what it leaves.
struct FailureRow {
  const char* what;
  // Name of the call that fails, as the fake knows it, for example "open_file". It is used
  // together with windowsCode, the code that call throws.
  const char* failingCall;  // with windowsCode; empty for none
  std::uint32_t windowsCode;
  const char* outOfMemoryIn;  // empty for none
  // Index of the write that stores too little, counted from 0, so 2 means the third line; -1 means
  // that no write is cut short.
  int shortWriteIndex;
  bool removeHost;
  bool configIsDirectory;
  const char* pathValue;  // empty: the installation's own
  const char* message;
  // The empty text differs from "(none)": it means that the file was opened but holds nothing
  // afterwards.
  std::string file;  // DXT.DXT afterwards, or "(none)" for no write at all
};

// The installation found through PATH, with the row's failure set up.
FakeLauncherSystem failing_installation(const FailureRow& row) {
  FakeLauncherSystem system = path_installation();
  // The first character is tested, so an empty text leaves the failure out. The fields must
  // therefore be "" and not null when unused.
  if (*row.failingCall) system.failures[row.failingCall] = row.windowsCode;
  if (*row.outOfMemoryIn) system.outOfMemory.push_back(row.outOfMemoryIn);
  system.shortWriteIndex = row.shortWriteIndex;
  // Takes away the host alone and leaves its directory, so the run gets as far as the start and
  // fails there with "file not found" rather than "path not found".
  if (row.removeHost) system.entries.erase("D:\\APPS\\VERAN110\\DXT.EXE");
  if (row.configIsDirectory) system.add_dir(D_CONFIG);
  if (*row.pathValue) system.pathValue = row.pathValue;
  return system;
}

// Breaks the run at one step after another, from reading the work directory through open, cut,
// write and close to the start. KALDUWIN is used because it asks nothing, so the error is the one
// box to expect. What is left in DXT.DXT shows how far the run came: no write at all, an empty
// file, part of the lines, or all seven.
TEST(Launcher, EachFailureShowsOneErrorMessage) {
  const std::string fullFile = crlf_lines(
      {"PROGNAME: D:\\APPS\\VERAN110\\KALDU70.EXE", "CMD_LINE: E:\\WORK", "TITLEBAR: KALDU70",
       "FONTTYPE: bitmap", "FONTSIZE: 10x18", "TOOL_BAR: Y", "QUICK_ED: No"});
  const std::string noFile = "(none)";
  // The numbers shown come from the Windows codes: 5, 19 and 32 all give 70, 112 gives 61, 6 gives
  // 51, 8 gives 7 and the unlisted 1234 gives 75. A short write carries no code of its own and is
  // shown as 61, like a full disk. In that row the third line has lost its last byte, so the file
  // ends in CR without LF.
  const FailureRow rows[] = {
      {"work directory unreadable", "current_dir", 5, "", -1, false, false, "", "Error  70",
       noFile},
      {"no memory for the work directory", "", 0, "current_dir", -1, false, false, "", "Error  7",
       noFile},
      {"file locked by another process", "open_file", 32, "", -1, false, false, "", "Error  70",
       noFile},
      {"installation named in PATH is not there", "", 0, "", -1, false, false, "C:\\GONE\\VERAN110",
       "Error  76", noFile},
      {"DXT.DXT is a directory", "", 0, "", -1, false, true, "", "Error  70", noFile},
      {"write-protected medium at the cut", "cut_file", 19, "", -1, false, false, "", "Error  70",
       ""},
      {"disk full", "write_file", 112, "", -1, false, false, "", "Error  61", ""},
      {"short write of the third line", "", 0, "", 2, false, false, "", "Error  61",
       crlf_lines({"PROGNAME: D:\\APPS\\VERAN110\\KALDU70.EXE", "CMD_LINE: E:\\WORK"}) +
           "TITLEBAR: KALDU70\r"},
      {"close fails", "close_file", 6, "", -1, false, false, "", "Error  51", fullFile},
      {"no DXT.EXE", "", 0, "", -1, true, false, "", "Error  53", fullFile},
      {"start refused with an unlisted code", "start_process", 1234, "", -1, false, false, "",
       "Error  75", fullFile},
      {"no memory to start the host", "start_process", 8, "", -1, false, false, "", "Error  7",
       fullFile},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.what);
    FakeLauncherSystem system = failing_installation(row);
    EXPECT_EQ(0, run_launcher(KALDUWIN_PARAMS, system));

    EXPECT_EQ(std::vector<std::string>{std::string("Kaldu7|") + row.message}, system.messages);
    EXPECT_TRUE(system.started.empty());
    // Holds for each row, also where the cut, a write or the close itself failed: no failure may
    // leave the file open.
    EXPECT_FALSE(system.file_open());
    // For these rows the run ended before the first write, so the calls are checked instead of the
    // contents.
    if (row.file == noFile) {
      EXPECT_FALSE(called(system, "write_file"));
    } else {
      EXPECT_EQ(row.file, system.files[D_CONFIG]);
    }
    // Nothing more is tried after the failure but closing the file and the message.
    const std::string& last = system.calls.back();
    // Compares just the name of the last call, the part before the first blank, since the caption
    // and the text were checked above.
    EXPECT_EQ("message_box", last.substr(0, last.find(' ')));
  }
}

// With the host gone the run fails at its last step, so the question comes first and the error
// second, both under VERANWIN's caption. The configuration file is already complete by then and is
// kept with its seven lines.
TEST(Launcher, SecondLauncherFailsUnderItsOwnCaption) {
  FakeLauncherSystem system = path_installation();
  system.entries.erase("D:\\APPS\\VERAN110\\DXT.EXE");
  EXPECT_EQ(0, run_launcher(VERANWIN_PARAMS, system));
  EXPECT_EQ((std::vector<std::string>{"Veran11|Set window to maximum size ?", "Veran11|Error  53"}),
            system.messages);
  EXPECT_EQ(7u, lines_of(system.files[D_CONFIG]).size());
}

// Checks the table that turns a Windows code into the number shown. Several codes share one
// number, so the number alone does not tell which code was behind it. From 40 upward the rows name
// just 87 and 112 with numbers of their own; their neighbours 86, 88, 111 and 113 show that the
// match is exact and not a range.
TEST(MessageNumber, WindowsCodesToNumbersShown) {
  struct Row {
    std::uint32_t windowsCode;
    int number;
  };
  const Row rows[] = {
      {87, 5},
      {8, 7},
      {14, 7},
      {6, 51},
      {11, 51},
      {12, 51},
      {13, 51},
      {22, 51},
      {24, 51},
      {2, 53},
      {18, 53},
      {39, 61},
      {112, 61},
      {38, 62},
      {4, 67},
      {15, 68},
      {20, 68},
      {5, 70},
      {19, 70},
      {32, 70},
      {33, 70},
      {36, 70},
      {21, 71},
      {23, 72},
      {25, 72},
      {31, 72},
      {34, 72},
      {35, 72},
      {17, 74},
      {1, 75},
      {16, 75},
      {37, 75},
      {3, 76},
      {7, 241},
      {9, 241},
      {10, 241},
      // Every code of 40 or more that the table does not name.
      {40, 75},
      {86, 75},
      {88, 75},
      {111, 75},
      {113, 75},
      {183, 75},
      {1234, 75},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.windowsCode);
    EXPECT_EQ(row.number, message_number(row.windowsCode));
  }
  // The text has two blanks before the number, whether it has two digits or three; the number is
  // not padded to a width.
  EXPECT_EQ("Error  53", error_message(53));
  EXPECT_EQ("Error  241", error_message(241));
}
