// Replacing a file whole: what a reader of the file sees is the old file or
// the new one, never a part of either.
#pragma once

#include <cstddef>
#include <string>

// Writes size bytes to hostPath through a temporary file of a name no other
// save uses (mkstemp's, "<name>.XXXXXX" in the same folder), flushed to the
// kernel and renamed over hostPath: readers and other programs saving the
// same name never see an empty or partial file, and a temporary file left by
// a killed program never stands in the next save's way. The new file gets
// the permissions a newly created one would (0666 less the umask). On
// failure the previous file is kept, the temporary file is removed, and
// error holds "<hostPath>: <reason>": "cannot create a temporary file beside
// it: <strerror>", "cannot write its temporary file: <strerror>" or "cannot
// replace it: <strerror>".
bool ReplaceFileWhole(const std::string& hostPath, const void* data, size_t size,
                      std::string& error);
