// Built-in classes are registered in one fixed order; a program that walks them, and a later class of the same name
// replacing an earlier one, both depend on it.

#define DUZEVU_CATALOG_TABLES
#include "duzevu/catalog.h"

#include <strings.h>

#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/definitions/registry.h"
#include "host/class_builder.h"
#include "support/testing.h"

namespace duzevu {
namespace {

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& entry : IntrinsicClasses()) names.emplace_back(entry.key.CString());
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

// A class's record and rows, in order, with its texts as text.
std::string Described(RuntimeClass* objectClass) {
  std::ostringstream out;
  auto text = [](stringStorage* storage) { return storage ? std::string(BytesOf(storage)) : "-"; };
  auto code = [](auto* function) { return reinterpret_cast<const void*>(function); };
  out << text(objectClass->name) << " < " << (objectClass->superclass ? text(objectClass->superclass->name) : "-")
      << " size " << objectClass->instanceSize << " interface " << objectClass->isAnInterface << " hooks "
      << code(objectClass->constructor) << " " << code(objectClass->destructor) << " " << code(objectClass->finalizer)
      << "\n";
  for (const RuntimeMethod& row : std::span(objectClass->methods.rows, objectClass->methods.count)) {
    out << "method " << text(row.name) << " " << text(row.signature) << " " << row.flags << " " << code(row.code)
        << "\n";
  }
  for (const RuntimeEvent& row : std::span(objectClass->events.rows, objectClass->events.count)) {
    out << "event " << text(row.name) << " " << code(row.code) << "\n";
  }
  for (const RuntimeProperty& row : std::span(objectClass->properties.rows, objectClass->properties.count)) {
    out << "property " << text(row.name) << " " << text(row.typeCode) << " " << code(row.getter) << " "
        << code(row.setter) << " " << row.argument << "\n";
  }
  auto* interfaces = reinterpret_cast<RuntimeInterface*>(objectClass + 1);
  for (const RuntimeInterface& entry : std::span(interfaces, objectClass->interfaceCount)) {
    out << "implements " << text(entry.interfaceClass->name) << ":";
    for (RuntimeCode method : std::span(entry.methods, entry.methodCount)) out << " " << code(method);
    out << "\n";
  }
  return out.str();
}

// The catalogue's classes are made one after another by one builder: each holds what a builder of its own makes of it,
// whatever class came before, one with many rows or with interfaces, a superclass or an unrelated class.
TEST(ClassList, MakesEachBuiltInClassAsABuilderOfItsOwnWould) {
  int32_t compared = 0;
  for (size_t index = 0; index < std::size(kDuzevuCatalog); ++index) {
    const DuzevuCatalogClass& entry = kDuzevuCatalog[index];
    if (entry.isModule) continue;
    // The class that BuiltInClass gives is the first of its name, ignoring case.
    auto first = std::ranges::find_if(kDuzevuCatalog, [&](auto& it) { return strcasecmp(it.name, entry.name) == 0; });
    if (first != &entry) continue;
    RuntimeClass* made = host::BuiltInClass(entry.name);
    ASSERT_NE(made, nullptr) << entry.name;
    host::ClassBuilder fresh("");
    EXPECT_EQ(Described(made), Described(host::MakeCatalogClass(fresh, index))) << entry.name;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// A builder lays out a text once for all the classes that it makes. Texts handed over as strings, of the same lengths
// as those of the class before, each class holds as its own.
TEST(ClassList, GivesEachClassOfARestartedBuilderTheTextsHandedOverForIt) {
  struct {
    const char *method, *property, *typeCode, *event;
  } cases[] = {
      {"Alpha%i4%", "Width", "i4", "Opened"},
      {"Gamma%u4%", "Depth", "u4", "Closed"},
      {"Alpha%i4%", "Width", "i4", "Opened"},
  };
  host::ClassBuilder builder("");
  for (auto [method, property, typeCode, event] : cases) {
    builder.Restart("_HandedOverTexts");
    RuntimeClass* made = builder.Method(std::string(method), nullptr)
                             .Property(std::string(property), std::string(typeCode), nullptr, nullptr)
                             .Event(std::string(event))
                             .Build();
    std::string_view signature = method;
    ASSERT_EQ(made->methods.count, 1);
    EXPECT_EQ(BytesOf(made->methods.rows[0].name), signature.substr(0, signature.find('%')));
    EXPECT_EQ(BytesOf(made->methods.rows[0].signature), signature);
    ASSERT_EQ(made->properties.count, 1);
    EXPECT_EQ(BytesOf(made->properties.rows[0].name), property);
    EXPECT_EQ(BytesOf(made->properties.rows[0].typeCode), typeCode);
    ASSERT_EQ(made->events.count, 1);
    EXPECT_EQ(BytesOf(made->events.rows[0].name), event);
  }
}

}  // namespace
}  // namespace duzevu
