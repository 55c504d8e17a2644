// EPWING books for the tests, built with FreePWING from a source text by
// scripts/fixtures/make_epwing_book.py (see that script for the format).
#pragma once

#include <string>
#include <vector>

namespace mrvtest {

// Builds the book of `source` (a path) into `folder`; "" on success, else
// what the builder said.
std::string BuildEpwingBook(const std::string& source, const std::string& folder);

// The book of tests/fixtures/epwing/sample_book.txt, built once per test
// binary into a folder that lives as long as the binary runs; its path, or
// "" when it could not be built (the reason in *error).
const std::string& SampleEpwingBook(std::string* error = nullptr);

// The external characters of sample_book.txt's first subbook, as its
// "@half"/"@full" lines give them: name and hex bitmap, in their order.
struct SampleGlyph {
  bool wide;
  std::string name;
  std::string bitmap;
};
std::vector<SampleGlyph> SampleEpwingGlyphs();

}  // namespace mrvtest
