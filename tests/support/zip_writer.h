// Zip packages made in a test, part by part, for the workbook readers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mrvtest {

using ZipParts = std::vector<std::pair<std::string, std::string>>;  // name, contents

// The archive's bytes, parts deflated in the order given; the test fails if
// libzip cannot write them.
std::string ZipBytes(const ZipParts& parts);

}  // namespace mrvtest
