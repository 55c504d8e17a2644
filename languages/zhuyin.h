// Zhuyin (bopomofo) syllables in the numbered PinYin that dictionary
// readings use.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// One Zhuyin syllable: an initial, a medial and a final, each optional
// ("ㄓㄨㄥ", "ㄩㄝ", "ㄓ"), then at most one tone mark (ˊ ˇ ˋ ˙; none or ˉ
// for the first tone), in numbered PinYin ("zhong1", "yue4", "zhi1", "lu:4",
// "zi5"); "" for text of another form and for combinations Mandarin does
// not make (ㄐㄚ, ㄓㄧ, ㄅ alone).
std::string NumberedPinyinFromZhuyin(std::u32string_view zhuyin);

}  // namespace mrv
