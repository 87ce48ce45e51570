#pragma once

#include <string>
#include <vector>

namespace orbiline {

// The program's arguments as one command line: the program first, every argument that holds a
// blank, a control character or a byte above 127 (or is empty) between double quotes, so that
// ParseCommandLine gives each back whole.
std::string formCommandLine(int argc, const char* const* argv);

// Splits a command line after the program name. Tokens NAME=VALUE are applied to the process's
// environment at once and not counted; the others are counted and the first `maximum` of them
// stored in `arguments`, in order. A token in double quotes runs to the next double quote, or to
// the end of the line when there is none. Returns the number of plain arguments.
int ParseCommandLine(const std::string& commandLine, int maximum, std::vector<std::string>& arguments);

}  // namespace orbiline
