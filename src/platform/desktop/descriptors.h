// Descriptors: typed values that Apple events carry, held in memory. A descriptor is plain data of a four-character
// type, a list of descriptors, a record of descriptors under keywords (whatever its type, such as 'reco' or 'obj '),
// or an Apple event, which is a record of parameters with a second record of attributes. Numbers and codes in data
// are in host byte order.
//
// Programs and plug-ins hold descriptors as AEDesc records; everything here that takes an AEDesc also accepts the
// all-zero 'null' one.

#pragma once

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/block_allocator.h"
#include "base/byte_order.h"
#include "duzevu/apple_event_records.h"

namespace duzevu {

using DescType = uint32_t;
using AEStatus = int32_t;

inline constexpr DescType kNullType = FourCharCode("null"), kListType = FourCharCode("list");
inline constexpr DescType kRecordType = FourCharCode("reco"), kEventType = FourCharCode("aevt");
inline constexpr DescType kAnyType = FourCharCode("****"), kTextType = FourCharCode("TEXT");
inline constexpr DescType kUnicodeType = FourCharCode("utxt"), kStyledTextType = FourCharCode("STXT");
inline constexpr DescType kShortType = FourCharCode("shor"), kLongType = FourCharCode("long");
inline constexpr DescType kMagnitudeType = FourCharCode("magn"), kComplexType = FourCharCode("comp");
inline constexpr DescType kSingleType = FourCharCode("sing"), kDoubleType = FourCharCode("doub");
inline constexpr DescType kBooleanType = FourCharCode("bool"), kTypeType = FourCharCode("type");
inline constexpr DescType kEnumType = FourCharCode("enum"), kSpecifierType = FourCharCode("obj ");
inline constexpr DescType kFSSpecType = FourCharCode("fss "), kAliasType = FourCharCode("alis");
inline constexpr DescType kURLType = FourCharCode("furl"), kScriptType = FourCharCode("scpt");
inline constexpr DescType kProcessType = FourCharCode("psn "), kSignatureType = FourCharCode("sign");
inline constexpr DescType kBundleType = FourCharCode("bund");
// The direct object of an event, and of a reply.
inline constexpr DescType kDirectObject = FourCharCode("----");
// Attributes of every event.
inline constexpr DescType kEventClassAttribute = FourCharCode("evcl"), kEventIDAttribute = FourCharCode("evid");
inline constexpr DescType kAddressAttribute = FourCharCode("addr"), kReturnIDAttribute = FourCharCode("rtid");
inline constexpr DescType kTransactionAttribute = FourCharCode("tran"), kTimeoutAttribute = FourCharCode("timo");

// Room for the entries of lists and records. A list of some thousand items is refilled again and again by a program
// that builds one per event; the system would take each such block back when it is freed and fault its pages in again
// when the list grows. So blocks from 4 KB to 2 MB come in sizes of powers of two, and the last block freed of each
// size waits for the next list: at most 4 MB stay.
void* TakeEntryBlock(size_t bytes);
void GiveEntryBlock(void* block, size_t bytes);

template <class T>
using EntryAllocator = BlockAllocator<T, TakeEntryBlock, GiveEntryBlock>;

class Descriptor {
 public:
  enum class Shape : uint8_t { kData, kList, kRecord, kEvent };
  struct Entry;

  Descriptor() = default;
  // Lists and records may nest deeper than a thread's stack has room for calls, so copying and destroying one go
  // through its levels in a loop rather than by a call for each.
  Descriptor(const Descriptor& other);
  Descriptor(Descriptor&&) noexcept = default;
  Descriptor& operator=(const Descriptor& other);
  Descriptor& operator=(Descriptor&&) noexcept = default;
  ~Descriptor();
  Descriptor(DescType type, std::string_view bytes);
  // No data.
  explicit Descriptor(DescType type);
  static Descriptor List();
  static Descriptor Record(DescType type = kRecordType);
  // Addressed to the target, with a new return ID and no transaction.
  static Descriptor Event(DescType eventClass, DescType eventID, const Descriptor& target);
  template <class T>
  static Descriptor Of(DescType type, const T& value);

  DescType Type() const { return type_; }
  Shape GetShape() const { return shape_; }
  bool IsStructured() const { return shape_ != Shape::kData; }
  const std::string& Bytes() const { return bytes_; }
  // The first bytes of the data as a T; nothing when there are fewer.
  template <class T>
  std::optional<T> As() const {
    if (bytes_.size() < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data(), sizeof value);
    return value;
  }

  // Items of a list or record, from 1; the key of a list's item is 0.
  int32_t Count() const;
  const Descriptor* Item(int32_t index, DescType* key = nullptr) const;
  // Index 0 appends, and one past the end too; a record's item keeps its key.
  AEStatus PutItem(int32_t index, Descriptor value);

  // The parameters of an event, or the keys of a record.
  const Descriptor* Find(DescType key) const;
  AEStatus Put(DescType key, Descriptor value);
  const Descriptor* Attribute(DescType key) const;
  AEStatus PutAttribute(DescType key, Descriptor value);

  // A copy of the other type, or nothing when no coercion leads there. '****' takes any type.
  std::optional<Descriptor> CoercedTo(DescType type) const;

 private:
  Descriptor(DescType type, Shape shape);
  // The descriptor's own fields, without its entries.
  Descriptor Outer() const;
  void DestroyLevels();

  std::span<Entry> Items();
  std::span<const Entry> Items() const;
  std::span<const Entry> Attributes() const;

  DescType type_ = kNullType;
  Shape shape_ = Shape::kData;
  uint16_t attributeCount_ = 0;  // an event's attributes come first among the entries
  std::string bytes_;
  std::vector<Entry, EntryAllocator<Entry>> entries_;
};

struct Descriptor::Entry {
  DescType key;
  Descriptor value;
};

// These need an entry to be complete (making a descriptor may destroy its entries), so they stand after it.

inline Descriptor::~Descriptor() {
  if (!entries_.empty()) DestroyLevels();
}
inline Descriptor::Descriptor(DescType type, std::string_view bytes) : type_(type), bytes_(bytes) {}
inline Descriptor::Descriptor(DescType type) : type_(type) {}
inline Descriptor::Descriptor(DescType type, Shape shape) : type_(type), shape_(shape) {}
inline Descriptor Descriptor::List() { return Descriptor(kListType, Shape::kList); }
inline Descriptor Descriptor::Record(DescType type) { return Descriptor(type, Shape::kRecord); }
template <class T>
Descriptor Descriptor::Of(DescType type, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  return Descriptor(type, {reinterpret_cast<const char*>(&value), sizeof value});
}

inline std::span<Descriptor::Entry> Descriptor::Items() { return std::span(entries_).subspan(attributeCount_); }
inline std::span<const Descriptor::Entry> Descriptor::Items() const {
  return std::span(entries_).subspan(attributeCount_);
}
inline std::span<const Descriptor::Entry> Descriptor::Attributes() const {
  return std::span(entries_).first(attributeCount_);
}

// ---- AEDesc records: each owns a copy of its descriptor, until it is disposed. ----

AEDesc NewAEDesc(Descriptor value);
// The descriptor of a record; an all-zero one reads as 'null'.
const Descriptor& ContentsOf(const AEDesc& desc);
// The descriptor, to be changed in place, or null for an empty record, which holds nothing to change. A change keeps
// the type, which the record repeats.
Descriptor* ContentsToChange(AEDesc& desc);
void DisposeAEDesc(AEDesc& desc);
// The record holds the value in place of what it held.
void ReplaceAEDesc(AEDesc& desc, Descriptor value);

// ---- Sending ----

// The current process is {0, 2}.
struct ProcessNumber {
  uint32_t high = 0, low = 2;
};
inline constexpr DescType kFinderSignature = FourCharCode("MACS");

// Send modes.
inline constexpr int32_t kNoReply = 1, kQueueReply = 2, kWaitReply = 3;

// Handlers for events sent to this process; '****' as class or ID stands for any. A later handler of the same pair
// replaces the earlier one.
AEStatus InstallEventHandler(DescType eventClass, DescType eventID, AEEventHandler handler, intptr_t reference);
void RemoveEventHandler(DescType eventClass, DescType eventID);

// Runs the event at its target: this process's handler, or the desktop for the Finder. A reply is made unless the
// mode asks for none; it holds an 'errn' parameter when the handler fails. The timeout is in ticks and travels as
// the event's 'timo' attribute. Any other target is kAEProcessNotFound.
AEStatus SendEvent(const Descriptor& event, Descriptor* reply, int32_t mode, int32_t timeout);

}  // namespace duzevu
