#include "composition.h"

#include <array>

namespace cli {
namespace {

// For each combining mark, the ASCII letters it composes with and the
// letters they make, in the same order (Unicode's canonical compositions
// whose result is in U+00C0 to U+017F or U+0218 to U+021B).
struct Mark {
    char32_t mark;
    std::string_view bases;
    std::u32string_view composed;
};

constexpr std::array<Mark, 14> marks{{
    // grave accent: ÀÈÌÒÙàèìòù
    {0x0300, "AEIOUaeiou",
     U"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9"},
    // acute accent: ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹź
    {0x0301, "AEIOUYaeiouyCcLlNnRrSsZz",
     U"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"
     U"\u0106\u0107\u0139\u013A\u0143\u0144\u0154\u0155\u015A\u015B\u0179\u017A"},
    // circumflex accent: ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷ
    {0x0302, "AEIOUaeiouCcGgHhJjSsWwYy",
     U"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB\u0108\u0109"
     U"\u011C\u011D\u0124\u0125\u0134\u0135\u015C\u015D\u0174\u0175\u0176\u0177"},
    // tilde: ÃÑÕãñõĨĩŨũ
    {0x0303, "ANOanoIiUu",
     U"\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5\u0128\u0129\u0168\u0169"},
    // macron: ĀāĒēĪīŌōŪū
    {0x0304, "AaEeIiOoUu",
     U"\u0100\u0101\u0112\u0113\u012A\u012B\u014C\u014D\u016A\u016B"},
    // breve: ĂăĔĕĞğĬĭŎŏŬŭ
    {0x0306, "AaEeGgIiOoUu",
     U"\u0102\u0103\u0114\u0115\u011E\u011F\u012C\u012D\u014E\u014F\u016C\u016D"},
    // dot above: ĊċĖėĠġİŻż
    {0x0307, "CcEeGgIZz",
     U"\u010A\u010B\u0116\u0117\u0120\u0121\u0130\u017B\u017C"},
    // diaeresis: ÄËÏÖÜäëïöüÿŸ
    {0x0308, "AEIOUaeiouyY",
     U"\u00C4\u00CB\u00CF\u00D6\u00DC\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF\u0178"},
    // ring above: ÅåŮů
    {0x030A, "AaUu",
     U"\u00C5\u00E5\u016E\u016F"},
    // double acute accent: ŐőŰű
    {0x030B, "OoUu",
     U"\u0150\u0151\u0170\u0171"},
    // caron: ČčĎďĚěĽľŇňŘřŠšŤťŽž
    {0x030C, "CcDdEeLlNnRrSsTtZz",
     U"\u010C\u010D\u010E\u010F\u011A\u011B\u013D\u013E\u0147\u0148\u0158\u0159"
     U"\u0160\u0161\u0164\u0165\u017D\u017E"},
    // comma below: ȘșȚț
    {0x0326, "SsTt",
     U"\u0218\u0219\u021A\u021B"},
    // cedilla: ÇçĢģĶķĻļŅņŖŗŞşŢţ
    {0x0327, "CcGgKkLlNnRrSsTt",
     U"\u00C7\u00E7\u0122\u0123\u0136\u0137\u013B\u013C\u0145\u0146\u0156\u0157"
     U"\u015E\u015F\u0162\u0163"},
    // ogonek: ĄąĘęĮįŲų
    {0x0328, "AaEeIiUu",
     U"\u0104\u0105\u0118\u0119\u012E\u012F\u0172\u0173"},
}};

// The combining mark (U+0300 to U+036F, CC 80 to CD AF in UTF-8) whose
// two bytes start at `at`, or 0.
char32_t combiningMarkAt(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if ((lead != 0xCC && lead != 0xCD) || next < 0x80 || next > 0xBF || (lead == 0xCD && next > 0xAF))
        return 0;
    return static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
}

// The letter that `base` and `mark` compose into, or 0.
char32_t composition(char base, char32_t mark)
{
    for (const Mark& entry : marks) {
        if (entry.mark != mark)
            continue;
        const std::size_t at = entry.bases.find(base);
        return at == std::string_view::npos ? 0 : entry.composed[at];
    }
    return 0;
}

// The UTF-8 of a letter of the table, all of which take two bytes.
void appendTwoByteCharacter(std::string& out, char32_t letter)
{
    out += static_cast<char>(0xC0 | (letter >> 6));
    out += static_cast<char>(0x80 | (letter & 0x3F));
}

}  // namespace

std::string composedLatin(std::string_view text)
{
    std::string composed;
    composed.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t letter = composition(text[at], combiningMarkAt(text, at + 1));
        if (letter == 0) {
            composed += text[at];
            continue;
        }
        appendTwoByteCharacter(composed, letter);
        at += 2;
    }
    return composed;
}

}  // namespace cli
