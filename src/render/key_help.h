// Every key the program knows and what it does, one line each, for --help
// and the overlay's help block (H).
#pragma once

extern const char KeyHelpText[];
