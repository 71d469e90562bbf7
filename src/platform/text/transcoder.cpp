#include "platform/text/transcoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <map>

#include "base/byte_order.h"
#include "base/immortal.h"
#include "platform/text/byte_tables.h"
#include "platform/text/icu.h"

namespace duzevu {
namespace {

constexpr TextEncoding kEncodingUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1), kEncodingHZ = 2565;

struct Charset {
  TextEncoding encoding;
  const char* icuName;
  const char* iconvName;
};

constexpr Charset kCharsets[] = {
    {kEncodingUTF8, "UTF-8", "UTF-8"},
    {kEncodingUTF16BE, "UTF-16BE", "UTF-16BE"},
    {kEncodingUTF16LE, "UTF-16LE", "UTF-16LE"},
    {kEncodingUTF32BE, "UTF-32BE", "UTF-32BE"},
    {kEncodingUTF32LE, "UTF-32LE", "UTF-32LE"},
    {kEncodingUTF7, "UTF-7", nullptr},
    {kEncodingASCII, "US-ASCII", "US-ASCII"},
    {kEncodingMacRoman, "macintosh", "MAC"},
    {6, "x-mac-greek", nullptr},
    {7, "x-mac-cyrillic", "MACCYRILLIC"},
    {21, "TIS-620", nullptr},
    {29, "x-mac-centraleurroman", "MAC-CENTRALEUROPE"},
    {35, "x-mac-turkish", nullptr},
    {513, "ISO-8859-1", "ISO_8859-1"},
    {514, "ISO-8859-2", "ISO_8859-2"},
    {515, "ISO-8859-3", "ISO_8859-3"},
    {516, "ISO-8859-4", "ISO_8859-4"},
    {517, "ISO-8859-5", "ISO_8859-5"},
    {518, "ISO-8859-6", "ISO_8859-6"},
    {519, "ISO-8859-7", "ISO_8859-7"},
    {520, "ISO-8859-8", "ISO_8859-8"},
    {521, "ISO-8859-9", "ISO_8859-9"},
    {522, "ISO-8859-10", nullptr},
    {523, "ISO-8859-11", nullptr},
    {525, "ISO-8859-13", nullptr},
    {526, "ISO-8859-14", nullptr},
    {527, "ISO-8859-15", "ISO_8859-15:1998"},
    {528, nullptr, "ISO-8859-16"},
    {1024, "cp437", "CP437"},
    {1029, "cp737", "CP737"},
    {1030, "cp775", "CP775"},
    {1040, "cp850", "CP850"},
    {1041, "cp851", "CP851"},
    {1042, "cp852", "CP852"},
    {1043, "cp855", "CP855"},
    {1044, "cp857", "CP857"},
    {1045, "cp860", "CP860"},
    {1046, "cp861", "CP861"},
    {1047, "cp862", "CP862"},
    {1048, "cp863", "CP863"},
    {1049, "cp864", "CP864"},
    {1050, "cp865", "CP865"},
    {1051, "cp866", "CP866"},
    {1052, "cp869", "CP869"},
    {1053, "windows-874", "CP874"},
    {1057, "GBK", "CP936"},
    {1058, "windows-949", "CP949"},
    {1059, "windows-950", "CP950"},
    {1280, "windows-1252", "CP1252"},
    {1281, "windows-1250", "CP1250"},
    {1282, "windows-1251", "CP1251"},
    {1283, "windows-1253", "CP1253"},
    {1284, "windows-1254", "CP1254"},
    {1285, "windows-1255", "CP1255"},
    {1286, "windows-1256", "CP1256"},
    {1287, "windows-1257", "CP1257"},
    {1288, "windows-1258", "CP1258"},
    {1296, nullptr, "CP1361"},
    {1576, nullptr, "SHIFT_JISX0213"},
    {1586, "GB18030", nullptr},
    {2080, "ISO-2022-JP", "ISO-2022-JP"},
    {2081, "ISO-2022-JP-2", nullptr},
    {2082, "ISO-2022-JP-1", nullptr},
    {2083, nullptr, "ISO-2022-JP-3"},
    {2096, "ISO-2022-CN", nullptr},
    {2097, "ISO-2022-CN-EXT", nullptr},
    {2112, nullptr, "ISO-2022-KR"},
    {2336, "EUC-JP", "EUCJP"},
    {2352, "GB2312", nullptr},
    {2368, "EUC-KR", nullptr},
    {2561, "windows-31j", "CP932"},
    {2562, "KOI8-R", "KOI8-R"},
    {2563, "Big5", nullptr},
    {2565, "HZ", nullptr},
    {2566, nullptr, "BIG5-HKSCS"},
    {2567, nullptr, "VISCII"},
    {2568, "KOI8-U", nullptr},
    {3074, "cp037", "CP037"},
    // Further numbers for the tables above, which a look-up by name should not find first.
    {kEncodingUTF16, "UTF-16LE", "UTF-16LE"},  // the names without a byte order would add a mark
    {kEncodingUTF32, "UTF-32LE", "UTF-32LE"},
    {1, "windows-31j", nullptr},
    {2, "Big5", nullptr},
    {3, "EUC-KR", nullptr},
    {25, "GB2312", nullptr},
    {1056, "windows-31j", "CP932"},
    {1601, nullptr, "CP1361"},
    {1585, "GBK", "CP936"},
    {2564, "ISO-8859-1", nullptr},
    {3073, "cp037", "CP037"},
};

// ICU knows the names of some encodings that it leaves to iconv.
const char* NameForICU(const Charset& charset) { return charset.icuName ? charset.icuName : charset.iconvName; }

Charset FindCharset(TextEncoding encoding) {
  auto charset = std::ranges::find(kCharsets, PlainEncoding(encoding), &Charset::encoding);
  return charset == std::end(kCharsets) ? Charset{} : *charset;
}

// Reads UTF-7 into UTF-16 as other readers do: a "?" stands for a "+" and the character after it where that cannot
// open a run, for a run that stops inside a character or leaves bits that are not zero (with the character that ends
// it), for half a surrogate pair and for any byte above 0x7F.
void DecodeUTF7(std::string_view bytes, std::u16string& units, bool& lossy) {
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  auto malformed = [&] {
    lossy = true;
    units += u'?';
  };
  bool shifted = false;
  uint32_t bits = 0, count = 0;  // what the run has read beyond its last whole unit
  char16_t high = 0;             // the first half of a pair, while the second has not come
  units.clear();
  for (size_t at = 0; at < bytes.size();) {
    char c = bytes[at];
    if (shifted) {
      if (int value = sextet(c); value >= 0) {
        bits = bits << 6 | value;
        count += 6;
        ++at;
        if (count < 16) continue;
        count -= 16;
        auto unit = static_cast<char16_t>(bits >> count);
        bits &= (1u << count) - 1;
        if (high && unit >= 0xDC00 && unit <= 0xDFFF) {
          units += {high, unit};
          high = 0;
          continue;
        }
        if (high) malformed();
        high = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          high = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          malformed();
        } else {
          units += unit;
        }
        continue;
      }
      shifted = false;
      if (count >= 6 || bits != 0) {
        ++at;
        high = 0;
        malformed();
        continue;
      }
      if (high && static_cast<unsigned char>(c) < 0x80) malformed();
      high = 0;
      if (c == '-') ++at;
    } else if (c == '+') {
      ++at;
      if (at < bytes.size() && bytes[at] == '-') {
        ++at;
        units += u'+';
      } else if (at < bytes.size() && sextet(bytes[at]) < 0) {
        ++at;
        malformed();
      } else {
        shifted = true;
        bits = count = 0;
        high = 0;
      }
    } else {
      ++at;
      if (static_cast<unsigned char>(c) < 0x80) {
        units += static_cast<char16_t>(c);
      } else {
        malformed();
      }
    }
  }
  if (shifted && (high || count >= 6 || bits != 0)) malformed();
}

// Writes GB 2312 text in EUC form as HZ: each run of two-byte characters between "~{" and "~}", without their high
// bits, and each tilde doubled. ICU's own writer opens text that starts with ASCII with a "~}", which other readers
// refuse.
std::string WriteHZ(std::string_view euc, bool& lossy) {
  std::string hz;
  bool shifted = false;
  for (size_t at = 0; at < euc.size(); ++at) {
    auto byte = static_cast<unsigned char>(euc[at]);
    // Only the rows of GB 2312 itself: ICU's table puts a few more characters in row 0xFE, which would open an escape.
    bool pair = byte >= 0xA1 && byte <= 0xF7 && at + 1 < euc.size() && static_cast<unsigned char>(euc[at + 1]) >= 0xA1;
    if (pair != shifted) hz += pair ? "~{" : "~}";
    shifted = pair;
    if (pair) {
      hz += static_cast<char>(byte & 0x7F);
      hz += static_cast<char>(euc[++at] & 0x7F);
    } else if (byte >= 0x80) {
      hz += '?';
      lossy = true;
      at += byte >= 0xA1 && at + 1 < euc.size();  // one mark for the character
    } else {
      hz.append(byte == '~' ? 2 : 1, static_cast<char>(byte));
    }
  }
  if (shifted) hz += "~}";
  return hz;
}

// Whether HZ text ends inside an escape or inside a two-byte character, which ICU's reader drops without a mark. Read
// as ICU reads: a shifted byte other than a tilde starts a character, and the next byte is its second, unless the pair
// is malformed and that byte could start one itself.
bool EndsInsideHZ(std::string_view hz) {
  auto printable = [](unsigned char byte, unsigned char last) { return byte >= 0x21 && byte <= last; };
  bool shifted = false;
  for (size_t at = 0; at < hz.size(); ++at) {
    auto byte = static_cast<unsigned char>(hz[at]);
    if (byte == '~') {
      if (++at == hz.size()) return true;
      if (hz[at] == '{' || hz[at] == '}') shifted = hz[at] == '{';
      // A tilde that opens no escape leaves the byte after it to be read again.
      if (hz[at] != '{' && hz[at] != '}' && hz[at] != '~' && hz[at] != '\n') --at;
    } else if (shifted) {
      if (++at == hz.size()) return true;
      auto second = static_cast<unsigned char>(hz[at]);
      if (!printable(byte, 0x7D) && printable(second, 0x7E)) --at;
    }
  }
  return false;
}

// One encoding's way to and from UTF-16: through ICU, or a table of the library's own.
class Codec {
 public:
  Codec(TextEncoding encoding, bool* lossy)
      : readsUTF7_(PlainEncoding(encoding) == kEncodingUTF7),
        readsHZ_(PlainEncoding(encoding) == kEncodingHZ),
        lossy_(lossy) {
    const char* name = FindCharset(encoding).icuName;
    UErrorCode status = U_ZERO_ERROR;
    if (name) converter_.reset(IcuCommon().ucnv_open(name, &status));
    if (!name) table_ = ByteTable::Find(encoding);
    if (!converter_) return;
    char16_t probe = 0;
    IcuCommon().ucnv_toUChars(converter_.get(), &probe, 1, "\x1A", 1, &status);
    rotatesControls_ = ContainsASCII(encoding) && probe == 0x1C;
    status = U_ZERO_ERROR;
    if (readsHZ_) {
      writer_.reset(IcuCommon().ucnv_open("GB2312", &status));
      if (!writer_) {
        converter_.reset();
        return;
      }
    }
    for (UConverter* converter : {converter_.get(), writer_.get()}) {
      if (!converter) continue;
      IcuCommon().ucnv_setToUCallBack(converter, ReplaceMalformed, lossy, nullptr, nullptr, &status);
      IcuCommon().ucnv_setFromUCallBack(converter, ReplaceUnmappable, lossy, nullptr, nullptr, &status);
    }
  }

  bool IsOpen() const { return converter_ || table_; }

  bool Decode(std::string_view bytes, std::u16string& units) {
    if (table_) {
      table_->Decode(bytes, units);
      return true;
    }
    if (readsUTF7_) {
      DecodeUTF7(bytes, units, *lossy_);
      return true;
    }
    bool decoded = Run(converter_.get(), IcuCommon().ucnv_toUChars, bytes, units, bytes.size());
    if ((readsHZ_ && EndsInsideHZ(bytes)) || (decoded && DropsFinalSingleShift(bytes, units))) {
      units += u'?';
      *lossy_ = true;
    }
    if (rotatesControls_) Rotate(units, {0x1C, 0x1A, 0x7F});
    return decoded;
  }

  bool Encode(std::u16string& units, std::string& bytes) {
    if (table_) {
      table_->Encode(units, bytes, *lossy_);
      return true;
    }
    if (writer_) {
      std::string euc;
      bool encoded = Run(writer_.get(), IcuCommon().ucnv_fromUChars, units, euc, units.size() * 2);
      bytes = WriteHZ(euc, *lossy_);
      return encoded;
    }
    if (rotatesControls_) Rotate(units, {0x1A, 0x1C, 0x7F});
    return Run(converter_.get(), IcuCommon().ucnv_fromUChars, units, bytes,
               units.size() * IcuCommon().ucnv_getMaxCharSize(converter_.get()));
  }

 private:
  // Runs an ICU conversion, a second time when the guessed size was too small.
  template <class Convert, class Input, class Output>
  static bool Run(UConverter* converter, Convert convert, const Input& input, Output& output, size_t guess) {
    output.resize(std::min<size_t>(guess, INT32_MAX));
    UErrorCode status;
    do {
      status = U_ZERO_ERROR;
      int32_t size = convert(converter, output.data(), output.size(), input.data(), input.size(), &status);
      if (size < 0) return false;
      output.resize(size);
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    return U_SUCCESS(status);
  }

  // Turns each unit of the cycle into the one after it.
  static void Rotate(std::u16string& units, const char16_t (&cycle)[3]) {
    for (char16_t& unit : units) {
      unit = unit == cycle[0] ? cycle[1] : unit == cycle[1] ? cycle[2] : unit == cycle[2] ? cycle[0] : unit;
    }
  }

  // ICU's readers of ISO-2022 take a single shift that ends the text, with no character after it, for nothing at all.
  // Without those two bytes the text would read the same.
  bool DropsFinalSingleShift(std::string_view bytes, const std::u16string& units) {
    if (!bytes.ends_with("\x1BN") && !bytes.ends_with("\x1BO")) return false;
    std::u16string before;
    Run(converter_.get(), IcuCommon().ucnv_toUChars, bytes.substr(0, bytes.size() - 2), before, bytes.size());
    return before == units;
  }

  static bool NoteLoss(const void* lossy, UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return false;  // only a notice of a reset or a close
    *status = U_ZERO_ERROR;
    return *static_cast<bool*>(const_cast<void*>(lossy)) = true;
  }

  static void ReplaceMalformed(const void* lossy, UConverterToUnicodeArgs* arguments, const char*, int32_t,
                               UConverterCallbackReason reason, UErrorCode* status) {
    // ICU flags a well-formed escape of ISO-2022-JP that follows another with nothing between them, though it has
    // taken the escape; the text means what it would with the last escape alone, so nothing is lost.
    if (reason == UCNV_IRREGULAR && *status == U_ILLEGAL_ESCAPE_SEQUENCE) {
      *status = U_ZERO_ERROR;
      return;
    }
    if (NoteLoss(lossy, reason, status)) IcuCommon().ucnv_cbToUWriteUChars(arguments, u"?", 1, 0, status);
  }

  static void ReplaceUnmappable(const void* lossy, UConverterFromUnicodeArgs* arguments, const UChar*, int32_t, UChar32,
                                UConverterCallbackReason reason, UErrorCode* status) {
    const UChar* mark = u"?";
    if (NoteLoss(lossy, reason, status)) IcuCommon().ucnv_cbFromUWriteUChars(arguments, &mark, mark + 1, 0, status);
  }

  ConverterPointer converter_;
  ConverterPointer writer_;  // HZ's, which writes GB 2312 in EUC form
  const ByteTable* table_ = nullptr;
  // ICU takes a run of UTF-7 that stops inside a character for nothing at all, and reads some other malformed runs
  // into more or fewer characters than other readers do.
  bool readsUTF7_;
  bool readsHZ_;
  bool* lossy_;
  // ICU's tables for the DOS code pages exchange SUB, FS and DEL, as mainframe gateways want; nobody else does.
  bool rotatesControls_ = false;
};

// Through UTF-16.
class UnicodeTranscoder final : public Transcoder {
 public:
  UnicodeTranscoder(TextEncoding source, TextEncoding target) : source_(source, &lossy_), target_(target, &lossy_) {}

  bool IsOpen() const { return source_.IsOpen() && target_.IsOpen(); }

  std::optional<TranscodedText> Convert(std::string_view bytes) override {
    lossy_ = false;
    std::u16string units;
    std::string converted;
    if (!bytes.empty() && !(source_.Decode(bytes, units) && target_.Encode(units, converted))) return std::nullopt;
    return TranscodedText{std::move(converted), lossy_};
  }

 private:
  bool lossy_ = false;
  Codec source_;
  Codec target_;
};

class IconvPass {
 public:
  IconvPass(const char* source, const char* target) : converter_(iconv_open(target, source)) {}
  IconvPass(const IconvPass&) = delete;
  ~IconvPass() {
    if (IsOpen()) iconv_close(converter_);
  }

  bool IsOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from the front of the input until it is used up (true) or starts with something unconvertible. A null
  // input returns to the initial shift state.
  bool Feed(std::string_view& input, std::string& output) {
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    bool stopped;
    int error;
    do {
      char buffer[4096];
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      stopped = iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
      error = errno;
      output.append(buffer, out);
    } while (stopped && error == E2BIG);
    input = {in, inLeft};
    return !stopped;
  }

  // Whether the byte is only the start of a character.
  bool WantsMoreAfter(char byte) { return Read({&byte, 1}) == Reading::kIncomplete; }

  // Whether the bytes make exactly one character.
  bool ReadsAsOne(std::string_view bytes) { return Read(bytes) == Reading::kOne; }

 private:
  enum class Reading { kOne, kMore, kIncomplete, kMalformed };

  // Reads the bytes into UTF-32 from the initial shift state.
  Reading Read(std::string_view bytes) {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char *in = const_cast<char*>(bytes.data()), *out = buffer;
    size_t inLeft = bytes.size(), outLeft = sizeof buffer;
    if (iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      return errno == EINVAL ? Reading::kIncomplete : Reading::kMalformed;
    }
    return out - buffer == sizeof(char32_t) ? Reading::kOne : Reading::kMore;
  }

  iconv_t converter_;
};

// Whether an escape or a shift that is no character by itself changes how the bytes after it read.
bool KeepsShiftState(IconvPass& decoder) {
  return decoder.IsOpen() && !std::ranges::all_of(std::string_view("\x1B\x0E~"), [&](char byte) {
           return decoder.ReadsAsOne({&byte, 1});
         });
}

// Whether the character, in UTF-32LE, is an escape, a shift out or a shift in.
bool IsShiftControl(std::string_view character) {
  static constexpr std::string_view kControls[] = {{"\x1B\0\0\0", 4}, {"\x0E\0\0\0", 4}, {"\x0F\0\0\0", 4}};
  return std::ranges::find(kControls, character) != std::end(kControls);
}

// Whether the encoding keeps shift state, which is asked only of a text that holds one of those controls. In UTF-16
// and UTF-32 a single byte is no character at all, and shifts nothing.
bool ShiftsWithControls(TextEncoding encoding) {
  if (CodeUnitSize(encoding) > 1) return false;
  IconvPass decoder(TextEncodingToIconvName(encoding), "UTF-32LE");
  return KeepsShiftState(decoder);
}

// The ASCII characters that iconv writes in the encoding with bytes that it reads back as others, as Shift_JIS X 0213
// writes the backslash and the tilde with the bytes of its yen sign and overline. Found once for each encoding.
const std::bitset<128>& WrittenAsOthers(TextEncoding encoding) {
  static Immortal<std::map<TextEncoding, std::bitset<128>>> found;
  auto [entry, added] = found->try_emplace(PlainEncoding(encoding));
  if (!added) return entry->second;
  const char* name = TextEncodingToIconvName(encoding);
  IconvPass encoder("UTF-32LE", name), decoder(name, "UTF-32LE");
  if (!encoder.IsOpen() || !decoder.IsOpen()) return entry->second;
  for (size_t unit = 0; unit < entry->second.size(); ++unit) {
    const std::string character = {static_cast<char>(unit), '\0', '\0', '\0'};
    std::string_view in = character, end;
    std::string written, read;
    if (!encoder.Feed(in, written) || !encoder.Feed(end, written)) continue;  // not written, so not written otherwise
    std::string_view back = written;
    entry->second[unit] = !decoder.Feed(back, read) || !decoder.Feed(end, read) || read != character;
  }
  return entry->second;
}

// Whether a converter of this kind remembers escapes or shifts between characters. Those that only read tables, or
// compute one character at a time, do not.
bool KeepsShiftState(UConverterType type) {
  switch (type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_UTF8:
    case UCNV_CESU8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian: return false;
    default: return true;
  }
}

// How many of these bytes the converter holds back, waiting for the rest of a character, when they end the input.
int32_t PendingAfter(UConverter* converter, std::initializer_list<char> bytes) {
  IcuCommon().ucnv_reset(converter);
  UChar units[8];
  UChar* to = units;
  const char* from = bytes.begin();
  UErrorCode status = U_ZERO_ERROR;
  IcuCommon().ucnv_toUnicode(converter, &to, std::end(units), &from, from + bytes.size(), nullptr, false, &status);
  int32_t pending = IcuCommon().ucnv_toUCountPending(converter, &status);
  return U_SUCCESS(status) ? pending : 0;
}

// Whether the converter reads all of these bytes, when they end the input, as one character, well formed or not.
bool ReadsAsOne(UConverter* converter, std::string_view bytes) {
  IcuCommon().ucnv_reset(converter);
  UChar units[16];
  int32_t offsets[16];
  UChar* to = units;
  const char* from = bytes.data();
  UErrorCode status = U_ZERO_ERROR;
  IcuCommon().ucnv_toUnicode(converter, &to, std::end(units), &from, from + bytes.size(), offsets, true, &status);
  return U_SUCCESS(status) && to > units &&
         std::all_of(offsets, offsets + (to - units), [](int32_t at) { return at == 0; });
}

}  // namespace

// For the encodings that only iconv knows.
class IconvTranscoder final : public Transcoder {
 public:
  IconvTranscoder(TextEncoding source, TextEncoding target) : source_(source), target_(target) {}

  std::optional<TranscodedText> Convert(std::string_view bytes) override {
    return bytes.empty() ? TranscodedText{} : TranscodeWithIconv(bytes, source_, target_);
  }

 private:
  TextEncoding source_, target_;
};

namespace {

// For a pair of which ICU or the library's tables have one side and only iconv the other: through UTF-8.
class ChainedTranscoder final : public Transcoder {
 public:
  ChainedTranscoder(std::unique_ptr<Transcoder> first, std::unique_ptr<Transcoder> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  std::optional<TranscodedText> Convert(std::string_view bytes) override {
    std::optional<TranscodedText> between = first_->Convert(bytes);
    if (!between) return std::nullopt;
    std::optional<TranscodedText> result = second_->Convert(between->bytes);
    if (result) result->lossy |= between->lossy;
    return result;
  }

 private:
  std::unique_ptr<Transcoder> first_, second_;
};

std::unique_ptr<Transcoder> OpenDirect(TextEncoding source, TextEncoding target) {
  auto transcoder = std::make_unique<UnicodeTranscoder>(source, target);
  if (transcoder->IsOpen()) return transcoder;
  const char *sourceName = TextEncodingToIconvName(source), *targetName = TextEncodingToIconvName(target);
  if (!sourceName || !targetName || !IconvPass(sourceName, targetName).IsOpen()) return nullptr;
  return std::make_unique<IconvTranscoder>(source, target);
}

}  // namespace

std::unique_ptr<Transcoder> Transcoder::Open(TextEncoding source, TextEncoding target) {
  if (auto transcoder = OpenDirect(source, target)) return transcoder;
  if (PlainEncoding(source) == kEncodingUTF8 || PlainEncoding(target) == kEncodingUTF8) return nullptr;
  auto first = OpenDirect(source, kEncodingUTF8), second = OpenDirect(kEncodingUTF8, target);
  if (!first || !second) return nullptr;
  return std::make_unique<ChainedTranscoder>(std::move(first), std::move(second));
}

CharacterForms DescribeCharacterForms(TextEncoding encoding) {
  Charset charset = FindCharset(encoding);
  CharacterForms forms;
  if (charset.icuName) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPointer converter(IcuCommon().ucnv_open(charset.icuName, &status));
    if (U_FAILURE(status)) return forms;
    forms.keepsShiftState = KeepsShiftState(IcuCommon().ucnv_getType(converter.get()));
    if (forms.keepsShiftState) return forms;
    UBool starters[256] = {};
    IcuCommon().ucnv_getStarters(converter.get(), starters, &status);
    for (int byte = 0; byte < 256; ++byte) {
      if (!starters[byte]) continue;
      // The longer forms of EUC: a shift byte, then two or three bytes of another set.
      char first = static_cast<char>(byte);
      forms.trailBytes[byte] = 1;
      if (PendingAfter(converter.get(), {first, '\xA1'}) == 2) {
        forms.trailBytes[byte] = PendingAfter(converter.get(), {first, '\xA1', '\xA1'}) == 3 ? 3 : 2;
      }
      if (PendingAfter(converter.get(), {first, '0', first}) == 3) forms.digitOpensFourBytes = true;
    }
    // A byte that the converter takes on its own after a lead byte starts the next character.
    for (int byte = 0; byte < 256; ++byte) {
      if (forms.trailBytes[byte] == 0) continue;
      for (int next = 0; next < 256; ++next) {
        const char pair[] = {static_cast<char>(byte), static_cast<char>(next)};
        forms.secondBytes[byte][next] = ReadsAsOne(converter.get(), {pair, 2});
        if (forms.trailBytes[byte] == 2 && !forms.thirdBytes[next]) {
          const char triple[] = {static_cast<char>(byte), '\xA1', static_cast<char>(next)};
          forms.thirdBytes[next] = ReadsAsOne(converter.get(), {triple, 3});
        }
      }
    }
  } else if (charset.iconvName) {
    IconvPass decoder(charset.iconvName, "UTF-32LE");
    forms.keepsShiftState = KeepsShiftState(decoder);
    if (forms.keepsShiftState) return forms;
    for (int byte = 0x80; byte < 256 && decoder.IsOpen(); ++byte) {
      forms.trailBytes[byte] = decoder.WantsMoreAfter(byte);
      for (int next = 0; next < 256 && forms.trailBytes[byte]; ++next) {
        const char pair[] = {static_cast<char>(byte), static_cast<char>(next)};
        forms.secondBytes[byte][next] = decoder.ReadsAsOne({pair, 2});
      }
    }
  }
  return forms;
}

const char* TextEncodingToIconvName(TextEncoding encoding) {
  return FindCharset(encoding == kEncodingUnknown ? GetApplicationTextEncoding() : encoding).iconvName;
}

const char* InternetNameOfEncoding(TextEncoding encoding) {
  if (PlainEncoding(encoding) == kEncodingUTF16) return "UTF-16";
  if (PlainEncoding(encoding) == kEncodingUTF32) return "UTF-32";
  const char* table = NameForICU(FindCharset(encoding));
  if (!table) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  const char* name = IcuCommon().ucnv_getStandardName(table, "MIME", &status);
  return name ? name : IcuCommon().ucnv_getStandardName(table, "IANA", &status);
}

TextEncoding EncodingOfInternetName(std::string_view name) {
  auto tableOf = [](const char* alias) -> std::string_view {
    UErrorCode status = U_ZERO_ERROR;
    const char* table = alias ? IcuCommon().ucnv_getAlias(alias, 0, &status) : nullptr;
    return table ? table : "";
  };
  // ICU reads a name up to its first zero byte, and a name that goes on past one is no name it knows.
  if (name.find('\0') != name.npos) return kEncodingUnknown;
  std::string_view wanted = tableOf(std::string(name).c_str());
  if (wanted.empty()) return kEncodingUnknown;
  // A name without a byte order, such as "utf16", stands for the form in the host's order, as "UTF-16" itself does;
  // the converters of these forms are made under names with one.
  for (auto [unordered, encoding] : {std::pair{"UTF-16", kEncodingUTF16}, {"UTF-32", kEncodingUTF32}}) {
    if (wanted == tableOf(unordered)) return encoding;
  }
  auto charset = std::ranges::find(kCharsets, wanted, [&](const Charset& it) { return tableOf(NameForICU(it)); });
  return charset == std::end(kCharsets) ? kEncodingUnknown : charset->encoding;
}

std::optional<TranscodedText> TranscodeWithIconv(std::string_view bytes, TextEncoding source, TextEncoding target) {
  const char* sourceName = TextEncodingToIconvName(source);
  const char* targetName = TextEncodingToIconvName(target);
  if (!sourceName || !targetName) return std::nullopt;
  // Going through UTF-32 lets the "?" be written in the target's own form and shift state, once for each character.
  IconvPass decoder(sourceName, "UTF-32LE"), encoder("UTF-32LE", targetName);
  if (!decoder.IsOpen() || !encoder.IsOpen()) return std::nullopt;
  constexpr std::string_view kMark("?\0\0\0", 4);

  TranscodedText result;
  std::string_view end;
  std::string characters;
  while (!decoder.Feed(bytes, characters)) {
    result.lossy = true;
    characters += kMark;
    bytes.remove_prefix(std::min<size_t>(CodeUnitSize(source), bytes.size()));
    if (bytes.empty()) break;
  }
  decoder.Feed(end, characters);
  // In an encoding that keeps shift state those controls are never characters: iconv lets one through for an escape
  // that it does not know, and writes one as it stands, which would shift the text after it.
  auto eachControl = [&](auto visit) {
    for (size_t at = 0; at < characters.size(); at += sizeof(char32_t)) {
      if (IsShiftControl(std::string_view(characters).substr(at, sizeof(char32_t)))) visit(characters[at]);
    }
  };
  bool controls = false;
  eachControl([&](char&) { controls = true; });
  if (controls && (ShiftsWithControls(source) || ShiftsWithControls(target))) {
    eachControl([](char& low) { low = '?'; });
    result.lossy = true;
  }
  if (const std::bitset<128>& otherwise = WrittenAsOthers(target); otherwise.any()) {
    for (size_t at = 0; at < characters.size(); at += sizeof(char32_t)) {
      uint32_t unit = LoadLittleEndian<uint32_t>(characters.data() + at);
      if (unit >= otherwise.size() || !otherwise[unit]) continue;
      characters[at] = '?';
      result.lossy = true;
    }
  }
  for (std::string_view rest = characters; !encoder.Feed(rest, result.bytes); rest.remove_prefix(kMark.size())) {
    result.lossy = true;
    std::string_view mark = kMark;
    encoder.Feed(mark, result.bytes);
  }
  encoder.Feed(end, result.bytes);
  return result;
}

}  // namespace duzevu
