#include "core/exceptions/dwarf.h"

#include <string_view>

#include "base/byte_order.h"
#include "base/errors.h"
#include "base/immortal.h"
#include "core/exceptions/return_addresses.h"
#include "duzevu/exceptions.h"

namespace duzevu {
namespace {

// The parts of an encoding byte.
constexpr uint8_t kOmitted = 0xFF;
constexpr uint8_t kFormatMask = 0x0F, kSigned = 0x08;
constexpr uint8_t kApplicationMask = 0x70, kRelative = 0x10;
constexpr uint8_t kIndirect = 0x80;
enum Format { kULEB128 = 1, kUData2, kUData4, kUData8, kSLEB128 = 9, kSData2, kSData4, kSData8 };

// Where the fields lie in an entry.
constexpr int kCIEAugmentation = 9;
constexpr int kFDEPointerToCIE = 4, kFDEStart = 8, kFDERange = 12, kFDEAugmentation = 16;

constinit Immortal<std::vector<const uint8_t*>> sRegisteredFDEs;

class Reader {
 public:
  explicit Reader(const uint8_t* position) : position_(position) {}

  const uint8_t* Position() const { return position_; }

  template <class T>
  T Fixed() {
    position_ += sizeof(T);
    return LoadLittleEndian<T>(position_ - sizeof(T));
  }

  std::string_view Text() {
    std::string_view text = reinterpret_cast<const char*>(position_);
    position_ += text.size() + 1;
    return text;
  }

  uint64_t LEB128(bool isSigned = false) {
    uint64_t value = 0;
    unsigned shift = 0;
    uint8_t byte;
    do {
      byte = Fixed<uint8_t>();
      if (shift < 64) value |= uint64_t{byte & 0x7Fu} << shift;
      shift += 7;
    } while (byte & 0x80);
    if (isSigned && (byte & 0x40) && shift < 64) value |= ~uint64_t{0} << shift;
    return value;
  }

  // A stored 0 is a null pointer, whatever it would be relative to.
  uintptr_t Encoded(uint8_t encoding) {
    if (encoding == kOmitted) return 0;
    auto origin = reinterpret_cast<uintptr_t>(position_);
    uintptr_t value = Number(encoding & kFormatMask);
    if ((encoding & kApplicationMask) == kRelative) {
      Verify(encoding & kSigned, "encoding & DW_EH_PE_signed", "Odd, this value should be signed...");
      if (value) value += origin;
    } else {
      Require((encoding & kApplicationMask) == 0, "0");
    }
    return value && (encoding & kIndirect) ? LoadLittleEndian<uintptr_t>(reinterpret_cast<void*>(value)) : value;
  }

 private:
  uint64_t Number(int format) {
    switch (format) {
      case kULEB128: return LEB128();
      case kUData2: return Fixed<uint16_t>();
      case kUData4: return Fixed<uint32_t>();
      case kUData8: return Fixed<uint64_t>();
      case kSLEB128: return LEB128(true);
      case kSData2: return Fixed<int16_t>();
      case kSData4: return Fixed<int32_t>();
      case kSData8: return Fixed<int64_t>();
      default: Fatal("0");
    }
  }

  const uint8_t* position_;
};

}  // namespace

namespace DWARF {

CIE CIE::Parse(const uint8_t* address) {
  Reader reader(address + kCIEAugmentation);
  std::string_view augmentation = reader.Text();
  CIE cie{address, reader.LEB128(), static_cast<int64_t>(reader.LEB128(true)), reader.Fixed<uint8_t>(), 0, kOmitted};
  if (!augmentation.starts_with('z')) return cie;
  reader.LEB128();  // the length of what follows
  for (char letter : augmentation.substr(1)) {
    Require(letter == 'P' || letter == 'L' || letter == 'R', "0");
    auto encoding = reader.Fixed<uint8_t>();
    if (letter == 'P') cie.personality = reader.Encoded(encoding);
    if (letter == 'L') cie.lsdaEncoding = encoding;
  }
  return cie;
}

uintptr_t FDE::FunctionStart() const {
  return reinterpret_cast<uintptr_t>(address + kFDEStart) + LoadLittleEndian<int32_t>(address + kFDEStart);
}

bool FDE::Covers(uintptr_t code) const {
  return code - FunctionStart() <= LoadLittleEndian<uint32_t>(address + kFDERange);
}

std::vector<CallSite> FDE::ParseLSDA() const {
  CIE cie = CIE::Parse(address + kFDEPointerToCIE - LoadLittleEndian<uint32_t>(address + kFDEPointerToCIE));
  if (cie.lsdaEncoding == kOmitted) return {};
  Reader augmentation(address + kFDEAugmentation);
  augmentation.LEB128();  // its length
  auto* lsda = reinterpret_cast<const uint8_t*>(augmentation.Encoded(cie.lsdaEncoding));
  if (!lsda) return {};

  Reader reader(lsda);
  reader.Encoded(reader.Fixed<uint8_t>());                   // the base of the landing pads
  if (reader.Fixed<uint8_t>() != kOmitted) reader.LEB128();  // the offset of the type table
  auto encoding = reader.Fixed<uint8_t>();
  uint64_t length = reader.LEB128();

  std::vector<CallSite> sites;
  for (const uint8_t* end = reader.Position() + length; reader.Position() < end; reader.LEB128() /* the action */) {
    sites.push_back({FunctionStart() + reader.Encoded(encoding), reader.Encoded(encoding),
                     FunctionStart() + reader.Encoded(encoding)});
  }
  return sites;
}

}  // namespace DWARF

std::optional<DWARF::FDE> FindFDE(uintptr_t code) {
  for (const uint8_t* address : *sRegisteredFDEs) {
    if (DWARF::FDE fde{address}; fde.Covers(code)) return fde;
  }
  return std::nullopt;
}

uintptr_t FindLandingPad(DWARF::FDE fde, uintptr_t code) {
  for (const DWARF::CallSite& site : fde.ParseLSDA()) {
    if (code - site.start <= site.length) return site.landingPad;
  }
  return 0;
}

}  // namespace duzevu

// A registered entry may cover code whose handlers were already looked up without it, or go with the code it covered.
void RegisterFDE(const void* fde) {
  duzevu::sRegisteredFDEs->push_back(static_cast<const uint8_t*>(fde));
  duzevu::ForgetReturnAddresses();
}

void UnregisterFDE(const void* fde) {
  std::erase(*duzevu::sRegisteredFDEs, fde);
  duzevu::ForgetReturnAddresses();
}
