#include "importers/shared_strings.h"

#include <unicode/ustring.h>

namespace mrv {

void SharedStrings::AddUtf16(std::u16string_view text) {
  // Straight into the pool: a table holds hundreds of thousands of short
  // strings.
  const size_t base = pool_.size();
  pool_.resize(base + text.size() * 3);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(pool_.data() + base, static_cast<int32_t>(text.size() * 3), &length,
                     text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  pool_.resize(U_SUCCESS(status) ? base + static_cast<size_t>(length) : base);
  ends_.push_back(pool_.size());
}

}  // namespace mrv
