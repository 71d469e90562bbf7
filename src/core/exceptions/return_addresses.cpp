#include "core/exceptions/return_addresses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "base/errors.h"
#include "base/immortal.h"
#include "base/placement.h"
#include "core/exceptions/dwarf.h"
#include "core/exceptions/markers.h"
#include "core/exceptions/stack.h"
#include "platform/processes/loaded_code.h"

namespace duzevu {
namespace {

// One slot for each address that hashes to it, so the table never grows: a program's raises pass few return addresses
// again and again, and one that loses its slot is only decoded anew. A slot holds the place of its facts plus one, or
// 0; the facts lie in the order of first use, so that the few addresses of a small program's raises, such as the one
// that ends it, share a page instead of taking a page each.
struct Facts {
  uintptr_t returnAddress = 0;
  bool named = false;
  bool handled = false;
  string name;
  FrameHandler handler;
};

constexpr size_t kSlots = size_t{1} << 10;
constinit Immortal<std::array<uint16_t, kSlots>> sSlots;
DUZEVU_SPARSE_STATIC constinit Immortal<std::array<Facts, kSlots>> sFacts;
constinit uint16_t sFactsUsed = 0;  // never above kSlots, as each slot takes one place at most
constinit ImageChanges sChangesSeen;
// Until a slot holds an address there is nothing to forget, and the table's pages, which are most of it, stay
// untouched.
constinit bool sHoldsAny = false;

Facts& FactsOf(uintptr_t returnAddress) {
  uint16_t& slot = (*sSlots)[(returnAddress * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(kSlots))];
  if (!slot) slot = ++sFactsUsed, sHoldsAny = true;
  Facts& facts = (*sFacts)[slot - 1];
  if (facts.returnAddress != returnAddress) facts = {returnAddress}, sHoldsAny = true;
  return facts;
}

// Sets `lasting` unless the look-up reported a broken table, or read code that a program made and may change at any
// time.
FrameHandler LookUpHandler(uintptr_t returnAddress, bool& lasting) {
  lasting = true;
  if (auto fde = FindFDE(returnAddress)) {
    uintptr_t landingPad = FindLandingPad(*fde, returnAddress);
    lasting = landingPad != 0;
    Verify(landingPad, "landingPad", "No landing pad in the LSDA, but the FDE said we should have one!");
    if (!landingPad || landingPad == fde->FunctionStart()) return FrameHandler{};
    return FrameHandler{FrameHandler::kLandingPad, landingPad};
  }
  if (!returnAddress) return FrameHandler{};
  lasting = IsLoadedImageCode(returnAddress);
  auto marked = FindMarkedHandler(returnAddress);
  if (!marked) return FrameHandler{};
  return FrameHandler{FrameHandler::kMarked, marked->code, marked->frameOffset};
}

}  // namespace

void RefreshReturnAddresses() {
  if (ImageChanges changes = CountImageChanges(); changes != sChangesSeen) {
    ForgetReturnAddresses();
    sChangesSeen = changes;
  }
}

void ForgetReturnAddresses() {
  if (!std::exchange(sHoldsAny, false)) return;
  sSlots->fill(0);
  std::fill_n(sFacts->begin(), std::exchange(sFactsUsed, 0), Facts{});
}

const string& FunctionNameAt(uintptr_t returnAddress) {
  Facts& facts = FactsOf(returnAddress);
  if (!facts.named) {
    // The call lies before the return address, which may already belong to the next function.
    if (auto function = LocateFunctionInformation(returnAddress - 1)) facts.name = std::move(function->name);
    facts.named = true;
  }
  return facts.name;
}

FrameHandler HandlerAt(uintptr_t returnAddress) {
  Facts& facts = FactsOf(returnAddress);
  if (facts.handled) return facts.handler;
  bool lasting;
  FrameHandler handler = LookUpHandler(returnAddress, lasting);
  if (lasting) facts.handler = handler, facts.handled = true;
  return handler;
}

}  // namespace duzevu
