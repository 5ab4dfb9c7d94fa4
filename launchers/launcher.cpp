// The launchers' decisions and their one pass over the system interface.
#include "launcher.h"

#include <new>

#include "error_message.h"

const LauncherParams KALDUWIN_PARAMS = {
    .marker = "KALDU7.EXE",
    .program = "KALDU70.EXE",
    .titleLine = "TITLEBAR: KALDU70",
    .lastLine = "",
    .asksMaximise = false,
    .topBandStartPixels = 1401,
    .topBandFontType = "FONTTYPE: TT",
    .caption = "Kaldu7",
};

const LauncherParams VERANWIN_PARAMS = {
    .marker = "VERAN11.EXE",
    .program = "VERAN110.EXE",
    .titleLine = "",
    .lastLine = "WINSTATE: Hidden",
    .asksMaximise = true,
    .topBandStartPixels = 1501,
    .topBandFontType = "FONTTYPE: bitmap",
    .caption = "Veran11",
};

namespace {

constexpr std::string_view PATH_KEY = "VERAN110";
constexpr std::string_view USER_DATA_DIR = "USERDATA";
constexpr std::string_view CONFIG_FILE = "DXT.DXT";
constexpr std::string_view HOST_PROGRAM = "DXT.EXE";
constexpr std::string_view LINE_END = "\r\n";

char separator(PathStyle style) { return style == PathStyle::WINDOWS ? '\\' : '/'; }

std::string join(PathStyle style, const std::string& dir, std::string_view name) {
  std::string path = dir;
  path += separator(style);
  path += name;
  return path;
}

std::string windows_install_dir(std::string_view pathValue) {
  const std::size_t match = pathValue.find(PATH_KEY);
  if (match == std::string_view::npos) return "";
  // 0-based index 1 is the 1-based position 2, the last one the scan looks at: a colon there
  // still has a drive letter before it.
  for (std::size_t colon = match; colon-- > 1;) {
    if (pathValue[colon] == ':') {
      const std::size_t start = colon - 1;
      return std::string(pathValue.substr(start, match + PATH_KEY.size() - start));
    }
  }
  return "";
}

std::string posix_install_dir(std::string_view pathValue) {
  std::size_t start = 0;
  while (start <= pathValue.size()) {
    std::size_t end = pathValue.find(':', start);
    if (end == std::string_view::npos) end = pathValue.size();
    const std::string_view element = pathValue.substr(start, end - start);
    const std::size_t match = element.find(PATH_KEY);
    if (match != std::string_view::npos) {
      if (element.front() != '/') return "";
      return std::string(element.substr(0, match + PATH_KEY.size()));
    }
    start = end + 1;
  }
  return "";
}

// The configuration file while it is open: a failure after the open closes it on the way out,
// so what was written so far is on disk before the error message waits for the user.
class OpenConfigFile {
 public:
  OpenConfigFile(LauncherSystem& system, const std::string& name) : system_(system) {
    system_.open_file(name);
    open_ = true;
  }
  OpenConfigFile(const OpenConfigFile&) = delete;
  OpenConfigFile& operator=(const OpenConfigFile&) = delete;
  ~OpenConfigFile() {
    if (!open_) return;
    try {
      system_.close_file();
    } catch (const SystemError&) {
      // The failure already on its way is the one reported.
    }
  }
  void close() {
    open_ = false;
    system_.close_file();
  }

 private:
  LauncherSystem& system_;
  bool open_ = false;
};

// Thrown when the system stores fewer bytes than a write asked for.
struct ShortWrite {};

void write_config_file(LauncherSystem& system, const std::string& name,
                       const std::vector<std::string>& lines) {
  OpenConfigFile file(system, name);
  system.cut_file();
  for (const std::string& line : lines) {
    std::string bytes = line;
    bytes += LINE_END;
    if (system.write_file(bytes) < bytes.size()) throw ShortWrite{};
  }
  file.close();
}

// Steps from the width read on; every failure leaves by an exception.
void prepare_and_start(const LauncherParams& params, LauncherSystem& system,
                       const std::string& installDir) {
  const PathStyle style = system.path_style();
  const int screenWidth = system.screen_width();
  const bool maximise = params.asksMaximise && system.ask_yes_no(std::string(params.caption),
                                                                 std::string(MAXIMISE_QUESTION));
  const FontLines font = font_lines(params, screenWidth, maximise);
  const std::string workDir = system.current_dir();
  const std::vector<std::string> lines = config_lines(params, style, installDir, workDir, font);
  write_config_file(system, join(style, installDir, CONFIG_FILE), lines);
  system.start_process(join(style, installDir, HOST_PROGRAM));
}

}  // namespace

std::string install_dir_from_path(std::string_view pathValue, PathStyle style) {
  return style == PathStyle::WINDOWS ? windows_install_dir(pathValue)
                                     : posix_install_dir(pathValue);
}

std::string find_install_dir(LauncherSystem& system, const LauncherParams& params) {
  const PathStyle style = system.path_style();
  if (system.entry_exists(std::string(params.marker))) {
    system.set_current_dir(std::string("..") + separator(style));
    std::string installDir;
    try {
      installDir = system.current_dir();
    } catch (const SystemError&) {
      // Discovery reports nothing; an installation without a name counts as not found.
    }
    system.set_current_dir(std::string(USER_DATA_DIR));
    return installDir;
  }
  return install_dir_from_path(system.environment_path(), style);
}

FontLines font_lines(const LauncherParams& params, int screenWidthPixels, bool maximise) {
  if (maximise) return {"FONTTYPE: TT", "FONTSIZE: Max 60%"};
  if (screenWidthPixels < 720) return {"FONTTYPE: TT", "FONTSIZE: 7x11"};
  if (screenWidthPixels < 1000) return {"FONTTYPE: bitmap", "FONTSIZE: 7x12"};
  if (screenWidthPixels < params.topBandStartPixels) return {"FONTTYPE: bitmap", "FONTSIZE: 10x18"};
  return {params.topBandFontType, "FONTSIZE: 14x24"};
}

std::vector<std::string> config_lines(const LauncherParams& params, PathStyle style,
                                      const std::string& installDir, const std::string& workDir,
                                      const FontLines& font) {
  std::vector<std::string> lines;
  lines.push_back("PROGNAME: " + join(style, installDir, params.program));
  lines.push_back("CMD_LINE: " + workDir);
  if (!params.titleLine.empty()) lines.emplace_back(params.titleLine);
  lines.emplace_back(font.typeLine);
  lines.emplace_back(font.sizeLine);
  lines.emplace_back("TOOL_BAR: Y");
  lines.emplace_back("QUICK_ED: No");
  if (!params.lastLine.empty()) lines.emplace_back(params.lastLine);
  return lines;
}

int run_launcher(const LauncherParams& params, LauncherSystem& system) {
  const std::string caption(params.caption);
  try {
    const std::string installDir = find_install_dir(system, params);
    if (installDir.empty()) {
      // Going on would address DXT.DXT and DXT.EXE in the root of the current drive.
      system.message_box(caption, std::string(PATH_NOT_FOUND_MESSAGE));
      return 0;
    }
    prepare_and_start(params, system, installDir);
  } catch (const SystemError& error) {
    system.message_box(caption, error_message(message_number(error.windowsCode)));
  } catch (const ShortWrite&) {
    system.message_box(caption, error_message(SHORT_WRITE_NUMBER));
  } catch (const std::bad_alloc&) {
    system.message_box(caption, error_message(NO_MEMORY_NUMBER));
  }
  return 0;
}
