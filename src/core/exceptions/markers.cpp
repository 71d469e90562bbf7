#include "core/exceptions/markers.h"

#include "base/byte_order.h"
#include "duzevu/exceptions.h"
#include "platform/processes/loaded_code.h"

namespace duzevu {
namespace {

constexpr uint8_t kLeave = 0xC9, kPopFramePointer = 0x5D, kReturn = 0xC3, kNearJump = 0xE9, kShortJump = 0xEB;
constexpr int kCodeOffset = 5, kMarkerSize = 9;
constexpr int kFrameOffsetOffset = 11, kHandlerMarkerSize = 13;

}  // namespace

std::optional<MarkedHandler> FindMarkedHandler(uintptr_t returnAddress) {
  if (IsLibraryCode(returnAddress)) return std::nullopt;
  // An optimised function need not end in a return sequence, so the scan needs a bound of its own.
  uintptr_t bound = EndOfCodeAt(returnAddress - 1);
  if (!bound) return std::nullopt;
  auto* end = reinterpret_cast<const uint8_t*>(bound);

  int depth = 0;
  for (auto* at = reinterpret_cast<const uint8_t*>(returnAddress); end - at >= kMarkerSize; ++at) {
    if ((*at == kLeave || *at == kPopFramePointer) && at[1] == kReturn) break;
    if (*at != kNearJump && *at != kShortJump) continue;
    switch (LoadLittleEndian<uint32_t>(at + kCodeOffset)) {
      case kMarkerTryStart: ++depth; break;
      case kMarkerTryEnd: depth -= depth > 0; break;
      case kMarkerHandler:
        if (depth > 0 || end - at < kHandlerMarkerSize) break;
        return MarkedHandler{reinterpret_cast<uintptr_t>(at + kHandlerMarkerSize),
                             LoadLittleEndian<int16_t>(at + kFrameOffsetOffset)};
      default: at += *at == kShortJump ? 1 : 2;  // an ordinary jump
    }
  }
  return std::nullopt;
}

}  // namespace duzevu
