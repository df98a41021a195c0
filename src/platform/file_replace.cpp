/*
 * Saves a file by writing a temporary one in the same folder and renaming it over the target. The
 * same folder matters because rename cannot cross file systems and replaces the target in one
 * step. Failures after the temporary file is made remove it before Refuse builds the error text.
 */
#include "platform/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// umask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// write may take fewer bytes than offered, so the rest is offered again until none is left.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool Refuse(const std::string& path, const char* reason, int number, std::string& error) {
  error = path + ": " + reason + ": " + std::strerror(number);
  return false;
}

}  // namespace

bool ReplaceFileWhole(const std::string& hostPath, const void* data, size_t size,
                      std::string& error) {
  std::string name = hostPath + ".XXXXXX";
  std::vector<char> temporary(name.begin(), name.end());
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Refuse(hostPath, "cannot create a temporary file beside it", errno, error);
  // mkstemp creates the file as 0600, hence the fchmod.
  const bool written =
      ::fchmod(fd, NewFileMode()) == 0 && WriteAll(fd, static_cast<const char*>(data), size);
  // Saved because close may overwrite errno; close's own error is reported only when the writing
  // succeeded.
  const int writeErrno = errno;
  if (::close(fd) != 0 || !written) {
    const int number = written ? errno : writeErrno;
    ::unlink(temporary.data());
    return Refuse(hostPath, "cannot write its temporary file", number, error);
  }
  if (std::rename(temporary.data(), hostPath.c_str()) != 0) {
    const int number = errno;
    ::unlink(temporary.data());
    return Refuse(hostPath, "cannot replace it", number, error);
  }
  return true;
}
