// Writes the class catalogue: every built-in class and module as the library defines it, for a compiler that has only
// the installed copy. It reads the library's own definitions, so the catalogue cannot drift from them; the build runs
// it after every link of the library.
//
// Usage: make_catalog RECORD_LAYOUTS PUBLIC_HEADERS HEADER JSON
//
// The size of an instance with 4-byte pointers is known where the instances are a public record: the bare object
// header, or a record of include/duzevu whose two sizes RECORD_LAYOUTS asserts. The records of the library's own exist
// only in this 8-byte build, and the catalogue says so.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tables.h"
#include "core/definitions/registry.h"
#include "duzevu/shapes.h"
#include "graphics/graphics_class.h"
#include "graphics/picture.h"

namespace duzevu {
namespace {

// Loads the library's definitions, flattens each one into a plain record of strings and numbers,
// and prints those records twice, as a C header and as JSON. Describe and the ExportedName calls
// it makes append to this list whatever the catalogue could not state truthfully, and carry on, so
// one run reports all the faults it meets. main looks at the list once Catalogue has returned and
// before it opens an output file. The two writers work from the finished records and add nothing
// here.
std::vector<std::string> gFaults;

// The tables are written in ASCII.
std::string Text(const string& text) { return std::string(text.Bytes()); }

// A JSON string, or null for a missing text.
std::string Quoted(const std::string& text) {
  // Bytes from 0x7F up pass through unchanged. The loop variable is unsigned so that such a byte
  // does not compare as negative and fall into the control-character branch.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\', out += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// A null pointer becomes the bare JSON word null, while an empty string would still be written as
// a quoted empty string, so a reader can tell "no function" from a name.
std::string QuotedOrNull(const char* text) { return text ? Quoted(text) : "null"; }

// The exported function at that address, or null with a fault when the library does not export it.
const char* ExportedName(RuntimeCode code, const char* linkName, const std::string& where) {
  // Having no code is not a fault: the caller gets null and the catalogue shows that there is no
  // function.
  if (!code) return nullptr;
  Dl_info symbol;
  void* address = reinterpret_cast<void*>(code);
  const char* name = linkName;
  // dladdr reports the nearest symbol at or below an address, so the start address must be equal
  // as well; otherwise an unexported function would take the name of an exported neighbour.
  if (!name && dladdr(address, &symbol) && symbol.dli_saddr == address) name = symbol.dli_sname;
  // Both sources of a name pass the same test: looked up dynamically, the name has to lead back to
  // this very address. That also catches a link name that belongs to some other function.
  if (!name || dlsym(RTLD_DEFAULT, name) != address) {
    gFaults.push_back(where + " has code that the library does not export");
    return nullptr;
  }
  // The pointer is handed on without copying the text, and the records keep it until both files
  // are written.
  return name;
}

// "SIZE(record, narrow, wide)" lines of tools/record_layouts.c.
std::map<std::string, std::pair<uint32_t, uint32_t>> ReadRecordSizes(const char* path) {
  // A file that cannot be read yields an empty map rather than an error here; each class that
  // names a record then gets a fault in Describe.
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  std::string all = text.str();
  std::map<std::string, std::pair<uint32_t, uint32_t>> sizes;
  // The pattern starts with the line break before SIZE, so it matches only at the start of a line
  // and never on the first line of the file. It leaves the following break unconsumed, which lets
  // consecutive SIZE lines all match.
  std::regex line(R"(\nSIZE\((\w+), (\d+), (\d+)\);)");
  for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) {
    // The first number is the size with 4-byte pointers, the second with 8-byte ones: SIZE(Foo,
    // 12, 24); stores {12, 24} under Foo. A repeated record name keeps the last pair.
    sizes[(*it)[1]] = {std::stoul((*it)[2]), std::stoul((*it)[3])};
  }
  return sizes;
}

// One callable row. A method that has both a function and a setter gives two of these with the
// same name, told apart by signature, function and flags. The field prototype holds the parameter
// declaration alone; the return type is in result.
struct Member {
  std::string name, signature, prototype, result;
  const char* function;
  uint32_t flags;
};

// A null getter or setter means that the definition has no code for that direction, or that a
// fault was recorded for it.
struct Property {
  std::string name, typeCode, declaration;
  const char *getter, *setter;
  intptr_t argument;
};

// An event that the class itself declares. Inherited events appear only in the class's eventCount,
// and index is taken from the definition, not from the position in the list.
struct Event {
  std::string name, parameters, result;
  int32_t index;
};

// Everything the writers need about one definition. Superclass and interfaces are held by name and
// become table indices only in WriteHeader, so each name here must belong to a class that is in
// the catalogue too.
struct Class {
  const ObjectDefinition* definition;
  std::string name, superclass, record;
  bool isModule, isInterface;
  uint32_t size, size32;  // size32 is 0 where unknown
  const char *constructor, *destructor, *finalizer;
  int32_t eventCount;  // with the inherited ones
  std::vector<Event> events;
  std::vector<std::pair<std::string, const char*>> handlers;
  std::vector<Member> methods;
  std::vector<Property> properties;
  std::vector<std::string> interfaces;
  std::vector<std::pair<std::string, int32_t>> constants;
};

// Works out the flags of one row. An owner whose instances have size 0 makes its methods shared.
// The caller passes assigns for the row of a setter; a method whose own kind assigns gets the same
// flag without it. A single ParamArray parameter is enough to set the third flag.
uint32_t MethodFlags(const ObjectMethod& method, const ObjectDefinition* owner, bool assigns) {
  uint32_t flags = owner->objectSize == 0 ? kMethodShared : 0;
  if (assigns || (method.kind & PropertyMethod::kAssigns)) flags |= kMethodAssigns;
  for (const Parameter& parameter : method.parameters) flags |= parameter.paramArray ? kMethodParamArray : 0;
  return flags;
}

Class Describe(const ObjectDefinition* definition, bool isModule,
               const std::map<std::string, std::pair<uint32_t, uint32_t>>& recordSizes) {
  // The members not listed in the braces start out zero, null or empty, which is why size32 stays
  // 0 when no record size is found below.
  Class out{definition, Text(definition->className)};
  // The empty text stands for "no superclass"; the writers turn it into null in the JSON and -1 in
  // the table.
  out.superclass = definition->super ? Text(definition->super->className) : "";
  out.isModule = isModule;
  out.isInterface = definition->isInterface;
  out.size = definition->objectSize;
  out.record = definition->recordName ? definition->recordName : "";
  // An empty record name is never found, since the pattern requires at least one character, and it
  // raises no fault either: it just leaves size32 unknown. For a record listed as 12 and 24,
  // size32 becomes 12 and the definition must say 24.
  if (auto found = recordSizes.find(out.record); found != recordSizes.end()) {
    out.size32 = found->second.first;
    if (found->second.second != out.size) gFaults.push_back(out.name + ": its record's size differs from the layouts");
  } else if (!out.record.empty()) {
    gFaults.push_back(out.name + ": the record " + out.record + " has no SIZE line in the record layouts");
  }
  out.constructor =
      ExportedName(definition->initializer.toc, definition->initializer.linkName, out.name + " constructor");
  out.finalizer = ExportedName(definition->finalizer.toc, definition->finalizer.linkName, out.name + " finalizer");
  out.destructor = nullptr;
  // An object's event table has rows for the whole chain of superclasses. With 3 events in the
  // root, 2 in the class below it and 4 here, inherited is 5 and eventCount 9.
  int32_t inherited = 0;
  for (const ObjectDefinition* level = definition->super; level; level = level->super) inherited += level->hooks.size();
  out.eventCount = inherited + definition->hooks.size();
  for (const ObjectHook& hook : definition->hooks) {
    out.events.push_back({Text(hook.name), Text(hook.parameterText), Text(hook.returnTypeText), hook.index});
  }
  // Handlers are passed without a link name, so ExportedName has to find the name from the
  // address.
  for (const ObjectHookInstance& handler : definition->hookInstances) {
    std::string where = out.name + "." + Text(handler.name) + " handler";
    out.handlers.emplace_back(Text(handler.name), ExportedName(handler.handler, nullptr, where));
  }
  for (const ObjectMethod& method : definition->methods) {
    std::string where = out.name + "." + Text(method.name);
    std::string prototype = Text(method.BuildPrototypeParams()), result = Text(method.BuildPrototypeReturn());
    // An interface's methods are listed even without code, because their signatures are what an
    // implementing class has to match. For another definition, a method without a function gets no
    // row here.
    if (method.function.toc || definition->isInterface) {
      out.methods.push_back({Text(method.name), Text(method.BuildLinkName(nullptr, false)), prototype, result,
                             ExportedName(method.function.toc, method.function.linkName, where),
                             MethodFlags(method, definition, false)});
    }
    // The setter is a row of its own under the same name. The signature is built for the assigning
    // form, and the flag argument marks it as such.
    if (method.setter.toc) {
      out.methods.push_back({Text(method.name), Text(method.BuildLinkName(nullptr, true)), prototype, result,
                             ExportedName(method.setter.toc, method.setter.linkName, where + " assigned"),
                             MethodFlags(method, definition, true)});
    }
    // The destructor is an ordinary method recognised by its name. The function is read back from
    // the row just added, so this line has to stay below the two pushes.
    if (method.name.Matches("Destructor")) out.destructor = out.methods.back().function;
  }
  for (const InstanceVariable& property : definition->properties) {
    // Properties of this kind are left out of both outputs.
    if (property.kind == InstanceVariable::kWithoutRow) continue;
    std::string where = out.name + "." + Text(property.name);
    out.properties.push_back(
        {Text(property.name), Text(property.type->BuildLinkNameTypeCode()), Text(property.BuildDeclaration()),
         ExportedName(property.getter.toc, property.getter.linkName, where + " getter"),
         ExportedName(property.setter.toc, property.setter.linkName, where + " setter"), property.argument});
  }
  // Only the interfaces named by this definition itself are listed, not those of its superclass.
  for (const ObjectDefinitionInterface& node : definition->interfaces) {
    out.interfaces.push_back(Text(node.definition->className));
  }
  for (const ObjectConstantTemplate& constant : definition->constants)
    out.constants.emplace_back(constant.name, constant.value);
  return out;
}

// Every class after its superclass and its interfaces, else in the order of registration.
std::vector<Class> Catalogue(const char* recordLayouts) {
  auto recordSizes = ReadRecordSizes(recordLayouts);
  std::vector<Class> classes;
  // Keyed by the address of the definition, so a class reached through a subclass, an interface
  // list and the registry is described once.
  std::set<const ObjectDefinition*> done;
  // A lambda cannot name itself, so it receives itself as the first argument in order to recurse.
  auto add = [&](auto& self, const ObjectDefinition* definition, bool isModule) -> void {
    // Marked before the recursion, so that a definition met again on the way down returns at once.
    if (!done.insert(definition).second) return;
    // Superclass and interfaces go in before the class itself. If B of A is registered ahead of A,
    // the result is A, B, and the later visit to A does nothing. The table in the header relies on
    // this order: a superclass index is always smaller than the index of the class.
    if (definition->super) self(self, definition->super, false);
    for (const ObjectDefinitionInterface& node : definition->interfaces) self(self, node.definition, false);
    classes.push_back(Describe(definition, isModule, recordSizes));
  };
  // Only a definition taken directly from the list of modules is marked as a module; those reached
  // by recursion are passed as classes.
  for (const auto& entry : IntrinsicClasses()) add(add, entry.value, false);
  for (const auto& entry : IntrinsicModules()) add(add, entry.value, true);
  return classes;
}

// Writes by hand, without a JSON library, so each text must go through Quoted or QuotedOrNull, and
// separators are put before an item, never after the last one, since JSON allows no trailing
// comma.
void WriteJSON(std::ostream& out, const std::vector<Class>& classes) {
  // Prints an array, leaving the form of one item to the callback. An empty list comes out as []
  // on one line.
  auto list = [&](const auto& items, auto write) {
    out << "[";
    for (size_t i = 0; i < items.size(); ++i) out << (i ? ",\n      " : "\n      "), write(items[i]);
    out << (items.empty() ? "]" : "\n    ]");
  };
  out << "{\n  \"classes\": [";
  for (size_t i = 0; i < classes.size(); ++i) {
    const Class& it = classes[i];
    out << (i ? ",\n" : "\n") << "  {\n    \"name\": " << Quoted(it.name) << ",\n    \"kind\": "
        << Quoted(it.isModule      ? "module"
                  : it.isInterface ? "interface"
                                   : "class")
        << ",\n    \"superclass\": " << (it.superclass.empty() ? "null" : Quoted(it.superclass))
        << ",\n    \"size\": " << it.size << ",\n    \"size32\": ";
    // Zero means unknown here, and null keeps a reader from taking it for a real size.
    it.size32 ? out << it.size32 : out << "null";
    out << ",\n    \"record\": " << (it.record.empty() ? "null" : Quoted(it.record))
        << ",\n    \"constructor\": " << QuotedOrNull(it.constructor)
        << ",\n    \"destructor\": " << QuotedOrNull(it.destructor)
        << ",\n    \"finalizer\": " << QuotedOrNull(it.finalizer) << ",\n    \"eventCount\": " << it.eventCount
        << ",\n    \"events\": ";
    list(it.events, [&](const Event& e) {
      out << "{\"name\": " << Quoted(e.name) << ", \"index\": " << e.index
          << ", \"parameters\": " << Quoted(e.parameters) << ", \"result\": " << Quoted(e.result) << "}";
    });
    out << ",\n    \"handlers\": ";
    list(it.handlers, [&](const auto& h) {
      out << "{\"event\": " << Quoted(h.first) << ", \"function\": " << QuotedOrNull(h.second) << "}";
    });
    out << ",\n    \"methods\": ";
    list(it.methods, [&](const Member& m) {
      out << "{\"name\": " << Quoted(m.name) << ", \"signature\": " << Quoted(m.signature)
          << ", \"parameters\": " << Quoted(m.prototype) << ", \"result\": " << Quoted(m.result)
          << ", \"function\": " << QuotedOrNull(m.function) << ", \"flags\": " << m.flags << "}";
    });
    out << ",\n    \"properties\": ";
    list(it.properties, [&](const Property& p) {
      out << "{\"name\": " << Quoted(p.name) << ", \"typeCode\": " << Quoted(p.typeCode)
          << ", \"declaration\": " << Quoted(p.declaration) << ", \"getter\": " << QuotedOrNull(p.getter)
          << ", \"setter\": " << QuotedOrNull(p.setter) << ", \"argument\": " << p.argument << "}";
    });
    out << ",\n    \"interfaces\": ";
    list(it.interfaces, [&](const std::string& name) { out << Quoted(name); });
    out << ",\n    \"constants\": ";
    list(it.constants,
         [&](const auto& c) { out << "{\"name\": " << Quoted(c.first) << ", \"value\": " << c.second << "}"; });
    out << "\n  }";
  }
  out << "\n  ]\n}\n";
}

// A C string literal.
std::string Literal(const std::string& text) { return Quoted(text); }

// A C identifier from a member's name.
std::string Identifier(const std::string& text) {
  // Each character other than a letter or digit becomes an underscore, so Foo.Bar gives Foo_Bar. A
  // leading digit does no harm, because the result is only used after a DUZEVU_ prefix. The cast
  // matters because isalnum is undefined for negative values.
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// The exported functions have types of their own, so each needs the cast to fit the table's common
// field type; a missing one becomes 0, a null pointer in C.
std::string Code(const char* function) { return function ? std::string("(RuntimeCode)") + function : "0"; }

// Emits the macros for every includer, and the tables behind DUZEVU_CATALOG_TABLES, so that a
// plain include defines no data and refers to none of the functions.
void WriteHeader(std::ostream& out, const std::vector<Class>& classes, const char* publicHeaders) {
  out << R"(// The built-in classes and modules of the library, as a compiler needs them: written by the build from the library's
// own definitions. docs/compiler-guide.md explains it with FolderItem. catalog.json holds the same; the pkg-config file
// and the CMake package say where both are.
//
// For each class: DUZEVU_SIZE_<Class> is its instance size with the object header, DUZEVU_SIZE32_<Class> the same with
// 4-byte pointers where its instances are a public record, DUZEVU_EVENTS_<Class> its number of event rows, inherited
// ones included, DUZEVU_EVENT_<Class>_<Event> the index of each of its own events in an object's event table, and
// DUZEVU_CONSTANT_<Class>_<Name> each of its constants.
// Compiled with DUZEVU_CATALOG_TABLES defined, it also holds kDuzevuCatalog: every row of every class, with the
// exported function behind each, from which a program fills the RuntimeClass records that it makes.

#ifndef DUZEVU_CATALOG_H
#define DUZEVU_CATALOG_H

#include "duzevu/objects.h"

)";
  for (const Class& it : classes) {
    std::string id = Identifier(it.name);
    out << "// " << (it.isModule ? "Module " : it.isInterface ? "Interface " : "Class ") << it.name;
    if (!it.superclass.empty()) out << ", of " << it.superclass;
    // RuntimeObject is the bare object header, so naming it as the record would tell the reader
    // nothing.
    out << (it.record.empty() || it.record == "RuntimeObject" ? "" : ", instances are " + it.record) << "\n";
    out << "#define DUZEVU_SIZE_" << id << " " << it.size << "\n";
    // An unknown size leaves the macro undefined instead of 0, so code that relies on it fails to
    // compile rather than using a wrong size.
    if (it.size32) out << "#define DUZEVU_SIZE32_" << id << " " << it.size32 << "\n";
    out << "#define DUZEVU_EVENTS_" << id << " " << it.eventCount << "\n";
    for (const Event& e : it.events) {
      // For an event Bar of class Foo with index 2 and parameter x As Integer, the line reads:
      // #define DUZEVU_EVENT_Foo_Bar 2  // Bar(x As Integer).
      out << "#define DUZEVU_EVENT_" << id << "_" << Identifier(e.name) << " " << e.index << "  // " << e.name << "("
          << e.parameters << ")" << (e.result.empty() ? "" : " As " + e.result) << "\n";
    }
    for (const auto& [name, value] : it.constants) {
      out << "#define DUZEVU_CONSTANT_" << id << "_" << Identifier(name) << " " << value << "\n";
    }
  }
  out << R"(
// One row of a class, as the catalogue lists it. A function is null where the library has none.
typedef struct DuzevuCatalogMethod {
  const char* name;
  const char* signature;   // as in a RuntimeMethod row
  const char* parameters;  // the language's declaration of them
  const char* result;      // the language's type, or ""
  RuntimeCode function;
  uint32_t flags;  // of the RuntimeMethod row
} DuzevuCatalogMethod;

typedef struct DuzevuCatalogProperty {
  const char* name;
  const char* typeCode;
  RuntimeCode getter, setter;
  intptr_t argument;  // with 8-byte pointers
} DuzevuCatalogProperty;

typedef struct DuzevuCatalogEvent {
  const char* name;
  int32_t index;
  const char* parameters;
  const char* result;
} DuzevuCatalogEvent;

// The class's own handler of an event that it inherits.
typedef struct DuzevuCatalogHandler {
  const char* event;
  RuntimeCode function;
} DuzevuCatalogHandler;

typedef struct DuzevuCatalogConstant {
  const char* name;
  int32_t value;
} DuzevuCatalogConstant;

typedef struct DuzevuCatalogClass {
  const char* name;
  int32_t superclass;  // its index in kDuzevuCatalog, which stands before this one; -1 for none
  uint8_t isModule, isInterface;
  uint32_t instanceSize;  // 0 for a module
  RuntimeObjectHook constructor, destructor, finalizer;
  int32_t eventCount;  // inherited ones included
  int32_t ownEventCount;
  const DuzevuCatalogEvent* events;
  int32_t handlerCount;
  const DuzevuCatalogHandler* handlers;
  int32_t methodCount;
  const DuzevuCatalogMethod* methods;
  int32_t propertyCount;
  const DuzevuCatalogProperty* properties;
  int32_t interfaceCount;
  const int32_t* interfaces;  // indices in kDuzevuCatalog
  int32_t constantCount;
  const DuzevuCatalogConstant* constants;
} DuzevuCatalogClass;

#ifdef DUZEVU_CATALOG_TABLES

// Every function that the tables name.
)";
  // Directory entries come in no fixed order; the sorted set makes the include lines the same on
  // each run. The search does not enter subdirectories.
  std::set<std::string> headers;
  for (const auto& entry : std::filesystem::directory_iterator(publicHeaders)) {
    std::string file = entry.path().filename();
    // The catalogue must not include itself, hence the exception for catalog.h.
    if (file.ends_with(".h") && file != "catalog.h") headers.insert(file);
  }
  for (const std::string& file : headers) out << "#include \"duzevu/" << file << "\"\n";
  out << "\n";
  // Maps a name to its row in kDuzevuCatalog. It is valid only as long as the final table is
  // written in the order of this same vector.
  std::map<std::string, size_t> indexOf;
  for (size_t i = 0; i < classes.size(); ++i) indexOf[classes[i].name] = i;
  // The row arrays come first because the final table points to them. They are numbered by class
  // index, which is unique and needs no conversion to an identifier. Empty lists get no array, as
  // standard C before C23 has no empty initializer.
  for (size_t i = 0; i < classes.size(); ++i) {
    const Class& it = classes[i];
    std::string id = std::to_string(i);
    if (!it.events.empty()) {
      out << "static const DuzevuCatalogEvent kDuzevuEvents" << id << "[] = {\n";
      for (const Event& e : it.events)
        out << "    {" << Literal(e.name) << ", " << e.index << ", " << Literal(e.parameters) << ", "
            << Literal(e.result) << "},\n";
      out << "};\n";
    }
    if (!it.handlers.empty()) {
      out << "static const DuzevuCatalogHandler kDuzevuHandlers" << id << "[] = {\n";
      for (const auto& [event, function] : it.handlers)
        out << "    {" << Literal(event) << ", " << Code(function) << "},\n";
      out << "};\n";
    }
    if (!it.methods.empty()) {
      out << "static const DuzevuCatalogMethod kDuzevuMethods" << id << "[] = {\n";
      for (const Member& m : it.methods)
        out << "    {" << Literal(m.name) << ", " << Literal(m.signature) << ", " << Literal(m.prototype) << ", "
            << Literal(m.result) << ", " << Code(m.function) << ", " << m.flags << "},\n";
      out << "};\n";
    }
    if (!it.properties.empty()) {
      out << "static const DuzevuCatalogProperty kDuzevuProperties" << id << "[] = {\n";
      for (const Property& p : it.properties)
        out << "    {" << Literal(p.name) << ", " << Literal(p.typeCode) << ", " << Code(p.getter) << ", "
            << Code(p.setter) << ", " << p.argument << "},\n";
      out << "};\n";
    }
    if (!it.interfaces.empty()) {
      out << "static const int32_t kDuzevuInterfaces" << id << "[] = {";
      // at() throws for a name that is not in the catalogue, where operator[] would quietly insert
      // it with index 0 and point to the wrong class.
      for (const std::string& name : it.interfaces) out << indexOf.at(name) << ", ";
      out << "};\n";
    }
    if (!it.constants.empty()) {
      out << "static const DuzevuCatalogConstant kDuzevuConstants" << id << "[] = {\n";
      for (const auto& [name, value] : it.constants) out << "    {" << Literal(name) << ", " << value << "},\n";
      out << "};\n";
    }
  }
  // Makes two adjacent fields, a count and a pointer: three methods in class 7 give "3,
  // kDuzevuMethods7", none give "0, 0". The emptiness test must agree with the one that decided
  // whether to write the array.
  auto rows = [&](const auto& items, const char* table, const std::string& id) {
    return std::to_string(items.size()) + ", " + (items.empty() ? std::string("0") : table + id);
  };
  // Like Code, but with the type of the constructor, destructor and finalizer fields.
  auto hook = [](const char* function) {
    return function ? std::string("(RuntimeObjectHook)") + function : std::string("0");
  };
  out << "\nstatic const DuzevuCatalogClass kDuzevuCatalog[] = {\n";
  // The initializers are positional, so their order has to follow the fields of DuzevuCatalogClass
  // above. A change to that struct must be made here as well.
  for (size_t i = 0; i < classes.size(); ++i) {
    const Class& it = classes[i];
    std::string id = std::to_string(i);
    // The conversion to int keeps the conditional signed; mixed with size_t, the -1 would come out
    // as a huge positive number.
    out << "    {" << Literal(it.name) << ", " << (it.superclass.empty() ? -1 : int(indexOf.at(it.superclass))) << ", "
        << it.isModule << ", " << it.isInterface << ", " << it.size << ", " << hook(it.constructor) << ", "
        << hook(it.destructor) << ", " << hook(it.finalizer) << ", " << it.eventCount << ", "
        << rows(it.events, "kDuzevuEvents", id) << ", " << rows(it.handlers, "kDuzevuHandlers", id) << ", "
        << rows(it.methods, "kDuzevuMethods", id) << ", " << rows(it.properties, "kDuzevuProperties", id) << ", "
        << rows(it.interfaces, "kDuzevuInterfaces", id) << ", " << rows(it.constants, "kDuzevuConstants", id) << "},\n";
  }
  // The first #endif closes DUZEVU_CATALOG_TABLES, the second the include guard.
  out << "};\n\n#endif\n\n#endif\n";
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage; 1 means a fault in the definitions or a failure to write.
  if (argc != 5) return std::fprintf(stderr, "usage: make_catalog RECORD_LAYOUTS PUBLIC_HEADERS HEADER JSON\n"), 2;
  // The library records the run-time classes of the exceptions that it raises as it defines them, so they must exist
  // first; nothing here makes an object.
  for (const char* name :
       {"RuntimeException", "NilObjectException", "IllegalCastException", "OutOfBoundsException", "ObjCException"}) {
    RuntimeNewClass(nullptr, 0, 0, 0, 0, 0, 0)->name = string(name).ExtractStringStorage();
  }
  // These calls have to come before Catalogue, which walks the registered classes once and would
  // not see a later addition.
  CreateApplicationClass();
  CreateControlClasses();
  // Start-up leaves the picture classes to the programs that use them; they are built-in all the same.
  InitPictureClass();
  CreateObject2DClasses();
  std::vector<Class> classes = Catalogue(argv[1]);
  for (const std::string& fault : gFaults) std::fprintf(stderr, "make_catalog: %s\n", fault.c_str());
  // Leaving before the streams are opened keeps the files of an earlier run intact, since opening
  // them truncates.
  if (!gFaults.empty()) return 1;
  std::ofstream header(argv[3]), json(argv[4]);
  WriteHeader(header, classes, argv[2]);
  WriteJSON(json, classes);
  return header && json ? 0 : 1;
}
