// Small font sources for the font tests.
#pragma once

#include <string>
#include <vector>

namespace mrv::fonttest {

// A bitmap text of rows, each row `digitsPerRow` digits of `fill`.
inline std::vector<std::string> Rows(int count, int digitsPerRow, char fill) {
  return std::vector<std::string>(count, std::string(digitsPerRow, fill));
}
inline std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows) s += r;
  return s;
}

struct BdfGlyph {
  std::string name;      // STARTCHAR value
  std::string encoding;  // ENCODING value
  std::vector<std::string> rows;
  bool endchar = true;
};

// A BDF font in the layout pcf2bdf and hex2bdf write.
inline std::string Bdf(const std::string& boundingBox, const std::vector<BdfGlyph>& glyphs,
                       const std::string& extraHeader = "") {
  std::string s = "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--16-160-75-75-c-80-iso8859-1\n";
  s += "SIZE 16 75 75\nFONTBOUNDINGBOX " + boundingBox + "\n" + extraHeader;
  s += "STARTPROPERTIES 1\nFONT_ASCENT 14\nENDPROPERTIES\nCHARS " +
       std::to_string(glyphs.size()) + "\n";
  for (const auto& g : glyphs) {
    s += "STARTCHAR " + g.name + "\nENCODING " + g.encoding + "\nSWIDTH 500 0\nDWIDTH 8 0\n";
    s += "BBX 8 16 0 -2\nBITMAP\n";
    for (const auto& r : g.rows) s += r + "\n";
    if (g.endchar) s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

}  // namespace mrv::fonttest
