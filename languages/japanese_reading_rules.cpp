// The table of the word rules. Each row was added for the words its example
// stands for; the comments say why the context tells the readings apart.
#include "languages/japanese_reading_rules.h"

namespace mrv::japanese {
namespace {

using C = RuleContext;
constexpr std::optional<std::u16string_view> kAny = std::nullopt;
constexpr std::u16string_view kNone = u"";

constexpr ReadingRule kRules[] = {
    // A small ヶ or ヵ the dictionary does not read is the particle が
    // between words (関ヶ原 せきがはら), か after a number the counters do
    // not know it with.
    {u"ヶ", kNone, C::kAfterNumber, u"か", {u"三ヶ郡", u"さんかぐん"}},
    {u"ヶ", kNone, C::kAnywhere, u"が", {u"嵐ヶ丘", u"あらしがおか"}},
    {u"ヵ", kNone, C::kAfterNumber, u"か", {u"三ヵ郡", u"さんかぐん"}},
    {u"ヵ", kNone, C::kAnywhere, u"が", {u"霞ヵ関", u"かすみがせき"}},

    // 大 and 小 before a native word are おお and こ (大食い, 小じゃれた,
    // 大山猫).
    {u"大", u"ダイ", C::kBeforeLongNativeWord, u"おお", {u"大山猫", u"おおやまねこ"}},
    {u"小", u"ショウ", C::kBeforeLongNativeWord, u"こ", {u"小じゃれた", u"こじゃれた"}},

    // Prefixes read in on before Sino-Japanese words and in kun before
    // native ones and loanwords (女教師 じょきょうし but 女言葉 おんなことば).
    // 中 and 後 are read either way (中かっこ ちゅう, 中とろ なか).
    {u"女", u"ジョ", C::kPrefixBeforeNativeWord, u"おんな", {u"女言葉", u"おんなことば"}},
    {u"前", u"ゼン", C::kPrefixBeforeNativeWord, u"まえ", {u"前かご", u"まえかご"}},
    {u"内", u"ナイ", C::kPrefixBeforeNativeWord, u"うち", {u"内ポケット", u"うちぽけっと"}},
    {u"真", u"シン", C::kPrefixBeforeNativeWord, u"ま", {u"真海豚", u"まいるか"}},
    {u"悪", u"アク", C::kPrefixBeforeNativeWord, u"わる", {u"悪ガキ", u"わるがき"}},

    // 訳 as a word of its own before a particle or a verb written in kana is
    // the reason, わけ (訳がない, 訳の分からない); a translation is mostly
    // part of a compound (英訳, 訳者).
    {u"訳", u"ヤク", C::kAloneBeforeKana, u"わけ", {u"訳あり", u"わけあり"}},
    // 金 as a word of its own before a case particle is money (金を使う, 金に
    // 目がくらむ); before の it is as often gold (金の卵).
    {u"金", u"キン", C::kAloneBeforeCaseParticle, u"かね", {u"金がない", u"かねがない"}},
    // 後 as a word of its own before a particle is あと (後にする, 後から),
    // never the prefix ご.
    {u"後", u"ゴ", C::kAloneBeforeParticle, u"あと", {u"後がない", u"あとがない"}},

    // 言 before a native word begins a verb of saying without its
    // okurigana (言違い いいちがい, 言回す), or with them after it (言 +
    // いっこ いいっこ).
    {u"言", u"ゲン", C::kBeforeNativeWordInI, u"い", {u"言いっこなし", u"いいっこなし"}},
    {u"言", u"ゲン", C::kBeforeNativeWord, u"いい", {u"言違い", u"いいちがい"}},
    // 御 before a native word or katakana is お (御ひたし, 御ニュー); before
    // other kanji the dictionary's ご or お stands.
    {u"御", u"ゴ", C::kBeforeNativeOrKatakana, u"お", {u"御握り", u"おにぎり"}},

    // 何 is なん before t, d and n sounds, before a number (何十, 何億) and
    // before a Sino-Japanese word of two kanji or more it asks the number of
    // (何時間, 何回転; 何者 なにもの and 何事 are native).
    {u"何", u"ナニ", C::kBeforeTDN, u"なん", {u"何て", u"なんて"}},
    {u"何", u"ナニ", C::kBeforeNumeral, u"なん", {u"何十", u"なんじゅう"}},
    {u"何", u"ナニ", C::kBeforeCountedWord, u"なん", {u"何種類", u"なんしゅるい"}},

    // 人 after a verbal noun or a native verb's noun form is who does it
    // (取扱人, 遊び人).
    {u"人", u"ジン", C::kAfterVerbalNoun, u"にん", {u"管理人", u"かんりにん"}},
    {u"人", u"ジン", C::kAfterVerbNounForm, u"にん", {u"引き取り人", u"ひきとりにん"}},
    // 気 after っ is け (しゃれっ気), after an adjective's stem in し the
    // suffix げ (惜し気).
    {u"気", u"キ", C::kAfterSmallTsu, u"け", {u"男っ気", u"おとこっけ"}},
    {u"気", u"キ", C::kAfterAdjectiveStem, u"げ", {u"悲し気", u"かなしげ"}},
    // 上 after の is the noun うえ (承知の上で), not the suffix じょう of
    // 教育上; 方 after の a person, かた (ご用の方), not the direction ほう of
    // した方がいい.
    {u"上", u"ジョウ", C::kAfterNo, u"うえ", {u"その上", u"そのうえ"}},
    {u"方", u"ホウ", C::kAfterNo, u"かた", {u"あの方", u"あのかた"}},
    // 相 after a single kanji is mostly a phase or an aspect (気相); the
    // dictionary has most ministers whole (外相, 蔵相).
    {u"相", u"ショウ", C::kAfterSingleKanji, u"そう", {u"液相", u"えきそう"}},
    // 物 and 者 after a word that ends in kana are もの (セット物, 剛の者);
    // after kanji the dictionary's ぶつ and しゃ mostly stand (印刷物,
    // 研究者; after words that take な as often as not: 正直者 but 異常者).
    {u"物", u"ブツ", C::kAfterKana, u"もの", {u"据え物", u"すえもの"}},
    {u"者", u"シャ", C::kAfterKana, u"もの", {u"嫌われ者", u"きらわれもの"}},

    // Kanji read in on after Sino-Japanese words and loanwords and in kun
    // after native words (暗紅色 あんこうしょく, アクリル板 あくりるばん),
    // voiced where they begin with k, s, t or h, as the end of a native
    // compound mostly is (ちり紙 ちりがみ). 色 is in kun after loanwords too
    // (オレンジ色 おれんじいろ).
    {u"色", u"ショク", C::kAfterNativeOrLoanword, u"いろ", {u"あずき色", u"あずきいろ"}},
    {u"虫", u"チュウ", C::kAfterNativeWord, u"むし", {u"いも虫", u"いもむし"}},
    {u"魚", u"ギョ", C::kAfterNativeWord, u"うお", {u"懸け魚", u"かけうお"}},
    {u"石", u"セキ", C::kAfterNativeWord, u"いし", {u"漬物石", u"つけものいし"}},
    {u"板", u"バン", C::kAfterNativeWord, u"いた", {u"上げ板", u"あげいた"}},
    {u"馬", u"バ", C::kAfterNativeWord, u"うま", {u"暴れ馬", u"あばれうま"}},
    {u"場", u"ジョウ", C::kAfterNativeWord, u"ば", {u"えさ場", u"えさば"}},
    {u"手", u"シュ", C::kAfterNativeWord, u"て", {u"作り手", u"つくりて"}},
    {u"紙", u"シ", C::kAfterNativeWord, u"がみ", {u"包み紙", u"つつみがみ"}},
    {u"船", u"セン", C::kAfterNativeWord, u"ぶね", {u"乗合船", u"のりあいぶね"}},
    {u"酒", u"シュ", C::kAfterNativeWord, u"ざけ", {u"利き酒", u"ききざけ"}},
    {u"事", u"ジ", C::kAfterNativeWord, u"ごと", {u"泣き事", u"なきごと"}},
    {u"心", u"シン", C::kAfterNativeWord, u"ごころ", {u"乙女心", u"おとめごころ"}},
    {u"歌", u"カ", C::kAfterNativeWord, u"うた", {u"子守歌", u"こもりうた"}},
    {u"札", u"サツ", C::kAfterNativeWord, u"ふだ", {u"付け札", u"つけふだ"}},
    {u"菜", u"サイ", C::kAfterNativeWord, u"な", {u"みず菜", u"みずな"}},
    {u"薬", u"ヤク", C::kAfterNativeWord, u"ぐすり", {u"飲み薬", u"のみぐすり"}},
    {u"時", u"ジ", C::kAfterNativeWord, u"どき", {u"昼飯時", u"ひるめしどき"}},
    {u"年", u"ネン", C::kAfterNativeWord, u"どし", {u"生まれ年", u"うまれどし"}},
    {u"水", u"スイ", C::kAfterNativeWord, u"みず", {u"差し水", u"さしみず"}},
    {u"下", u"カ", C::kAfterNativeWord, u"した", {u"ひざ下", u"ひざした"}},
    {u"道", u"ドウ", C::kAfterNativeWord, u"みち", {u"峠道", u"とうげみち"}},

    // 目 after a loanword is the order of a taxonomy (イヌ亜目 いぬあもく).
    {u"目", u"メ", C::kAfterTaxonName, u"もく", {u"ウサギ目", u"うさぎもく"}},
    // 子 after a verbal noun is what does it (記述子), after another
    // Sino-Japanese word but a name mostly a thing too (核子 かくし).
    {u"子", u"コ", C::kAfterVerbalNoun, u"し", {u"演算子", u"えんざんし"}},
    {u"子", u"コ", C::kAfterOnReadKanji, u"し", {u"配偶子", u"はいぐうし"}},
    // 焼 after a word is a dish or a ware (今川焼), 行 after kana a row of
    // the syllabary or a line (コマンド行), 項 a term, never うなじ.
    {u"焼", u"ショウ", C::kAfterAWord, u"やき", {u"たこ焼", u"たこやき"}},
    {u"行", u"イキ", C::kAfterKanaWord, u"ぎょう", {u"カ行", u"かぎょう"}},
    {u"項", u"ウナジ", C::kAfterAWord, u"こう", {u"共通項", u"きょうつうこう"}},
    // The names of mushrooms end in たけ, never voiced (えのき茸, 天狗茸);
    // 立て after a verb is "freshly done" (出来立て), unvoiced too.
    {u"茸", u"ダケ", C::kAfterAWord, u"たけ", {u"舞茸", u"まいたけ"}},
    {u"立て", u"ダテ", C::kAfterHiraganaEnding, u"たて", {u"搾り立て", u"しぼりたて"}},
    // The groups of chemistry follow their names in katakana too.
    {u"基", u"モト", C::kAfterKatakana, u"き", {u"アミノ基", u"あみのき"}},

    // Kanji read in kun after native words and in on after Sino-Japanese
    // ones (川筋 かわすじ but 随意筋 ずいいきん); after names they stay
    // (義太夫節 ぎだゆうぶし).
    {u"筋", u"スジ", C::kAfterSinoWord, u"きん", {u"三角筋", u"さんかくきん"}},
    {u"塩", u"シオ", C::kAfterSinoWord, u"えん", {u"硫酸塩", u"りゅうさんえん"}},
    {u"節", u"ブシ", C::kAfterSinoWord, u"せつ", {u"中秋節", u"ちゅうしゅうせつ"}},
    {u"眼", u"メ", C::kAfterSinoWord, u"がん", {u"審美眼", u"しんびがん"}},
    {u"毛", u"ゲ", C::kAfterSinoWord, u"もう", {u"冠毛", u"かんもう"}},
    {u"血", u"チ", C::kAfterSinoWord, u"けつ", {u"静脈血", u"じょうみゃくけつ"}},
    {u"根", u"ネ", C::kAfterSinoWord, u"こん", {u"不定根", u"ふていこん"}},
    {u"輪", u"ワ", C::kAfterSinoWord, u"りん", {u"動脈輪", u"どうみゃくりん"}},
    {u"詞", u"コトバ", C::kAfterSinoWord, u"し", {u"感嘆詞", u"かんたんし"}},
    {u"華", u"ハナ", C::kAfterSinoWord, u"か", {u"亜鉛華", u"あえんか"}},
    {u"葉", u"バ", C::kAfterSinoWord, u"よう", {u"托葉", u"たくよう"}},
    {u"星", u"ボシ", C::kAfterSinoWord, u"せい", {u"三等星", u"さんとうせい"}},
    {u"基", u"モト", C::kAfterSinoWord, u"き", {u"官能基", u"かんのうき"}},
    // 町 after a place's name read in on is mostly ちょう (阿寒町, 祇園町,
    // 三番町), after one read in kun as often まち as ちょう; 村 is mostly むら
    // after either.
    {u"町", u"マチ", C::kAfterOnReadName, u"ちょう", {u"阿寒町", u"あかんちょう"}},
    // 形 after a Sino-Japanese word is けい (楕円形).
    {u"形", u"ガタ", C::kAfterSinoWordOrName, u"けい", {u"活用形", u"かつようけい"}},

    // 等 after a pronoun is the plural ら; 辺 and 外 after a demonstrative
    // are the nouns へん and ほか, whatever the dictionary made of them
    // (あたり, そと).
    {u"等", kAny, C::kAfterPronoun, u"ら", {u"これ等", u"これら"}},
    {u"辺", kAny, C::kAfterDemonstrative, u"へん", {u"ここら辺", u"ここらへん"}},
    {u"外", kAny, C::kAfterDemonstrative, u"ほか", {u"その外", u"そのほか"}},

    // Before a native word, written with okurigana or in kana (一休み,
    // 一きわ), or a noun of kanji read in kun (一筋), 一 is ひと; counters
    // so read stay (一割 いちわり).
    {u"一", kAny, C::kNumberBeforeNativeWord, u"ひと", {u"一冬", u"ひとふゆ"}},
    {u"１", kAny, C::kNumberBeforeNativeWord, u"ひと", {u"１切れ", u"ひときれ"}},
    {u"1", kAny, C::kNumberBeforeNativeWord, u"ひと", {u"1切れ", u"ひときれ"}},

    // The dictionary reads 日本 にっぽん (日本一 にっぽんいち); にほん is the
    // everyday reading. Names are read either way (日本銀行), and keeping
    // にっぽん for those the dictionary has whole lost as many as it won.
    {u"日本", u"ニッポン", C::kWordStart, u"にほん", {u"日本一", u"にほんいち"}},

    // 〆, the sign of 締め, is read so; kanjidic2 has no entry for it.
    {u"〆", kAny, C::kLeftUnread, u"しめ", {u"〆切り", u"しめきり"}},
};

// Every row reads a text of its own; a row for the start of a word says
// which part of the reading it replaces; numbers and unread characters come
// without a dictionary's reading to compare.
constexpr bool RowsAreWellFormed() {
  for (const ReadingRule& r : kRules) {
    const bool named = r.given.has_value();
    if (r.surface.empty() || r.reading.empty()) return false;
    if (r.context == C::kWordStart && !named) return false;
    if ((r.context == C::kNumberBeforeNativeWord || r.context == C::kLeftUnread) && named)
      return false;
  }
  return true;
}
static_assert(RowsAreWellFormed());

}  // namespace

std::span<const ReadingRule> ReadingRules() { return kRules; }

}  // namespace mrv::japanese
