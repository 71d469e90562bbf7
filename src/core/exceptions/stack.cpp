#include "core/exceptions/stack.h"

#include "platform/processes/loaded_code.h"

namespace duzevu {

std::optional<FunctionInformation> LocateFunctionInformation(uintptr_t address) {
  std::optional<CodeSymbol> symbol = FindCodeSymbol(address);
  if (!symbol) return std::nullopt;
  return FunctionInformation{string(symbol->name, kEncodingASCII), symbol->offset};
}

std::optional<FunctionInformation> DecodeStackInformation(const StackFrame* frame) {
  // The call lies before the return address, which may already belong to the next function.
  auto function = LocateFunctionInformation(ReturnAddressOf(frame) - 1);
  if (function) ++function->offset;
  return function;
}

}  // namespace duzevu
