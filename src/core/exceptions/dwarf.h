// The exception tables of functions that announce their handlers with RegisterFDE.

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace duzevu {
namespace DWARF {

// A common information entry.
struct CIE {
  static CIE Parse(const uint8_t* address);

  const uint8_t* address;
  uint64_t codeAlignment;
  int64_t dataAlignment;
  uint8_t returnAddressRegister;
  uintptr_t personality;
  uint8_t lsdaEncoding;
};

struct CallSite {
  uintptr_t start;
  uint64_t length;
  uintptr_t landingPad;  // the function's start stands for none
};

// A frame description entry.
struct FDE {
  uintptr_t FunctionStart() const;
  // The end counts as inside, because a call can be the last instruction.
  bool Covers(uintptr_t code) const;
  // The call-site table of the language-specific data area.
  std::vector<CallSite> ParseLSDA() const;

  const uint8_t* address;
};

}  // namespace DWARF

// The first registered entry that covers the address.
std::optional<DWARF::FDE> FindFDE(uintptr_t code);

// The landing pad of the first call site that covers the address; 0 when none does.
uintptr_t FindLandingPad(DWARF::FDE fde, uintptr_t code);

}  // namespace duzevu
