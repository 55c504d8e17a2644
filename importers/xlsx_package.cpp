#include "importers/xlsx_package.h"

#include <map>

#include "importers/xlsx_text.h"
#include "importers/zip_xml.h"
#include "platform/translation.h"

namespace mrv {
namespace {

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name stands for the package
// itself and gives "_rels/.rels".
std::string RelationshipsPartOf(const std::string& part) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

struct Relationship {
  std::string type;
  std::string target;  // resolved part name
};

class RelationshipsHandler : public XmlHandler {
 public:
  RelationshipsHandler(std::string source, std::map<std::string, Relationship>* out)
      : source_(std::move(source)), out_(out) {}
  void StartElement(std::string_view name, const char** attributes) override {
    if (XmlLocalName(name) != "Relationship") return;
    const char* id = XmlAttribute(attributes, "Id");
    const char* type = XmlAttribute(attributes, "Type");
    const char* target = XmlAttribute(attributes, "Target");
    const char* mode = XmlAttribute(attributes, "TargetMode");
    // An external target is no part of the archive, so it is left out like an incomplete entry; a
    // sheet that refers to such an id is later reported as having no relationship. A repeated Id
    // keeps its last entry.
    if (!id || !type || !target || (mode && std::string_view(mode) == "External")) return;
    (*out_)[id] = {type, ResolvePartTarget(source_, target)};
  }
  void EndElement(std::string_view) override {}

 private:
  std::string source_;
  std::map<std::string, Relationship>* out_;
};

// The relationships of `part`; none when it has no relationships part.
Status ReadRelationships(const ZipArchive& zip, const std::string& part,
                         std::map<std::string, Relationship>* out) {
  out->clear();
  std::string rels = RelationshipsPartOf(part);
  if (!zip.Has(rels)) return Status::Ok();
  RelationshipsHandler handler(part, out);
  return ParseZipXml(zip, rels, Format(Tr("部品「{1}」"), rels), &handler, false);
}

bool IsTrue(const char* value) {
  return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

class WorkbookHandler : public XmlHandler {
 public:
  explicit WorkbookHandler(XlsxPackage* out) : out_(out) {}
  void StartElement(std::string_view name, const char** attributes) override {
    std::string_view local = XmlLocalName(name);
    if (depth_++ == 0) {
      if (local != "workbook")
        stream->Fail(Tr("ブックの部品ではありません（文書要素が workbook ではありません）"));
      return;
    }
    if (local == "workbookPr") {
      out_->date1904 = IsTrue(XmlAttribute(attributes, "date1904"));
    } else if (local == "sheet") {
      const char* sheetName = XmlAttribute(attributes, "name");
      const char* id = XmlAttributeByLocalName(attributes, "id");
      if (!sheetName || !id) {
        stream->Fail(Tr("シートの名前か参照（r:id）がありません"));
        return;
      }
      sheets.push_back({DecodeXstring(sheetName), id});
    }
  }
  void EndElement(std::string_view) override { --depth_; }

  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id

 private:
  XlsxPackage* out_;
  int depth_ = 0;
};

}  // namespace

// With source "xl/workbook.xml", target "../custom/./a.xml" becomes the path
// "xl/../custom/./a.xml": "xl" is pushed, ".." pops it, "." is dropped, and "custom/a.xml"
// remains.
std::string ResolvePartTarget(const std::string& sourcePart, const std::string& target) {
  std::string path;
  if (!target.empty() && target[0] == '/') {
    path = target.substr(1);
  } else {
    size_t slash = sourcePart.rfind('/');
    path = (slash == std::string::npos ? "" : sourcePart.substr(0, slash + 1)) + target;
  }
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (segments.empty()) return "";
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& s : segments) resolved += (resolved.empty() ? "" : "/") + s;
  return resolved;
}

std::string XlsxWorkbookPart(const ZipArchive& zip) {
  std::map<std::string, Relationship> rels;
  // Unreadable root relationships are not reported here: the usual name is tried instead. Types
  // are compared by their ending because the transitional and strict forms of the format use
  // different URIs before it.
  if (ReadRelationships(zip, "", &rels)) {
    for (const auto& [id, rel] : rels)
      if (rel.type.ends_with("/officeDocument") && zip.Has(rel.target)) return rel.target;
  }
  return zip.Has("xl/workbook.xml") ? "xl/workbook.xml" : "";
}

Status ReadXlsxPackage(const ZipArchive& zip, std::string workbookPart, XlsxPackage* out) {
  *out = XlsxPackage();
  out->workbookPart = std::move(workbookPart);
  if (out->workbookPart.empty())
    return Status::Error(StatusCode::kCorrupt, Tr("ブックの部品（xl/workbook.xml）がありません"));
  if (out->workbookPart.ends_with(".bin"))
    return Status::Error(StatusCode::kUnsupported,
                         Tr("Excel バイナリブック（.xlsb）には対応していません"));
  WorkbookHandler workbook(out);
  Status status = ParseZipXml(zip, out->workbookPart, Format(Tr("部品「{1}」"), out->workbookPart),
                              &workbook, false);
  if (!status) return status;
  std::map<std::string, Relationship> rels;
  status = ReadRelationships(zip, out->workbookPart, &rels);
  if (!status) return status;
  for (const auto& [id, rel] : rels) {
    if (rel.type.ends_with("/sharedStrings") && zip.Has(rel.target))
      out->sharedStringsPart = rel.target;
    else if (rel.type.ends_with("/styles") && zip.Has(rel.target))
      out->stylesPart = rel.target;
  }
  for (const auto& [name, id] : workbook.sheets) {
    auto rel = rels.find(id);
    if (rel == rels.end())
      return Status::Error(StatusCode::kCorrupt,
                           Format(Tr("シート「{1}」の参照 {2} が部品「{3}」にありません"), name, id,
                                  RelationshipsPartOf(out->workbookPart)));
    // Chart sheets, dialog sheets and macro sheets hold no cells to import.
    if (!rel->second.type.ends_with("/worksheet")) continue;
    if (!zip.Has(rel->second.target))
      return Status::Error(
          StatusCode::kCorrupt,
          Format(Tr("シート「{1}」の部品「{2}」がありません"), name, rel->second.target));
    out->sheets.push_back({name, rel->second.target});
  }
  return Status::Ok();
}

}  // namespace mrv
