// Which kind of dictionary source a file is, told by its content; the name
// only settles what the content leaves open (a text file's ".csv", ".tsv").
//
// Looked at, in this order: a StarDict .ifo beside the file (or the file
// being one) or a dictd .index beside it; the signatures of binary files
// (PDIC's header, the compound file of .xls, the zip packages of .xlsx and
// .ods); then text: XDXF's root element, CC-CEDICT's comment header or
// line shape, a dictd index's lines, EDICT's first line (EUC-JP), tab-
// separated or CSV lines (UTF-8 or UTF-16), PDIC's one-line and two-line
// text (Shift_JIS). A file that is none of them is described by what it
// looks like (a PNG image, a PDF document, an executable, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/other_sources.h"

namespace mrv {

struct SourceSniff {
  int mode = -1;                              // the operation that converts it, -1 for none
  OtherFormat other = OtherFormat::kUnknown;  // with kOpOtherFormat
  // With mode -1: what the file seems to be ("PNG画像"), or "" when nothing
  // is known about it.
  std::string looksLike;
  // With mode -1: the file is text whose lines fit no source's shape (the
  // name may still tell which source it is).
  bool shapelessText = false;
};

// Reads the start of the file (and, for zip packages, its directory).
// A file that cannot be read gives mode -1 and no description.
SourceSniff SniffSource(const std::string& path);

// The same over the file's bytes; path is only used to find files beside it
// and for the hints of its name.
SourceSniff SniffSourceBytes(std::string_view bytes, const std::string& path);

// The kind among StarDict, dictd, tab and CSV, or kUnknown.
OtherFormat SniffOtherFormat(const std::string& path);

// The refusal of a file that is no source: names the file and, when known,
// what it looks like.
std::string NotASourceMessage(const std::string& path, const SourceSniff& sniff);

}  // namespace mrv
