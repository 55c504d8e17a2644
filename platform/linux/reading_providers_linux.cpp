// Placeholder providers until the MeCab and PinYin readers land: no readings.
#include "platform/reading_provider.h"

namespace mrv::platform {

ReadingProvider* MakeJapaneseReadingProvider() { return nullptr; }
ReadingProvider* MakeChineseReadingProvider() { return nullptr; }

}  // namespace mrv::platform
