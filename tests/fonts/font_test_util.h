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
  s += "STARTPROPERTIES 1\nFONT_ASCENT 14\nENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) +
       "\n";
  for (const auto& g : glyphs) {
    s += "STARTCHAR " + g.name + "\nENCODING " + g.encoding + "\nSWIDTH 500 0\nDWIDTH 8 0\n";
    s += "BBX 8 16 0 -2\nBITMAP\n";
    for (const auto& r : g.rows) s += r + "\n";
    if (g.endchar) s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

}  // namespace mrv::fonttest

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace mrv::fonttest {

// A fresh folder for one test, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("mrv-fonts-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return *this / name;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// A font file taken apart: the header counts and each record's bitmap
// bytes by code point, with the section it sits in.
struct FontRecord {
  std::string bytes;
  bool full;
};
struct ParsedFontFile {
  int half = -1, full = -1;
  std::map<int, FontRecord> records;
  bool wellFormed = false;  // the size matches the counts
};
inline ParsedFontFile ParseFontFile(const std::string& file) {
  ParsedFontFile p;
  auto u16 = [&](size_t at) {
    return static_cast<uint8_t>(file[at]) * 256 + static_cast<uint8_t>(file[at + 1]);
  };
  if (file.size() < 5 || file[0] != 8) return p;
  p.half = u16(1);
  p.full = u16(3);
  p.wellFormed = file.size() == 5u + 18u * p.half + 34u * p.full;
  if (!p.wellFormed) return p;
  size_t at = 5;
  for (int i = 0; i < p.half + p.full; ++i) {
    const bool full = i >= p.half;
    const size_t n = full ? 32 : 16;
    p.records[u16(at)] = {file.substr(at + 2, n), full};
    at += 2 + n;
  }
  return p;
}

inline std::string HexBytes(const std::string& digits) {
  std::string bytes;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace mrv::fonttest
