// What the system asks of the host's file system beyond opening files.
#pragma once

#include <string>

// The file a mesh in `directory` means by the texture name `name`: directory
// followed by the name as written when that names a file; otherwise, when
// the name carries a folder (after its last '/' or '\', or a drive such as
// "C:"), directory followed by its last component alone, if that names a
// file, as exporters often keep the folders of the machine they ran on;
// otherwise directory followed by the name as written (whose opening then
// fails and is reported). Both are looked up as every path the system
// forms: backslashes as separators, any letter case.
std::string TexturePath(const std::string& directory, const std::string& name);

// True when the path, looked up as every path the system forms, names
// something on the host: a file that then fails to open is bad data, one
// that is not there is missing.
bool NamesFile(const std::string& systemPath);
