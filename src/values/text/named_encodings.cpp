/*
 * Holds the fixed table of encodings and hands out its rows as TextEncoding objects. A row is
 * asked for by its number from 1 or by an index from 0, and the index form goes through the row
 * form. Lookups by code skip the table and go to the shared objects. The text encoding class also
 * reads the table, for names.
 */
#include "values/text/named_encodings.h"

#include "text/encodings.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// A row's position is its identity, so a new row in the middle would renumber those after it; even
// the repeated 1280 row holds a place. Codes and names may both recur. A search by name takes the
// first match, so "TIS-620" finds code 21 before 1053.
constexpr NamedEncoding kRows[] = {
    {kEncodingUTF8, "UTF-8"},
    {kEncodingUTF16, "UTF-16"},
    {kEncodingUTF32, "UTF-32"},
    {0, "macintosh"},
    {1, "Shift_JIS"},
    {2, "Big5"},
    {3, "EUC-KR"},
    {4, "X-MAC-ARABIC"},
    {5, "X-MAC-HEBREW"},
    {6, "X-MAC-GREEK"},
    {7, "X-MAC-CYRILLIC"},
    {9, "X-MAC-DEVANAGARI"},
    {10, "X-MAC-GURMUKHI"},
    {11, "X-MAC-GUJARATI"},
    {12, "X-MAC-ORIYA"},
    {13, "X-MAC-BENGALI"},
    {14, "X-MAC-TAMIL"},
    {15, "X-MAC-TELUGU"},
    {16, "X-MAC-KANNADA"},
    {17, "X-MAC-MALAYALAM"},
    {18, "X-MAC-SINHALESE"},
    {19, "X-MAC-BURMESE"},
    {20, "X-MAC-KHMER"},
    {21, "TIS-620"},
    {22, "X-MAC-LAOTIAN"},
    {23, "X-MAC-GEORGIAN"},
    {24, "X-MAC-ARMENIAN"},
    {25, "GB2312"},
    {26, "X-MAC-TIBETAN"},
    {27, "X-MAC-MONGOLIAN"},
    {28, "X-MAC-ETHIOPIC"},
    {29, "X-MAC-CE"},
    {30, "X-MAC-VIETNAMESE"},
    {31, "X-MAC-EXTARABIC"},
    {33, "Adobe-Symbol-Encoding"},
    {34, "X-MAC-DINGBATS"},
    {35, "X-MAC-TURKISH"},
    {36, "X-MAC-CROATIAN"},
    {37, "X-MAC-ICELANDIC"},
    {38, "X-MAC-ROMANIAN"},
    {39, "MacCeltic"},
    {40, "MacGaelic"},
    {513, "ISO-8859-1"},
    {514, "ISO-8859-2"},
    {515, "ISO-8859-3"},
    {516, "ISO-8859-4"},
    {517, "ISO-8859-5"},
    {518, "ISO-8859-6-I"},
    {519, "ISO-8859-7"},
    {520, "ISO-8859-8-I"},
    {521, "ISO-8859-9"},
    {522, "ISO-8859-10"},
    {525, "ISO-8859-13"},
    {526, "ISO-8859-14"},
    {527, "ISO-8859-15"},
    {1024, "cp437"},
    {1029, "cp737"},
    {1030, "cp775"},
    {1040, "cp850"},
    {1041, "DOSGreek1"},
    {1042, "cp852"},
    {1043, "DOSCyrillic"},
    {1044, "cp857"},
    {1045, "DOSPortugese"},
    {1046, "cp861"},
    {1047, "DOS-862"},
    {1048, "DOSCanadianFrench"},
    {1049, "cp864"},
    {1050, "DOSNordic"},
    {1051, "cp866"},
    {1052, "IBM869"},
    {1053, "TIS-620"},
    {1056, "Shift_JIS"},
    {1057, "GBK"},
    {1058, "EUC-KR"},
    {1059, "Big5"},
    {1280, "windows-1252"},
    {1280, "windows-1252"},
    {1281, "windows-1250"},
    {1282, "windows-1251"},
    {1283, "windows-1253"},
    {1284, "windows-1254"},
    {1285, "windows-1255"},
    {1286, "windows-1256"},
    {1287, "windows-1257"},
    {1288, "windows-1258"},
    {1296, "Johab"},
    {kEncodingASCII, "US-ASCII"},
    {2561, "Shift_JIS"},
    {2562, "KOI8-R"},
    {2564, "ISO-8859-1"},
    {kEncodingUTF16BE, "UTF-16BE"},
    {kEncodingUTF16LE, "UTF-16LE"},
    {kEncodingUTF32BE, "UTF-32BE"},
    {kEncodingUTF32LE, "UTF-32LE"},
    {GetSystemEncoding(), "System Default"},
};

}  // namespace

std::span<const NamedEncoding> NamedEncodings() { return kRows; }

}  // namespace duzevu

using namespace duzevu;

// Leaves out the last row, "System Default", which EncodingsGetter still gives when asked for it
// by number.
int32_t EncodingsCount() { return std::ssize(kRows) - 1; }

TextEncodingObject* EncodingsGetter(int32_t row) {
  // Rows count from 1, and the upper bound is the whole table rather than EncodingsCount.
  if (row < 1 || row > std::ssize(kRows)) return nullptr;
  TextEncoding code = kRows[row - 1].code;
  // These three codes use the object that GetEncodingObjectFromCode shares, whose returned
  // reference Adopt takes over. The others get a new object at each call, so that two rows with
  // one code, such as those of 1280, can each keep their own number.
  bool isShared = code == kEncodingUTF8 || code == kEncodingUTF16 || code == kEncodingASCII;
  auto encoding = isShared ? Adopt(GetEncodingObjectFromCode(code)) : NewTextEncoding(code);
  // Lets the internet name fall back on this row's name. The number is stored from 1 because 0
  // stands for no row.
  if (encoding) encoding->encodingsRow = row;
  return encoding.Detach();
}

TextEncodingObject* EncodingsGetFromIndex(int32_t index) {
  // Index 0 is row 1. A negative index becomes a row below 1, which EncodingsGetter answers with
  // nil.
  return index < EncodingsCount() ? EncodingsGetter(index + 1) : nullptr;
}

TextEncodingObject* EncodingsGetFromCode(int32_t code) { return GetEncodingObjectFromCode(code); }
