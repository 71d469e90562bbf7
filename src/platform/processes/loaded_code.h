// What the process knows about its own machine code: how far a function reaches, and what it is called.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace duzevu {

bool IsLibraryCode(uintptr_t address);

// Whether the address lies in a shared object or the executable, whose code stays as it is while they are loaded.
bool IsLoadedImageCode(uintptr_t address);

// How many times shared objects have been loaded and unloaded, by the library or by anybody else.
struct ImageChanges {
  uint64_t loads = 0;
  uint64_t unloads = 0;
  bool operator==(const ImageChanges&) const = default;
};
ImageChanges CountImageChanges();

// Where the function that holds the address ends, from its unwind entry; without one, where its executable segment
// ends. 0 when the address is not code.
uintptr_t EndOfCodeAt(uintptr_t address);

struct CodeSymbol {
  std::string_view name;  // valid until the next look-up
  uintptr_t offset;       // of the address in the function
};

// The nearest symbol at or below the address in its file's symbol table, or in the dynamic one of a stripped file.
std::optional<CodeSymbol> FindCodeSymbol(uintptr_t address);

// Where the running executable's code and its zero-filled data lie, from its section headers and its load bias. A
// section that cannot be found is all zero.
struct ExecutableSections {
  uintptr_t codeStart = 0;
  uintptr_t codeLength = 0;
  uintptr_t zeroFilledData = 0;
};
ExecutableSections LocateExecutableSections();

}  // namespace duzevu
