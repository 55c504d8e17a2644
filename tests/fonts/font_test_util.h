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

#include <filesystem>
#include <fstream>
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

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace mrv::fonttest
