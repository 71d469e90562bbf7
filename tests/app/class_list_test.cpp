// Built-in classes are registered in one fixed order; a program that walks them, and a later class of the same name
// replacing an earlier one, both depend on it.

#include <algorithm>
#include <string>
#include <vector>

#include "core/definitions/registry.h"
#include "support/testing.h"

namespace duzevu {
namespace {

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& entry : *gIntrinsicClassMap) names.emplace_back(entry.key.CString());
  return names;
}

TEST(ClassList, RegistersTheBuiltInClassesInTheirOrder) {
  // One class from each group and every class registered by itself, application classes first, then the controls.
  // All eighteen boxes are registered, so that a program finds each box's members by name.
  const char* expected[] = {
      "_VariantString", "_VariantWindowPtr", "_VariantCurrency", "NetworkInterface", "_QuicktimeInstallStatus",
      "_SystemClass", "Readable", "Writeable", "_Pollable", "ConsoleApplication", "StandardInputStream",
      "StandardOutputStream", "ServiceApplication", "RegistryItem", "Thread", "Semaphore", "CriticalSection", "Mutex",
      "Date", "Database", "StringProvider", "MemoryBlock", "Variant", "Dictionary", "VirtualVolume", "TextInputStream",
      "TextOutputStream", "BinaryStream", "ResourceFork", "Random", "EndOfLine", "_Keyboard", "FolderItem",
      "Permissions", "TextEncoding", "TextConverter", "Runtime", "ObjectCursor", "_Blowfish", "StyledText",
      "RuntimeException", "SpecialFolder", "Network", "OLEObject", "OLEParameter", "AppleEvent",
      // controls
      "SocketCore", "TCPSocket", "UDPSocket", "Datagram", "ServerSocket", "IPCSocket", "Object", "Timer", "Serial",
      "SerialPort", "DatabaseQuery"};
  std::vector<std::string> names = RegisteredNames();
  ptrdiff_t previous = -1;
  const char* previousName = "the start";
  for (const char* name : expected) {
    ptrdiff_t position = std::ranges::find(names, name) - names.begin();
    ASSERT_LT(position, std::ssize(names)) << name << " is not registered";
    EXPECT_GT(position, previous) << name << " is registered before " << previousName;
    previous = position;
    previousName = name;
  }
}

TEST(ClassList, LeavesOutTheClassesThatOnlyTheLibraryReaches) {
  for (const char* name : {"Bitwise", "Application"}) {
    EXPECT_EQ(getIntrinsicClass(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace duzevu
