/*
 * Turns recorded box texts into lists that compare well, waits for a window inside modal loops,
 * and converts and writes small test inputs. WhenReady polls on a timer, so its action fires only
 * while some event loop runs, and its owner reads done() or failed() afterwards.
 */
#include "tests/gui/gui_test_support.h"

#include <unicode/ucnv.h>

#include <filesystem>
#include <fstream>

namespace mrv::guitest {

QStringList ShownTexts() {
  QStringList texts;
  for (const auto& m : gui::MessageBox::TakeShown()) texts << QString::fromStdString(m.text);
  return texts;
}

QStringList Texts(const std::vector<std::string>& texts) {
  QStringList list;
  for (const auto& t : texts) list << QString::fromStdString(t);
  return list;
}

WhenReady::WhenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs) {
  clock_.start();
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, this, [this, ready, action, timeoutMs] {
    if (ready()) {
      // Stopped before action(), which may run an event loop of its own, where a live timer would
      // start the action again.
      timer_.stop();
      done_ = true;
      action();
    } else if (clock_.elapsed() > timeoutMs) {
      timer_.stop();
      failed_ = true;
    }
  });
  timer_.start();
}

std::string EucJp(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out(utf8.size() * 2 + 16, '\0');
  int32_t n = ucnv_convert("EUC-JP", "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                           utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  // A failed conversion gives an empty string.
  out.resize(U_SUCCESS(status) ? n : 0);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace mrv::guitest
