// Linked into every test binary of the core: before any test runs, the
// locale's variables ask for Japanese, so that mrvtool started by a test
// (through tests/support/tool_run.h or a shell line of its own) shows the
// program's own texts, the ones the tests compare with, in whatever locale
// the tests are run. A test that wants another language says so.
#include <cstdlib>

namespace {

const bool kJapanese = [] {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANGUAGE");
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  return true;
}();

}  // namespace
