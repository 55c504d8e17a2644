// mrvtool inspect BOOK: what an EPWING book holds.
#pragma once

#include <string>

namespace mrv::cli {

// Prints the book's subbooks (number, title, directory, external
// characters); returns the exit code.
int InspectEpwingBook(const std::string& path);

}  // namespace mrv::cli
