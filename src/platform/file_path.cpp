/*
 * Turns Windows-style paths into paths that exist on a case-sensitive host, and reads whole files
 * from them. HostPath does the mapping: it normalises the separators, then walks the path one
 * component at a time, asking the disk for each and falling back to a directory search that
 * ignores letter case. NamesFile and TexturePath build on it to test which of two candidate paths
 * exists. ReadWholeFile does no mapping, so its callers pass a path that has been through
 * HostPath.
 */
#include "platform/file_path.h"

#include "gfx/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// lstat does not follow links, so a symbolic link counts as present under its exact name even when
// its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Only A to Z change, whatever the locale, so the bytes of a UTF-8 letter outside ASCII must match
// exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The entry of directory `dir` ("" is the working directory) that equals `name` ignoring ASCII
// letter case; the first in byte order when several do. Empty when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (struct dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (EqualNoCase(entry, name)) matches.push_back(entry);
  }
  ::closedir(d);
  if (matches.empty()) return {};
  // readdir gives entries in no fixed order; sorting makes the choice repeatable. Of "skin.png"
  // and "Skin.png" the second wins, since capitals sort first.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

// A leading drive ("C:") counts as a folder.
std::string LastComponent(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  if (separator != std::string::npos) return name.substr(separator + 1);
  // Asks for more than two characters so that "C:" alone is returned whole, while "C:skin.png"
  // gives "skin.png".
  const bool drive =
      name.size() > 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
  return drive ? name.substr(2) : name;
}

}  // namespace

bool NamesFile(const std::string& systemPath) {
  struct stat st;
  return ::stat(HostPath(systemPath).c_str(), &st) == 0;
}

// Prefers the name as written and drops its folders only if that finds nothing. With directory
// "models/" and name "C:\art\skin.png", it tries "models/C:\art\skin.png", then "models/skin.png".
// If neither exists the first is returned, so an error shows the path as described. The directory
// is joined as it stands and must bring its own separator.
std::string TexturePath(const std::string& directory, const std::string& name) {
  const std::string described = directory + name;
  const std::string last = LastComponent(name);
  if (last.empty() || last == name || NamesFile(described)) return described;
  const std::string fallback = directory + last;
  return NamesFile(fallback) ? fallback : described;
}

std::string HostPath(const std::string& systemPath) {
  // Separators: '\' -> '/', runs of separators collapse into one.
  std::string norm;
  norm.reserve(systemPath.size());
  for (char c : systemPath) {
    if (c == '\\') c = '/';
    if (c == '/' && !norm.empty() && norm.back() == '/') continue;
    norm.push_back(c);
  }
  if (norm.empty()) return norm;

  const bool absolute = norm.front() == '/';
  const bool trailingSlash = norm.size() > 1 && norm.back() == '/';
  std::vector<std::string> parts;
  {
    size_t start = absolute ? 1 : 0;
    // Empty pieces are skipped: for "/" alone no part is found, and the result stays "/".
    while (start <= norm.size()) {
      size_t slash = norm.find('/', start);
      if (slash == std::string::npos) slash = norm.size();
      if (slash > start) parts.push_back(norm.substr(start, slash - start));
      start = slash + 1;
    }
  }

  std::string result = absolute ? "/" : "";
  bool resolving = true;  // false once a component matched nothing: the rest is taken as written
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = result + part;
    // "." and ".." are taken as they are. For other parts the exact name wins, and the directory
    // is searched only when that is missing.
    if (resolving && part != "." && part != ".." && !Exists(candidate)) {
      std::string found = FindNoCase(result, part);
      if (found.empty()) {
        resolving = false;
      } else {
        candidate = result + found;
      }
    }
    // The name found on disk replaces the one asked for, so the next component is looked up inside
    // the real folder: "DATA/Tex" may become "data/" first and then "data/tex".
    result = candidate;
    if (i + 1 < parts.size()) result.push_back('/');
  }
  if (trailingSlash && !result.empty() && result.back() != '/') result.push_back('/');
  return result;
}

bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  // Not blocking: opening a FIFO would otherwise wait for a writer.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = hostPath + ": cannot open: " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // Checks the open descriptor and not the path, so the answer is about the very file that will be
  // read.
  if (::fstat(fd, &st) != 0) {
    error = hostPath + ": cannot read: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Opening a folder read-only succeeds on Linux, so the error is made up here from EISDIR.
  if (S_ISDIR(st.st_mode)) {
    error = hostPath + ": cannot open: " + std::strerror(EISDIR);
    ::close(fd);
    return false;
  }
  // Only regular files: a FIFO or a device gives its bytes for as long as
  // it likes.
  if (!S_ISREG(st.st_mode)) {
    error = hostPath + ": cannot open: not a regular file";
    ::close(fd);
    return false;
  }
  // 2 GiB: far beyond any asset of this program.
  constexpr uint64_t MaxFileSize = uint64_t(1) << 31;
  if (static_cast<uint64_t>(st.st_size) > MaxFileSize) {
    error = hostPath + ": file too large";
    ::close(fd);
    return false;
  }
  // The size only sets the first allocation. The loop reads until end of file, and checks the
  // limit again because the file may grow meanwhile.
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = hostPath + ": cannot read: " + std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > MaxFileSize) {
      error = hostPath + ": file too large";
      ::close(fd);
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}
