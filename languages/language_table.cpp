/*
 * Holds the language rows as a compile-time array and answers each lookup by a linear scan from
 * the top. Nothing is built or changed at run time, so the lookups share no mutable state and need
 * no set-up call. The LCIDs all differ, so a lookup by LCID has one possible answer; some ISO
 * 639-2 codes stand in several rows, and there the order decides. Each row stores one form of its
 * code, bibliographic for some ("fre") and terminology for others ("zho"), and it is matched as
 * stored.
 */
#include "languages/language_table.h"

#include "platform/ascii.h"

namespace mrv {
namespace {

// The order is part of the behaviour: lists show it, lookups take the first row.
constexpr LanguageRow kLanguages[] = {
    {1033, "en", "英語", 1252, "eng"},
    {1041, "ja", "日本語", 932, "jpn"},
    {1040, "it", "イタリア語", 1252, "ita"},
    {3082, "es", "スペイン語", 1252, "spa"},
    {1031, "de", "ドイツ語", 1252, "ger"},
    {1036, "fr", "フランス語", 1252, "fre"},
    {2070, "pt", "ポルトガル語", 1252, "por"},
    {1039, "is", "アイスランド語", 1252, "ice"},
    {2092, "az", "アゼルバイジャン語 (キリル)", 1251, "aze"},
    {1068, "az", "アゼルバイジャン語 (ラテン)", 1254, "aze"},
    {1078, "af", "アフリカーンス語", 1252, "afr"},
    {1025, "ar", "アラビア語", 1256, "ara"},
    {1052, "sq", "アルバニア語", 1250, "alb"},
    {1067, "hy", "アルメニア語", 0, "arm"},
    {9275, "se", "イナリ サーミ語 (フィンランド)", 1252, "sme"},
    {1057, "id", "インドネシア語", 1252, "ind"},
    {1106, "cy", "ウェールズ語", 1252, "cym"},
    {1058, "uk", "ウクライナ語", 1251, "ukr"},
    {2115, "uz", "ウズベク語 (キリル)", 1251, "uzb"},
    {1091, "uz", "ウズベク語 (ラテン)", 1254, "uzb"},
    {1056, "ur", "ウルドゥー語", 1256, "urd"},
    {1061, "et", "エストニア語", 1257, "est"},
    {1043, "nl", "オランダ語", 1252, "dut"},
    {1087, "kk", "カザフ語", 1251, "kaz"},
    {1027, "ca", "カタロニア語", 1252, "cat"},
    {1099, "kn", "カナラ語", 0, "kan"},
    {1110, "gl", "ガリシア語", 1252, "glg"},
    {1032, "el", "ギリシャ語", 1253, "gre"},
    {1088, "ky", "キルギス語 (キリル)", 1251, "kir"},
    {1095, "gu", "グジャラート語", 0, "guj"},
    {1079, "ka", "グルジア語", 0, "geo"},
    {1050, "hr", "クロアチア語", 1250, "hrv"},
    {1131, "qu", "ケチュア語", 1252, "que"},
    {1076, "xh", "コーサ語", 1252, "xho"},
    {1111, "kok", "コンカニ語", 0, ""},
    {1103, "sa", "サンスクリット語", 0, "san"},
    {1114, "syr", "シリア語", 0, ""},
    {1053, "sv", "スウェーデン語", 1252, "swe"},
    {1077, "zu", "ズールー語", 1252, "zul"},
    {8251, "se", "スコルト サーミ語 (フィンランド)", 1252, "sme"},
    {1051, "sk", "スロバキア語", 1250, "slo"},
    {1060, "sl", "スロベニア語", 1250, "slv"},
    {1089, "sw", "スワヒリ語", 1252, "swa"},
    {2074, "sr", "セルビア語 (ラテン)", 1250, "scc"},
    {3098, "sr", "セルビア語 (キリル)", 1251, "scc"},
    {1054, "th", "タイ語", 874, "tha"},
    {1092, "tt", "タタール語", 1251, "tat"},
    {1097, "ta", "タミール語", 0, "tam"},
    {1029, "cs", "チェコ語", 1250, "cze"},
    {1074, "tn", "ツワナ語", 1252, "tsn"},
    {1125, "div", "ディベヒ語", 0, ""},
    {1098, "te", "テルグ語", 0, "tel"},
    {1030, "da", "デンマーク語", 1252, "dan"},
    {1055, "tr", "トルコ語", 1254, "tur"},
    {2068, "nn", "ノルウェー語 (ニーノシク)", 1252, "nno"},
    {1044, "nb", "ノルウェー語 (ブークモール)", 1252, "nob"},
    {1069, "eu", "バスク語", 1252, "baq"},
    {1038, "hu", "ハンガリー語", 1250, "hun"},
    {1094, "pa", "パンジャブ語", 0, "pan"},
    {1081, "hi", "ヒンディー語", 0, "hin"},
    {1035, "fi", "フィンランド語", 1252, "fin"},
    {1080, "fo", "フェロー語", 1252, "fao"},
    {1026, "bg", "ブルガリア語", 1251, "bul"},
    {1066, "vi", "ベトナム語", 1258, "vie"},
    {1037, "he", "ヘブライ語", 1255, "heb"},
    {1059, "be", "ベラルーシ語", 1251, "bel"},
    {1065, "fa", "ペルシア語", 1256, "fas"},
    {1093, "bn", "ベンガル語", 0, "ben"},
    {1045, "pl", "ポーランド語", 1250, "pol"},
    {5146, "bs", "ボスニア語 (ラテン)", 1250, "bos"},
    {1153, "mi", "マオリ語", 0, "mao"},
    {1071, "mk", "マケドニア語 (FYROM)", 1251, "mac"},
    {1102, "mr", "マラーティー語", 0, "mar"},
    {1100, "ml", "マラヤラム語", 0, "mal"},
    {1082, "mt", "マルタ語", 0, "mlt"},
    {1086, "ms", "マレー語", 1252, "may"},
    {1104, "mn", "モンゴル語 (キリル)", 1251, "mon"},
    {1062, "lv", "ラトビア語", 1257, "lav"},
    {1063, "lt", "リトアニア語", 1257, "lit"},
    {1048, "ro", "ルーマニア語", 1250, "rum"},
    {4155, "se", "ルレ サーミ語 (ノルウェー)", 1252, "sme"},
    {1049, "ru", "ロシア語", 1251, "rus"},
    {1042, "ko", "韓国語", 949, "kor"},
    {2052, "zh", "中国語 (簡体字)", 936, "zho"},
    {1028, "zh", "中国語 (繁体字)", 950, "zho"},
    {6203, "se", "南サーミ語 (ノルウェー)", 1252, "sme"},
    {1083, "se", "北サーミ語 (ノルウェー)", 1252, "sme"},
};

}  // namespace

// The span views static storage, so it and the strings its rows point to stay valid for the whole
// run. The list in language_codes.cpp runs parallel to it by index.
std::span<const LanguageRow> GetLanguageTable() { return kLanguages; }

// FindLanguage takes an empty result as the sign of an unknown LCID, so each row needs a display
// name that is not empty.
std::string GetLocaleName(int32_t lcid) {
  for (const auto& row : kLanguages)
    if (row.lcid == lcid) return row.displayName;
  return std::string();
}

// The part in brackets belongs to the name: "中国語 (簡体字)" gives 2052, while "中国語" alone equals no
// row and gives 0.
int32_t GetLocaleByName(std::string_view displayName) {
  for (const auto& row : kLanguages)
    if (displayName == row.displayName) return row.lcid;
  return 0;
}

// A result of 0 has two meanings: 1067 gives it because its row has no ANSI code page, and an LCID
// in no row gives it too. GetLocaleName tells the two apart. 1041 gives 932.
int32_t GetLocaleCodePage(int32_t lcid) {
  for (const auto& row : kLanguages)
    if (row.lcid == lcid) return row.codePage;
  return 0;
}

// "SME" gives 9275, the first of the five rows with that code, and "scc" gives 2074, the Latin row
// rather than the Cyrillic one. "chi" gives 0 because the Chinese rows hold "zho"; FindLanguage is
// the lookup that accepts both forms.
int32_t GetLocaleByISO639(std::string_view code) {
  for (const auto& row : kLanguages)
    if (platform::EqualsIgnoringAsciiCase(row.iso639_2, code)) return row.lcid;
  return 0;
}

}  // namespace mrv
