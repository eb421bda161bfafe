/*
 * Finds out which shared libraries this process or a child has loaded and matches them by file
 * name. Each platform branch supplies its own LoadedHere for this process and LibrariesLoadedBy
 * for a child. Their lists may name a library more than once, which does not matter to
 * NamesLibrary, as one match is enough.
 */
#include "tests/support/LoadedLibraries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

// ---- Listing the loaded libraries: the part that differs between Linux and Windows.
#ifdef _WIN32
#include <windows.h>
// windows.h first: the tool help header needs its types.
#include <tlhelp32.h>

#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/WideText.h"
#else
#include "tests/support/TempDirectory.h"
#endif

namespace TovraneConnector::Testing {

namespace {

std::string FileNameOf(const std::string& path) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes
  // back whole.
  return path.substr(path.find_last_of("/\\") + 1);
}

#ifdef _WIN32
std::vector<std::string> LoadedHere() {
  std::vector<std::string> files;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return files;
  MODULEENTRY32W module{};
  // Module32FirstW fails unless the structure's size is set beforehand.
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more;
       more = Module32NextW(snapshot, &module)) {
    files.push_back(Narrow(module.szModule));
  }
  CloseHandle(snapshot);
  return files;
}
#else
std::vector<std::string> LoadedHere() {
  std::vector<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // Anonymous mappings and entries such as [heap] have no slash. A library mapped in several
    // segments appears once for each.
    if (line.find('/') != std::string::npos) files.push_back(FileNameOf(line));
  }
  return files;
}
#endif

}  // namespace

#ifdef _WIN32
std::vector<std::string> LibrariesLoadedBy(const std::vector<std::string>& args,
                                           RunOptions options) {
  std::vector<std::string> files;
  // A library whose path cannot be told arrives as an empty string and stays in the list as an
  // empty name.
  RunDebugged(args, options, [&](const std::string& path) { files.push_back(FileNameOf(path)); });
  return files;
}
#else
std::vector<std::string> LibrariesLoadedBy(const std::vector<std::string>& args,
                                           RunOptions options) {
  // The loader writes one "file=<name> [<namespace>];  needed by ..." line per library.
  const TempDirectory logs;
  options.environment.emplace_back("LD_DEBUG", "files");
  // The loader appends the process id to this path, hence the walk over the directory below.
  // Without it the log would go to the child's standard error.
  options.environment.emplace_back("LD_DEBUG_OUTPUT", (logs.Path() / "ld").string());
  RunConnector(args, options);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(logs.Path())) {
    std::ifstream log(entry.path());
    for (std::string line; std::getline(log, line);) {
      const size_t start = line.find("file=");
      if (start == std::string::npos) continue;
      const size_t end = line.find(' ', start);
      // The 5 is the length of "file=". For "file=libz.so.1 [0]" with start 0, end is 14 and the 9
      // characters of "libz.so.1" are taken.
      files.push_back(FileNameOf(line.substr(start + 5, end - start - 5)));
    }
  }
  return files;
}
#endif
// ---- End of the part that differs.

bool NamesLibrary(const std::vector<std::string>& files, std::string_view prefix) {
  return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
    // The size check keeps std::equal from reading past a name shorter than the prefix.
    return file.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), file.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  });
}

bool LibraryIsLoaded(std::string_view prefix) { return NamesLibrary(LoadedHere(), prefix); }

}  // namespace TovraneConnector::Testing
