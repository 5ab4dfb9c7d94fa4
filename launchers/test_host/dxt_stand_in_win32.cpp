// Stand-in for the console host DXT.EXE in the Windows tests: writes DXT.RUN beside itself with
// how it was started (current directory, command line), the screen width it sees, and the size
// of the DXT.DXT it finds there, opened with no sharing as a real host might.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

std::string own_directory() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of('\\'));
}

std::string current_directory() {
  std::string dir(GetCurrentDirectoryA(0, nullptr), '\0');
  dir.resize(GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data()));
  return dir;
}

std::string config_size(const std::string& name) {
  const HANDLE file =
      CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return std::to_string(size);
}

}  // namespace

int main() {
  const std::string dir = own_directory();
  const std::string record = "cwd=" + current_directory() + "\ncmdline=" + GetCommandLineA() +
                             "\nwidth=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) +
                             "\nconfig=" + config_size(dir + "\\DXT.DXT") + "\n";
  const std::string part = dir + "\\DXT.RUN.part";
  const HANDLE file =
      CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  // Renamed when complete, so a test that polls for DXT.RUN never reads half of it.
  return MoveFileExA(part.c_str(), (dir + "\\DXT.RUN").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
