// Reads a dictionary file (.mrv) the way the viewer does: header, collation
// table, sparse index, then forward through the headword block. Every field
// is checked against the file before use; a damaged file gives a Status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/cached_input.h"
#include "platform/status.h"

namespace mrv {

struct MrvHeader {
  int32_t signature = 0;
  int32_t wordLocale = 0;
  int32_t meaningLocale = 0;
  int32_t wordCodePage = 0;
  int32_t meaningCodePage = 0;
  int32_t indexInterval = 0;
  int32_t indexEntrySize = 0;
  int32_t recordCount = 0;
  int32_t headwordBlockSize = 0;
};

struct MrvIndexEntry {
  int32_t headwordOffset;  // into the headword block
  std::u16string prefix;   // up to 10 code units, trailing zeros dropped
};

struct MrvEntry {
  std::u16string headword;
  int32_t meaningOffset = 0;  // into the meaning block
  std::u16string meaning, sample, phonetic;
};

class MrvFile {
 public:
  Status Open(const std::string& path);
  Status OpenBytes(std::string bytes);

  const MrvHeader& header() const { return header_; }
  uint16_t Weight(char16_t c) const { return weights_[c]; }
  const std::vector<MrvIndexEntry>& index() const { return index_; }
  int64_t HeadwordBlockStart() const { return headStart_; }
  int64_t MeaningBlockStart() const { return meaningStart_; }
  int64_t MeaningBlockSize() const { return input_.SizeOfFile() - meaningStart_; }

  // Headwords that start with word under the collation weights, in file
  // order, at most limit of them, with their meaning records.
  Status Lookup(const std::u16string& word, size_t limit, std::vector<MrvEntry>* out) const;

  // Every headword record in file order, with its meaning record.
  Status ReadAllEntries(std::vector<MrvEntry>* out) const;

  // The record at a 0-based offset in the headword block; on success next is
  // the offset of the following record.
  Status ReadHeadword(int64_t offset, MrvEntry* entry, int64_t* next) const;
  Status ReadMeaning(int32_t offset, MrvEntry* entry) const;

 private:
  Status Parse();
  // <0, 0, >0: text (its first n code units when prefixOnly) against key.
  int CompareWeights(const std::u16string& text, const std::u16string& key) const;

  cachedInput input_;
  MrvHeader header_;
  std::vector<uint16_t> weights_;
  std::vector<MrvIndexEntry> index_;
  int64_t headStart_ = 0;
  int64_t meaningStart_ = 0;
};

}  // namespace mrv
