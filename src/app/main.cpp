/*
 * Settles the options first; only an accepted command line opens the window.
 */
#include "app/command_line.h"
#include "app/window.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = ReadCommandLine(argc, argv, stdout, stderr)) return *status;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
