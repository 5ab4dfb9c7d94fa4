// Typed answers on a POSIX terminal: libedit edits the line, keeps the run's earlier answers
// as history, and Tab completes the file name typed so far.
#include "line_editor_posix.h"

#include <dirent.h>
#include <histedit.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int HISTORY_LINES = 100;
constexpr std::size_t CHOICE_GAP = 2;  // blanks between two names of a list of choices
constexpr int DEFAULT_COLUMNS = 80;

// Keys that terminals send in more than one way, bound beside the ones the terminal's
// description names, so that none of them puts its bytes into the answer.
struct KeyBinding {
  const char* keys;
  const char* command;
};
constexpr KeyBinding EXTRA_BINDINGS[] = {
    {"\\e[1~", "ed-move-to-beg"},      {"\\e[7~", "ed-move-to-beg"},  // Home
    {"\\e[4~", "ed-move-to-end"},      {"\\e[8~", "ed-move-to-end"},  // End
    {"\\e[3~", "ed-delete-next-char"},                                // Delete
    {"\\e[1;5D", "ed-prev-word"},      {"\\e[1;5C", "em-next-word"},  // Ctrl-Left, Ctrl-Right
    {"\\e[2~", "ed-unassigned"},                                      // Insert
    {"\\e[5~", "ed-unassigned"},       {"\\e[6~", "ed-unassigned"},   // Page Up, Page Down
    {"^I", "complete-file-name"},                                     // Tab
};

// The encoding the editor reads and shows characters in: the user's, or UTF-8 where that is
// plain ASCII (the C locale), so that letters beyond ASCII arrive whole. It is in force only
// while the editor works; the rest of the program keeps its own locale.
locale_t editor_locale() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale && std::strcmp(nl_langinfo_l(CODESET, locale), "ANSI_X3.4-1968") == 0) {
    freelocale(locale);
    locale = static_cast<locale_t>(nullptr);
  }
  if (!locale) locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;  // none: the program's own
}

class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale)
      : previous_(locale ? uselocale(locale) : static_cast<locale_t>(nullptr)) {}
  ~LocaleInUse() {
    if (previous_) uselocale(previous_);
  }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t previous_;
};

// ---- File-name completion ----

// The name typed so far: the answer from its start (after leading blanks and an opening
// double quote) to the cursor. None when the answer's text has ended before the cursor.
bool name_before_cursor(std::string_view typed, std::string& name) {
  std::size_t start = typed.find_first_not_of(" \t");
  if (start == std::string_view::npos) start = typed.size();
  if (start < typed.size() && typed[start] == '"') {
    ++start;
    if (typed.find('"', start) != std::string_view::npos) return false;
  } else if (typed.find(',', start) != std::string_view::npos) {
    return false;
  }
  name.assign(typed.substr(start));
  return true;
}

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Names in `folder` ("" for the current directory) that start with `start`, in byte order.
// Hidden names only when `start` asks for them.
std::vector<std::string> names_starting_with(const std::string& folder, std::string_view start) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;
    if (name.substr(0, start.size()) == start) names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string common_start(const std::vector<std::string>& names) {
  std::string common = names.front();
  for (const std::string& name : names) {
    const auto differ = std::mismatch(common.begin(), common.end(), name.begin(), name.end());
    common.erase(differ.first, common.end());
  }
  return common;
}

// The choices under the line, in rows that fit the terminal's width; the editor then shows
// the line again below them.
void show_choices(EditLine* editLine, const std::vector<std::string>& names) {
  FILE* out = nullptr;
  int columns = 0;
  if (el_get(editLine, EL_GETFP, 1, &out) != 0 || !out) return;
  if (el_get(editLine, EL_GETTC, "co", &columns) != 0 || columns <= 0) columns = DEFAULT_COLUMNS;
  std::size_t width = 0;
  for (const std::string& name : names) width = std::max(width, name.size() + CHOICE_GAP);
  const std::size_t perRow = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / width);
  std::string text = "\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    if ((i + 1) % perRow == 0 || i + 1 == names.size()) {
      text += '\n';
    } else {
      text.append(width - names[i].size(), ' ');
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

// Tab: adds what all the names that fit have in common (and "/" after a folder's name); when
// that adds nothing and several fit, lists them.
unsigned char complete_file_name(EditLine* editLine, int) {
  const LineInfo* info = el_line(editLine);
  std::string typed;
  if (!name_before_cursor(std::string_view(info->buffer, info->cursor - info->buffer), typed)) {
    return CC_REFRESH_BEEP;
  }
  const std::size_t cut = typed.rfind('/');
  const std::string folder = cut == std::string::npos ? "" : typed.substr(0, cut + 1);
  const std::string start = cut == std::string::npos ? typed : typed.substr(cut + 1);
  const std::vector<std::string> names = names_starting_with(folder, start);
  if (names.empty()) return CC_REFRESH_BEEP;
  std::string added = common_start(names).substr(start.size());
  if (names.size() == 1 && is_folder(folder + names.front())) added += '/';
  if (!added.empty()) {
    return el_insertstr(editLine, added.c_str()) == 0 ? CC_REFRESH : CC_REFRESH_BEEP;
  }
  if (names.size() == 1) return CC_REFRESH;
  show_choices(editLine, names);
  return CC_REDISPLAY;
}

// ---- The editor ----

class Editor {
 public:
  Editor() : locale_(editor_locale()) {
    const LocaleInUse inUse(locale_);
    editLine_ = el_init("console", stdin, stdout, stderr);
    if (!editLine_) return;
    history_ = history_init();
    HistEvent event;
    history(history_, &event, H_SETSIZE, HISTORY_LINES);
    history(history_, &event, H_SETUNIQUE, 1);
    el_set(editLine_, EL_CLIENTDATA, this);
    el_set(editLine_, EL_EDITOR, "emacs");
    el_set(editLine_, EL_SIGNAL, 1);  // gives the terminal back on a signal, Ctrl-Z included
    el_set(editLine_, EL_PROMPT, &Editor::prompt);
    el_set(editLine_, EL_HIST, history, history_);
    el_set(editLine_, EL_ADDFN, "complete-file-name", "Complete the file name before the cursor",
           &complete_file_name);
    for (const KeyBinding& binding : EXTRA_BINDINGS) {
      el_set(editLine_, EL_BIND, binding.keys, binding.command, nullptr);
    }
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  bool ready() const { return editLine_ != nullptr; }

  LineState read(std::string& line, std::string_view shownLine, std::size_t limit,
                 const std::string& typedAhead) {
    const LocaleInUse inUse(locale_);
    prompt_.assign(shownLine);
    console_write("\r");  // the editor shows the whole line again, from its start
    if (!typedAhead.empty()) el_push(editLine_, typedAhead.c_str());
    int count = 0;
    const char* got;
    do {
      got = el_gets(editLine_, &count);
    } while (!got && count < 0 && errno == EINTR);
    if (!got) return LineState::END_OF_INPUT;  // Ctrl-D on an empty line, or a hang-up
    line.assign(got, static_cast<std::size_t>(count));
    LineState state = LineState::UNENDED;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      state = LineState::ENTERED;
    }
    if (line.size() > limit) line.resize(limit);
    if (!line.empty()) {
      HistEvent event;
      history(history_, &event, H_ENTER, line.c_str());
    }
    return state;
  }

 private:
  static char* prompt(EditLine* editLine) {
    Editor* editor = nullptr;
    el_get(editLine, EL_CLIENTDATA, &editor);
    return editor->prompt_.data();
  }

  locale_t locale_;
  EditLine* editLine_ = nullptr;
  History* history_ = nullptr;
  std::string prompt_;
};

// Set up on first use and kept for the run, with its history.
Editor& editor() {
  static Editor* const instance = new Editor;
  return *instance;
}

}  // namespace

bool line_editor_ready() { return editor().ready(); }

LineState edit_line(std::string& line, std::string_view shownLine, std::size_t limit,
                    const std::string& typedAhead) {
  return editor().read(line, shownLine, limit, typedAhead);
}

}  // namespace platform
