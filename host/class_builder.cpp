/*
 * Gathers the description of a class call by call and turns it into the run-time record and tables
 * that the library reads. Restart takes the superclass as the starting point, the calls after it
 * add rows to lists, and Build makes the class and fills its tables from them. Inherited rows come
 * first in each table, so a member keeps its index in every subclass. Interfaces are filled last,
 * because their tables are resolved against the finished methods. Row texts are never freed, and a
 * cache keyed by the address of their bytes lets classes share them.
 */
#include "host/class_builder.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>

#include "duzevu/external_strings.h"

namespace duzevu::host {
namespace {

// A text's bytes, without counting them.
std::string_view TextOf(stringStorage* text) {
  return text ? std::string_view(StringToCString(text), text->length) : "";
}

// Names and signatures are ASCII, and match ignoring case.
bool Same(stringStorage* text, std::string_view name) {
  std::string_view have = TextOf(text);
  // The sizes are compared first, so a mere prefix does not match and the comparison stays inside
  // both texts, which need no terminator.
  return have.size() == name.size() && strncasecmp(have.data(), name.data(), name.size()) == 0;
}

// The rows' texts last as long as the process, so they are laid out as a compiler lays out a literal: a storage beside
// its bytes, holding more references than any run drops, so that the library never frees it. They lie side by side in
// blocks of the host's own, each of which begins with the address of the one before, so that all stay reachable.
class LastingTexts {
 public:
  // Null for an empty text, tagged ASCII as the library tags a C string.
  stringStorage* Make(std::string_view text) {
    if (text.empty()) return nullptr;
    constexpr size_t kAlignment = alignof(stringStorage), kZeros = 4;
    // Counts the header, a padding byte, a length byte, the text and its closing zeros, rounded up
    // to the alignment. With an alignment of 8, a text of five letters needs 2 + 5 + 4 = 11 bytes
    // after the header and gets 16.
    size_t size = (sizeof(stringStorage) + 2 + text.size() + kZeros + kAlignment - 1) & ~(kAlignment - 1);
    auto* storage = reinterpret_cast<stringStorage*>(Take(size));
    storage->count = kCount;
    storage->buffer = reinterpret_cast<uint8_t*>(storage + 1) + 1;  // the text at an even address
    storage->capacity = 1 + text.size() + kZeros;
    storage->length = text.size();
    storage->encoding = kEncodingASCII;
    // The byte before the text holds its length as far as a byte can: a text of 300 bytes stores
    // 255 here, and the full length is in the storage.
    storage->buffer[0] = std::min<size_t>(text.size(), 255);
    std::memcpy(storage->buffer + 1, text.data(), text.size());
    std::memset(storage->buffer + 1 + text.size(), 0, kZeros);
    return storage;
  }

 private:
  static constexpr size_t kBlockSize = 16 << 10;
  // Halfway up the range leaves as much room for references added as for references dropped.
  static constexpr int32_t kCount = INT32_MAX / 2;

  // Hands out the next bytes of the current block. Sizes must be multiples of the storage's
  // alignment, or the next storage would be misaligned.
  char* Take(size_t size) {
    // Both pointers start out null, so the room is 0 and the first call makes a block. What is
    // left of an old block is not used again.
    if (static_cast<size_t>(end_ - next_) < size) {
      // A text too large for a usual block gets one of its own size, with room for the link in
      // front.
      size_t blockSize = std::max(kBlockSize, size + alignof(stringStorage));
      auto* block = static_cast<char*>(std::malloc(blockSize));
      if (!block) std::fprintf(stderr, "Out of memory for the class texts\n"), abort();
      std::memcpy(block, &lastBlock_, sizeof lastBlock_);
      lastBlock_ = block;
      // The link fits in this space because the storage itself holds a pointer, so its alignment
      // suits one, and the texts after it start aligned.
      next_ = block + alignof(stringStorage);
      end_ = block + blockSize;
    }
    return std::exchange(next_, next_ + size);
  }

  char* next_ = nullptr;
  char* end_ = nullptr;
  void* lastBlock_ = nullptr;
};

stringStorage* NewText(std::string_view text) {
  static LastingTexts texts;
  return texts.Make(text);
}

template <class Table>
auto RowsOf(const Table& table) {
  return std::span(table.rows, table.count);
}

// The interface entries follow the class record in its heap block.
std::span<RuntimeInterface> InterfacesOf(RuntimeClass* objectClass) {
  // The count is read from the record, so it must be set before this is called.
  return {reinterpret_cast<RuntimeInterface*>(objectClass + 1), static_cast<size_t>(objectClass->interfaceCount)};
}

// The row of that signature, or null.
RuntimeMethod* FindSignature(std::span<RuntimeMethod> rows, std::string_view signature) {
  for (RuntimeMethod& row : rows) {
    if (Same(row.signature, signature)) return &row;
  }
  return nullptr;
}

// The last row of that name, so that a subclass's member hides an inherited one; null when there is none.
template <class Row>
Row* FindLastRow(std::span<Row> rows, std::string_view name) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (Same(row->name, name)) return &*row;
  }
  return nullptr;
}

// The assigning form of a method has "=" before its name.
std::string_view NameIn(std::string_view signature) {
  // Skips the "=" and stops at the first "%", so "=Width%x" gives "Width": start is 1, the "%" is
  // at 6, and 5 characters are taken. Without a "%" the rest of the signature is the name. The
  // signature must not be empty, since its first character is read.
  size_t start = signature[0] == '=';
  return signature.substr(start, signature.find('%') - start);
}

}  // namespace

ClassBuilder::ClassBuilder(std::string name, RuntimeClass* superclass) { Restart(std::move(name), superclass); }

// Makes the builder ready for another class. Whatever was set before is lost, so this comes ahead
// of every other call.
ClassBuilder& ClassBuilder::Restart(std::string name, RuntimeClass* superclass) {
  name_ = std::move(name);
  superclass_ = superclass;
  // Copies the record but not its tables, so the inherited rows are still the superclass's own and
  // must only be read.
  inherited_ = superclass ? *superclass : RuntimeClass{};
  own_ = {};
  own_.instanceSize = superclass ? superclass->instanceSize : sizeof(RuntimeObject);
  // New methods are numbered after the inherited ones: with 4 inherited, the first new one gets
  // index 4.
  own_.methods.count = inherited_.methods.count;
  // Clearing keeps the memory for the next class. The kept strings and the text cache are left
  // alone, because cached entries go by the addresses of those strings.
  methods_.clear();
  properties_.clear();
  events_.clear();
  handlers_.clear();
  interfaces_.clear();
  return *this;
}

ClassBuilder& ClassBuilder::InstanceSize(uint32_t size) { return own_.instanceSize = size, *this; }

ClassBuilder& ClassBuilder::AsInterface() { return own_.isAnInterface = true, *this; }

ClassBuilder& ClassBuilder::Constructor(Code hook) {
  return own_.constructor = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Destructor(Code hook) {
  return own_.destructor = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

ClassBuilder& ClassBuilder::Finalizer(Code hook) {
  return own_.finalizer = reinterpret_cast<RuntimeObjectHook>(hook.address), *this;
}

// Adding at the front moves no string already kept, so the pointers given out earlier stay valid.
LastingText ClassBuilder::Keep(std::string text) { return {kept_.emplace_front(std::move(text)).c_str()}; }

ClassBuilder& ClassBuilder::Method(std::string signature, Code code, uint32_t flags) {
  return Method(Keep(std::move(signature)), code, flags);
}

ClassBuilder& ClassBuilder::Method(LastingText text, Code code, uint32_t flags) {
  return Method(LastingText{nullptr}, text, code, flags);
}

ClassBuilder& ClassBuilder::Method(LastingText name, LastingText text, Code code, uint32_t flags) {
  std::string_view signature = text.text;
  // An override must match the whole signature and then takes over the inherited index. A method
  // that shares only the name gets a new one. With 3 inherited rows, a match on the second gives
  // index 1, and a new method gives index 3 and raises the count to 4.
  RuntimeMethod* overridden = FindSignature(RowsOf(inherited_.methods), signature);
  int32_t index = overridden ? overridden - inherited_.methods.rows : own_.methods.count++;
  // A null name means that the caller gave only a signature, and the name is cut out of it.
  methods_.push_back({name.text ? name.text : NameIn(signature), signature, code.address, flags, index});
  return *this;
}

// Finds the storage made earlier for the same bytes, or makes one. Each key has a single place in
// the table, so two texts that collide push each other out, which costs a second copy but never
// gives a wrong text.
stringStorage* ClassBuilder::RowText(std::string_view text) const {
  // The table is made on first use with all its entries null.
  if (!laidOut_) laidOut_ = std::make_unique<LaidOut[]>(size_t{1} << kLaidOutBits);
  constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  uint64_t key = (reinterpret_cast<uintptr_t>(text.data()) ^ text.size()) * kGoldenRatio;
  // The multiplication spreads the address over the high bits, and the shift keeps the top
  // kLaidOutBits of them, so the index always lies inside the table.
  LaidOut& entry = laidOut_[key >> (64 - kLaidOutBits)];
  // Compares address and length but not contents, so the bytes at an address must not change while
  // the builder is in use.
  if (entry.bytes != text.data() || !entry.text || entry.text->length != text.size())
    entry = {text.data(), NewText(text)};
  return entry.text;
}

// Only saves the lists from growing step by step; more rows than this may still be added.
ClassBuilder& ClassBuilder::Reserve(size_t methods, size_t properties) {
  methods_.reserve(methods);
  properties_.reserve(properties);
  return *this;
}

ClassBuilder& ClassBuilder::Property(std::string name, std::string typeCode, Code getter, Code setter,
                                     intptr_t argument) {
  return Property(Keep(std::move(name)), Keep(std::move(typeCode)), getter, setter, argument);
}

ClassBuilder& ClassBuilder::Property(LastingText name, LastingText typeCode, Code getter, Code setter,
                                     intptr_t argument) {
  return properties_.push_back({name.text, typeCode.text, getter.address, setter.address, argument}), *this;
}

ClassBuilder& ClassBuilder::Event(std::string name) { return Event(Keep(std::move(name))); }

ClassBuilder& ClassBuilder::Event(LastingText name) { return events_.push_back(name.text), *this; }

ClassBuilder& ClassBuilder::Handles(std::string event, Code handler) {
  return Handles(Keep(std::move(event)), handler);
}

ClassBuilder& ClassBuilder::Handles(LastingText event, Code handler) {
  return handlers_.emplace_back(event.text, handler.address), *this;
}

ClassBuilder& ClassBuilder::Implements(RuntimeClass* interface) { return interfaces_.push_back(interface), *this; }

RuntimeClass* ClassBuilder::Build() const {
  // The method count already includes the inherited rows, while the other counts are added up
  // here.
  RuntimeClass* out =
      RuntimeNewClass(superclass_, own_.methods.count, inherited_.interfaceCount + interfaces_.size(),
                      inherited_.events.count + events_.size(), 0, inherited_.properties.count + properties_.size(), 0);
  // The name goes round the cache, because name_ may hold the next class's name at the same
  // address. "Timer" followed by "Color", of equal length, would otherwise get the text of
  // "Timer".
  out->name = NewText(name_.c_str());
  out->instanceSize = own_.instanceSize;
  out->isAnInterface = own_.isAnInterface;
  out->constructor = own_.constructor;
  out->destructor = own_.destructor;
  out->finalizer = own_.finalizer;
  FillMethods(out);
  FillEvents(out);
  FillProperties(out);
  FillInterfaces(out);
  return out;
}

void ClassBuilder::FillMethods(RuntimeClass* out) const {
  for (const MethodRow& method : methods_) {
    RuntimeMethod& row = out->methods.rows[method.index];
    // A row that already has a name is an inherited one being overridden: it keeps its name and
    // signature, and only its flags and code change.
    if (!row.name) {
      row.name = RowText(method.name);
      row.signature = RowText(method.signature);
    }
    row.flags = method.flags;
    row.code = method.code;
  }
}

void ClassBuilder::FillEvents(RuntimeClass* out) const {
  RuntimeEvent* next = out->events.rows + inherited_.events.count;
  for (const char* name : events_) next++->name = RowText(name);
  for (const auto& [event, handler] : handlers_) {
    // Searches the inherited events alone, so a class can't handle an event that it declares
    // itself. Of several with one name, the last is taken.
    RuntimeEvent* row = FindLastRow(RowsOf(out->events).first(inherited_.events.count), event);
    if (!row) {
      std::fprintf(stderr, "%s handles %s, which it does not inherit\n", name_.c_str(), event);
      abort();
    }
    row->code = handler;
  }
}

void ClassBuilder::FillProperties(RuntimeClass* out) const {
  // Properties are always added after the inherited ones. One with an inherited name gets a row of
  // its own, and a search from the end finds it first.
  RuntimeProperty* next = out->properties.rows + inherited_.properties.count;
  for (const PropertyRow& it : properties_) {
    RuntimeProperty& row = *next++;
    row.name = RowText(it.name);
    row.typeCode = RowText(it.typeCode);
    row.argument = it.argument;
    row.getter = it.getter;
    row.setter = it.setter;
  }
}

// An inherited interface gets a new table too, so that it leads to this class's overrides.
void ClassBuilder::FillInterfaces(RuntimeClass* out) const {
  // The class's own interfaces go after the inherited entries, and the loop below then fills the
  // tables of both.
  RuntimeInterface* next = InterfacesOf(out).data() + inherited_.interfaceCount;
  for (RuntimeClass* interface : interfaces_) next++->interfaceClass = interface;
  for (RuntimeInterface& entry : InterfacesOf(out)) {
    entry.methodCount = entry.interfaceClass->methods.count;
    // The slots follow the order of the interface's own methods, one for each.
    RuntimeCode* slot = entry.methods = RuntimeNewVtable(entry.methodCount);
    for (RuntimeMethod& wanted : RowsOf(entry.interfaceClass->methods)) {
      // The exact signature wins. Failing that, the last method of the same name stands in, and a
      // slot with neither is left null.
      RuntimeMethod* method = FindSignature(RowsOf(out->methods), TextOf(wanted.signature));
      if (!method) method = FindLastRow(RowsOf(out->methods), TextOf(wanted.name));
      *slot++ = method ? method->code : nullptr;
    }
  }
}

}  // namespace duzevu::host
