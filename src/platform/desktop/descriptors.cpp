/*
 * Holds events and the values they carry, converts values from type to type, and delivers events
 * within this process or to the desktop. A Descriptor is a tree of plain bytes or of entries that
 * hold further descriptors, with an event's attributes in front of its items in one vector.
 * CoercedTo takes numbers through long double and files through CatalogItem, so that types need no
 * conversion for each pair. SendEvent reads the address attribute, then looks the event up in
 * kDesktopRequests or calls a function from sHandlers, which sees the event and the reply as
 * AEDesc records.
 */
#include "platform/desktop/descriptors.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>

#include "base/immortal.h"
#include "base/percent_escapes.h"
#include "platform/desktop/bundle.h"
#include "platform/desktop/desktop.h"
#include "platform/files/alias_record.h"
#include "platform/files/records.h"
#include "platform/text/transcoder.h"

// What the dataHandle of an AEDesc points to. NewAEDesc and ReplaceAEDesc allocate it and
// DisposeAEDesc deletes it, so plain copies of an AEDesc share one value, and just one of them may
// be disposed of.
struct duzevu::AEDescriptorData {
  Descriptor value;
};

namespace duzevu {
namespace {

constexpr DescType kNumberTypes[] = {kShortType,  kLongType,   kMagnitudeType, kComplexType,
                                     kSingleType, kDoubleType, kBooleanType};
constexpr DescType kFileTypes[] = {kFSSpecType, kAliasType, kURLType};

bool IsOneOf(DescType type, std::span<const DescType> types) { return std::ranges::find(types, type) != types.end(); }
bool IsText(DescType type) { return type == kTextType || type == kUnicodeType || type == kStyledTextType; }
bool IsCode(DescType type) { return type == kTypeType || type == kEnumType; }

// Types whose descriptors are plain data, which no record can become.
bool IsDataType(DescType type) {
  return IsOneOf(type, kNumberTypes) || IsOneOf(type, kFileTypes) || IsText(type) || IsCode(type) ||
         type == kNullType || type == kScriptType || type == kEventType;
}

// ---- Room for entries ----

constexpr int kSmallestKeptShift = 12, kLargestKeptShift = 21;

// One spare block for each power of two from 4096 to 2097152 bytes, ten places in all; null marks
// an empty place. TakeEntryBlock and GiveEntryBlock hold the lock just for the swap.
struct KeptBlocks {
  std::mutex lock;
  void* blocks[kLargestKeptShift - kSmallestKeptShift + 1] = {};
};

constinit Immortal<KeptBlocks> sKept;

// The place of the size among the kept ones, or -1.
int KeptShift(size_t bytes) {
  if (bytes <= size_t{1} << (kSmallestKeptShift - 1) || bytes > size_t{1} << kLargestKeptShift) return -1;
  // Rounds up to a power of two: 2049 to 4096 bytes give 12, and 4097 gives 13. Sizes up to 2048
  // were turned away above, so the result is never below kSmallestKeptShift.
  return std::bit_width(bytes - 1);
}

// ---- Text ----

std::optional<std::string> Transcode(std::string_view bytes, TextEncoding from, TextEncoding to) {
  std::unique_ptr<Transcoder> transcoder = Transcoder::Open(from, to);
  std::optional<TranscodedText> text = transcoder ? transcoder->Convert(bytes) : std::nullopt;
  if (!text) return std::nullopt;
  return std::move(text->bytes);
}

// The text as MacRoman bytes, for reading numbers and codes.
std::optional<std::string> PlainText(const Descriptor& text) {
  // Other types, even those that are no text at all, are read by their bytes as they stand.
  if (text.Type() != kUnicodeType) return text.Bytes();
  return Transcode(text.Bytes(), kEncodingUTF16, kEncodingMacRoman);
}

std::optional<Descriptor> TextAs(std::string_view macRoman, DescType type) {
  if (type != kUnicodeType) return Descriptor(type, macRoman);
  std::optional<std::string> units = Transcode(macRoman, kEncodingMacRoman, kEncodingUTF16);
  if (!units) return std::nullopt;
  return Descriptor(kUnicodeType, *units);
}

// ---- Numbers ----

// Every number type fits a long double without loss.
std::optional<long double> NumberOf(const Descriptor& from) {
  switch (from.Type()) {
    case kShortType: return from.As<int16_t>();
    case kLongType: return from.As<int32_t>();
    case kMagnitudeType: return from.As<uint32_t>();
    case kComplexType: return from.As<int64_t>();
    case kSingleType: return from.As<float>();
    case kDoubleType: return from.As<double>();
    case kBooleanType: {
      std::optional<uint8_t> flag = from.As<uint8_t>();
      // A Boolean byte other than 0 or 1 is refused and not taken for true.
      if (!flag || *flag > 1) return std::nullopt;
      return *flag;
    }
  }
  std::optional<std::string> text = PlainText(from);
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
  while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
  if (digits == "true") return 1;
  if (digits == "false") return 0;
  const char* end = digits.data() + digits.size();
  int64_t whole = 0;
  // Whole numbers are tried first, as a 64-bit one can have more digits than a double keeps. Both
  // reads must use up the text: "1.5" stops at the point here and succeeds below, and "12abc"
  // fails twice. A whole number too large for 64 bits ends up as a double.
  std::from_chars_result read = std::from_chars(digits.data(), end, whole);
  if (read.ec == std::errc() && read.ptr == end && !digits.empty()) return whole;
  double real = 0;
  read = std::from_chars(digits.data(), end, real);
  if (read.ec != std::errc() || read.ptr != end || digits.empty()) return std::nullopt;
  return real;
}

template <class T>
std::optional<Descriptor> WholeAs(long double value, DescType type) {
  value = std::round(value);
  // Tested after rounding and before the cast, which is undefined outside the range of T: as an
  // int16_t, 32767.4 becomes 32767 and 32767.5 is refused. The negation refuses NaN too.
  if (!(value >= static_cast<long double>(std::numeric_limits<T>::min()) &&
        value <= static_cast<long double>(std::numeric_limits<T>::max()))) {
    return std::nullopt;
  }
  return Descriptor::Of(type, static_cast<T>(value));
}

// A real keeps the digits of its own precision as text.
enum class Precision { kWhole, kSingle, kDouble };

std::optional<Descriptor> NumberAs(long double value, DescType type, Precision precision) {
  switch (type) {
    case kShortType: return WholeAs<int16_t>(value, type);
    case kLongType: return WholeAs<int32_t>(value, type);
    case kMagnitudeType: return WholeAs<uint32_t>(value, type);
    case kComplexType: return WholeAs<int64_t>(value, type);
    case kDoubleType: return Descriptor::Of(type, static_cast<double>(value));
    case kSingleType: {
      // A number that rounds to the largest Single is one; from half a step beyond, it would become infinity.
      float single = static_cast<float>(value);
      if (std::isinf(single) && std::isfinite(value)) return std::nullopt;
      return Descriptor::Of(type, single);
    }
    case kBooleanType:
      if (value != 0 && value != 1) return std::nullopt;
      return Descriptor::Of(type, static_cast<uint8_t>(value));
  }
  char buffer[64];
  std::to_chars_result written{};
  // Without a precision, to_chars writes the shortest text that reads back as the same value of
  // its type. The Single 0.1 thus gives 0.1; as a double it would give 0.10000000149011612.
  if (precision == Precision::kSingle) {
    written = std::to_chars(buffer, std::end(buffer), static_cast<float>(value));
  } else if (precision == Precision::kDouble) {
    written = std::to_chars(buffer, std::end(buffer), static_cast<double>(value));
  } else {
    written = std::to_chars(buffer, std::end(buffer), static_cast<int64_t>(value));
  }
  return TextAs({buffer, written.ptr}, type);
}

// ---- Files ----

constexpr std::string_view kFileScheme = "file://";

// Every byte of the path but letters, digits, "-._~" and "/" is escaped.
std::string FileURLOfPath(std::string_view path) {
  return std::string(kFileScheme) + PercentEscaped(path, [](unsigned char byte) {
           return std::isalnum(byte) || std::string_view("-._~/").find(byte) != std::string_view::npos;
         });
}

// Whether the text starts with the prefix, in any case of its ASCII letters.
bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The absolute path of a file URL without a host, or with "localhost"; a scheme and a host are the same in any case.
// An escaped "/" or zero byte would lead to another file.
std::optional<std::string> PathOfFileURL(std::string_view url) {
  constexpr std::string_view kLocalHost = "localhost";
  if (!StartsIgnoringCase(url, kFileScheme)) return std::nullopt;
  url.remove_prefix(kFileScheme.size());
  // The host is dropped only with a "/" behind it, so "localhostile/x" is not cut short; any other
  // host fails the test below.
  if (StartsIgnoringCase(url, kLocalHost) && url.substr(kLocalHost.size()).starts_with('/')) {
    url.remove_prefix(kLocalHost.size());
  }
  if (!url.starts_with('/')) return std::nullopt;
  std::string path;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    uint8_t byte = 0;
    auto [end, error] = std::from_chars(url.data() + i + 1, url.data() + std::min(i + 3, url.size()), byte, 16);
    // Exactly two hexadecimal digits must follow: "%4" at the end of the text stops short of i + 3
    // and is refused.
    if (error != std::errc() || end != url.data() + i + 3 || byte == '/') return std::nullopt;
    path += static_cast<char>(byte);
    i += 2;
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

// CatalogItem is the common form between the file types. CoercedTo joins this function to ItemAs,
// so a new file type needs a case in each and a place in kFileTypes.
std::optional<CatalogItem> ItemOf(const Descriptor& from) {
  switch (from.Type()) {
    case kFSSpecType: {
      std::optional<FSSpec> spec = from.As<FSSpec>();
      if (!spec) return std::nullopt;
      FileResult<CatalogItem> item = ItemOfFSSpec(*spec);
      return item ? std::optional(*item) : std::nullopt;
    }
    case kAliasType: return ResolveAliasRecord(CatalogItem(), from.Bytes());
    case kURLType: {
      std::optional<std::string> path = PathOfFileURL(from.Bytes());
      if (!path) return std::nullopt;
      FileResult<CatalogItem> item = CatalogItem::AtPath(*path);
      return item ? std::optional(*item) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<Descriptor> ItemAs(const CatalogItem& item, DescType type) {
  switch (type) {
    case kFSSpecType: return Descriptor::Of(type, MakeFSSpec(item));
    case kAliasType: {
      FileResult<std::string> record = NewAlias(CatalogItem(), item);
      return record ? std::optional(Descriptor(type, *record)) : std::nullopt;
    }
    case kURLType: return Descriptor(type, FileURLOfPath(item.Path()));
  }
  return std::nullopt;
}

// ---- Records ----

std::optional<Descriptor> RecordAs(const Descriptor& record, DescType type) {
  if (type == kListType) {
    Descriptor list = Descriptor::List();
    // Item gives no null for 1 to Count(). The keys are dropped and the order stays.
    for (int32_t i = 1; i <= record.Count(); ++i) list.PutItem(0, *record.Item(i));
    return list;
  }
  if (IsDataType(type)) return std::nullopt;
  // Any type that is not plain data is taken for a kind of record, which gets the same keys and
  // values.
  Descriptor coerced = Descriptor::Record(type);
  DescType key = 0;
  for (int32_t i = 1; i <= record.Count(); ++i) {
    const Descriptor* item = record.Item(i, &key);
    coerced.Put(key, *item);
  }
  return coerced;
}

// ---- Handlers ----

struct HandlerRow {
  DescType eventClass, eventID;
  AEEventHandler handler;
  intptr_t reference;
};

Immortal<std::vector<HandlerRow>> sHandlers;

std::vector<HandlerRow>& Handlers() { return *sHandlers; }

const HandlerRow* FindHandler(DescType eventClass, DescType eventID) {
  // Goes from the narrowest match to the widest, so a handler for the exact pair comes before one
  // with kAnyType, even if that was installed earlier.
  const std::pair<DescType, DescType> tries[] = {
      {eventClass, eventID}, {eventClass, kAnyType}, {kAnyType, eventID}, {kAnyType, kAnyType}};
  for (auto [wantedClass, wantedID] : tries) {
    for (const HandlerRow& row : Handlers()) {
      if (row.eventClass == wantedClass && row.eventID == wantedID) return &row;
    }
  }
  return nullptr;
}

DescType CodeAttribute(const Descriptor& event, DescType key) {
  const Descriptor* code = event.Attribute(key);
  // A missing attribute, or one that does not read as a code, counts as 0.
  return code ? code->As<DescType>().value_or(0) : 0;
}

AEStatus RunHandler(const Descriptor& event, Descriptor* reply) {
  const HandlerRow* row =
      FindHandler(CodeAttribute(event, kEventClassAttribute), CodeAttribute(event, kEventIDAttribute));
  if (!row) return kAEEventNotHandled;
  // The handler may install others, which moves the rows.
  HandlerRow found = *row;
  AEDesc eventDesc = NewAEDesc(event);
  // The reply moves into a record that the handler can fill or replace. If none is wanted, the
  // handler still gets a record, though an empty one.
  AEDesc replyDesc = reply ? NewAEDesc(std::move(*reply)) : AEDesc{kNullType, nullptr};
  AEStatus status = found.handler(&eventDesc, &replyDesc, found.reference);
  // Read back from the record, as the handler may have put another value in it; this has to come
  // before the record is disposed of.
  if (reply) *reply = ContentsOf(replyDesc);
  DisposeAEDesc(eventDesc);
  DisposeAEDesc(replyDesc);
  return status;
}

// The Finder's requests, and what the desktop does of them: it opens items and shows where they lie. It keeps its
// windows up to date by itself, selects what it shows and has no window to bring to the front.
struct DesktopRequest {
  DescType eventClass, eventID;
  bool takesItems;
  FileStatus (*act)(const CatalogItem& item);  // null for a request that needs nothing done
};

constexpr DesktopRequest kDesktopRequests[] = {
    {FourCharCode("aevt"), FourCharCode("odoc"), true, OpenOnDesktop},
    {FourCharCode("misc"), FourCharCode("mvis"), true, RevealOnDesktop},
    {FourCharCode("misc"), FourCharCode("slct"), true, nullptr},
    {FourCharCode("fndr"), FourCharCode("fupd"), true, nullptr},
    {FourCharCode("misc"), FourCharCode("actv"), false, nullptr},
};

AEStatus RunAtDesktop(const Descriptor& event) {
  DescType eventClass = CodeAttribute(event, kEventClassAttribute), eventID = CodeAttribute(event, kEventIDAttribute);
  auto request = std::ranges::find_if(kDesktopRequests, [&](const DesktopRequest& row) {
    return row.eventClass == eventClass && row.eventID == eventID;
  });
  if (request == std::end(kDesktopRequests)) return kAEEventNotHandled;
  if (!request->takesItems) return 0;
  const Descriptor* items = event.Find(kDirectObject);
  // The direct object is required even by requests that then do nothing with it.
  if (!items) return kAECoercionFailed;
  if (!request->act) return 0;
  // One item may come by itself, as a list of one.
  bool isList = items->GetShape() == Descriptor::Shape::kList;
  for (int32_t i = 1, count = isList ? items->Count() : 1; i <= count; ++i) {
    std::optional<CatalogItem> item = ItemOf(isList ? *items->Item(i) : *items);
    if (!item) return kAECoercionFailed;
    // Stops at the first item that fails; those before it have been opened or shown already.
    if (FileStatus status = request->act(*item)) return status;
  }
  return 0;
}

enum class Destination { kThisProcess, kDesktop, kElsewhere };

Destination DestinationOf(const Descriptor& target) {
  switch (target.Type()) {
    case kProcessType: {
      std::optional<ProcessNumber> number = target.As<ProcessNumber>();
      // A ProcessNumber made without values stands for this process here.
      bool current = number && number->high == ProcessNumber().high && number->low == ProcessNumber().low;
      return current ? Destination::kThisProcess : Destination::kElsewhere;
    }
    case kSignatureType: {
      std::optional<DescType> signature = target.As<DescType>();
      // An empty optional equals no signature, so an unreadable address counts as elsewhere.
      return signature == kFinderSignature ? Destination::kDesktop : Destination::kElsewhere;
    }
    case kBundleType: {
      std::optional<std::string> ours = MainBundleText("CFBundleIdentifier");
      return ours && *ours == target.Bytes() ? Destination::kThisProcess : Destination::kElsewhere;
    }
  }
  return Destination::kElsewhere;
}

}  // namespace

void* TakeEntryBlock(size_t bytes) {
  int shift = KeptShift(bytes);
  if (shift < 0) return ::operator new(bytes);
  {
    std::lock_guard hold(sKept->lock);
    // Leaves null behind, so that no two callers get the same block.
    if (void* block = std::exchange(sKept->blocks[shift - kSmallestKeptShift], nullptr)) return block;
  }
  // The block gets the full power of two because it may later serve any size with the same shift:
  // one made for 5000 bytes has 8192 and can hold 8000.
  return ::operator new (size_t{1} << shift);
}

void GiveEntryBlock(void* block, size_t bytes) {
  int shift = KeptShift(bytes);
  if (shift >= 0) {
    std::lock_guard hold(sKept->lock);
    // The returned block takes the place, and the one it pushes out, or null, is deleted. bytes
    // must be the number given to TakeEntryBlock, or a small block could end up among larger ones.
    block = std::exchange(sKept->blocks[shift - kSmallestKeptShift], block);
  }
  ::operator delete(block);
}

// ---- Descriptor ----

Descriptor::Descriptor(const Descriptor& other) : Descriptor(other.Outer()) {
  if (other.entries_.empty()) return;
  // Each copy whose entries are still to be made, beside its original; its entries are reserved before any is made,
  // so that the places of those waiting here stay put.
  std::vector<std::pair<Descriptor*, const Descriptor*>> waiting = {{this, &other}};
  // A loop with its own list does the work of recursion, so deep nesting uses the heap and not the
  // call stack.
  while (!waiting.empty()) {
    auto [copy, original] = waiting.back();
    waiting.pop_back();
    copy->entries_.reserve(original->entries_.size());
    for (const Entry& entry : original->entries_) {
      // Outer carries no entries, so this adds a single level; the line below puts deeper ones on
      // the list.
      copy->entries_.push_back({entry.key, entry.value.Outer()});
      if (!entry.value.entries_.empty()) waiting.emplace_back(&copy->entries_.back().value, &entry.value);
    }
  }
}

Descriptor& Descriptor::operator=(const Descriptor& other) {
  // The copy is complete before this descriptor changes, so other may be one of its own entries.
  if (this != &other) *this = Descriptor(other);
  return *this;
}

Descriptor Descriptor::Outer() const {
  Descriptor outer(type_, shape_);
  // The count is set though there are no entries yet; the copy constructor then fills them in with
  // the attributes in front, as in the original.
  outer.attributeCount_ = attributeCount_;
  outer.bytes_ = bytes_;
  return outer;
}

// Takes the entries of every level out before it goes, so that each descriptor destroyed here has none left.
void Descriptor::DestroyLevels() {
  std::vector<Descriptor> doomed;
  auto takeLevelBelow = [&doomed](Descriptor& descriptor) {
    for (Entry& entry : descriptor.entries_) {
      // Entries without entries of their own can stay, since destroying them goes no deeper.
      if (!entry.value.entries_.empty()) doomed.push_back(std::move(entry.value));
    }
  };
  takeLevelBelow(*this);
  while (!doomed.empty()) {
    Descriptor next = std::move(doomed.back());
    doomed.pop_back();
    takeLevelBelow(next);
  }
}

Descriptor Descriptor::Event(DescType eventClass, DescType eventID, const Descriptor& target) {
  static int32_t sLastReturnID = 0;
  Descriptor event(kEventType, Shape::kEvent);
  event.PutAttribute(kEventClassAttribute, Of(kTypeType, eventClass));
  event.PutAttribute(kEventIDAttribute, Of(kTypeType, eventID));
  event.PutAttribute(kAddressAttribute, target);
  // The numbers go up by one with each event made, starting at 1, and tie an answer to its event
  // in SendEvent.
  event.PutAttribute(kReturnIDAttribute, Of(kLongType, ++sLastReturnID));
  event.PutAttribute(kTransactionAttribute, Of(kLongType, int32_t{0}));
  return event;
}

int32_t Descriptor::Count() const { return IsStructured() ? static_cast<int32_t>(Items().size()) : 0; }

// Indexes start at 1 and pass over the attributes. The pointer leads into entries_, so it must not
// be kept while entries are added.
const Descriptor* Descriptor::Item(int32_t index, DescType* key) const {
  if (index < 1 || index > Count()) return nullptr;
  const Entry& entry = Items()[index - 1];
  if (key) *key = entry.key;
  return &entry.value;
}

AEStatus Descriptor::PutItem(int32_t index, Descriptor value) {
  if (!IsStructured()) return kAEWrongDataType;
  if (index < 0 || index > Count() + 1) return kAEIllegalIndex;
  // In a list of two items, 0 and 3 append, 1 and 2 replace, and 4 was refused above. Replacing
  // keeps the entry's key.
  if (index == 0 || index == Count() + 1) {
    if (shape_ != Shape::kList) return kAEIllegalIndex;  // a record's new items need keys
    entries_.push_back({0, std::move(value)});
  } else {
    Items()[index - 1].value = std::move(value);
  }
  return 0;
}

const Descriptor* Descriptor::Find(DescType key) const {
  // A list has entries too, but with 0 for their keys.
  if (shape_ != Shape::kRecord && shape_ != Shape::kEvent) return nullptr;
  auto entry = std::ranges::find(Items(), key, &Entry::key);
  return entry == Items().end() ? nullptr : &entry->value;
}

AEStatus Descriptor::Put(DescType key, Descriptor value) {
  if (shape_ != Shape::kRecord && shape_ != Shape::kEvent) return kAEWrongDataType;
  auto entry = std::ranges::find(Items(), key, &Entry::key);
  if (entry == Items().end()) {
    entries_.push_back({key, std::move(value)});
  } else {
    entry->value = std::move(value);
  }
  return 0;
}

const Descriptor* Descriptor::Attribute(DescType key) const {
  auto entry = std::ranges::find(Attributes(), key, &Entry::key);
  return entry == Attributes().end() ? nullptr : &entry->value;
}

AEStatus Descriptor::PutAttribute(DescType key, Descriptor value) {
  if (shape_ != Shape::kEvent) return kAENotAnEvent;
  auto entry = std::ranges::find(Attributes(), key, &Entry::key);
  if (entry != Attributes().end()) {
    // The attributes lie at the start of entries_, so the place among them is the place in the
    // whole.
    entries_[entry - Attributes().begin()].value = std::move(value);
  } else {
    // Goes in behind the last attribute and in front of the first item: with five attributes and
    // two items it lands at index 5, the count becomes 6 and the items move to 6 and 7.
    entries_.insert(entries_.begin() + attributeCount_++, {key, std::move(value)});
  }
  return 0;
}

std::optional<Descriptor> Descriptor::CoercedTo(DescType type) const {
  if (type == type_ || type == kAnyType) return *this;
  if (shape_ == Shape::kRecord) return RecordAs(*this, type);
  if (IsStructured()) return std::nullopt;
  bool fromNumber = IsOneOf(type_, kNumberTypes);
  if ((fromNumber || IsText(type_)) && (IsOneOf(type, kNumberTypes) || IsText(type))) {
    if (IsText(type_) && IsText(type)) {
      std::optional<std::string> text = PlainText(*this);
      // Between two types that are not Unicode the bytes stay as they are; otherwise PlainText and
      // TextAs go by way of MacRoman.
      return type_ == kUnicodeType || type == kUnicodeType ? (text ? TextAs(*text, type) : std::nullopt)
                                                           : Descriptor(type, bytes_);
    }
    std::optional<long double> value = NumberOf(*this);
    if (!value) return std::nullopt;
    // NumberAs would write 1 or 0 here.
    if (type_ == kBooleanType && IsText(type)) return TextAs(*value ? "true" : "false", type);
    Precision precision = type_ == kSingleType                                                    ? Precision::kSingle
                          : type_ == kDoubleType || (!fromNumber && std::round(*value) != *value) ? Precision::kDouble
                                                                                                  : Precision::kWhole;
    return NumberAs(*value, type, precision);
  }
  if ((IsCode(type_) || IsText(type_)) && (IsCode(type) || IsText(type))) {
    if (IsCode(type_) && IsCode(type)) return Descriptor(type, bytes_);
    if (IsCode(type)) {
      std::optional<std::string> text = PlainText(*this);
      // A code is four characters, the first in the highest byte: "abcd" is 0x61626364.
      if (!text || text->size() != sizeof(DescType)) return std::nullopt;
      return Of(type, LoadBigEndian<DescType>(text->data()));
    }
    std::optional<DescType> code = As<DescType>();
    if (!code) return std::nullopt;
    char text[sizeof(DescType)];
    StoreBigEndian<DescType>(text, *code);
    return TextAs({text, sizeof text}, type);
  }
  if (IsOneOf(type_, kFileTypes) && IsOneOf(type, kFileTypes)) {
    std::optional<CatalogItem> item = ItemOf(*this);
    return item ? ItemAs(*item, type) : std::nullopt;
  }
  return std::nullopt;
}

// ---- AEDesc records ----

AEDesc NewAEDesc(Descriptor value) {
  DescType type = value.Type();
  return {type, new AEDescriptorData{std::move(value)}};
}

const Descriptor& ContentsOf(const AEDesc& desc) {
  // A record without data reads as this empty descriptor, which outlives the call.
  static const Descriptor kNull;
  return desc.dataHandle ? desc.dataHandle->value : kNull;
}

Descriptor* ContentsToChange(AEDesc& desc) { return desc.dataHandle ? &desc.dataHandle->value : nullptr; }

void DisposeAEDesc(AEDesc& desc) {
  // Sets the handle to null, so a second call deletes nothing.
  delete std::exchange(desc.dataHandle, nullptr);
  desc.descriptorType = kNullType;
}

void ReplaceAEDesc(AEDesc& desc, Descriptor value) {
  // descriptorType repeats the type of the value, and here both change together. ContentsToChange
  // gives access to the value alone.
  desc.descriptorType = value.Type();
  if (desc.dataHandle) {
    desc.dataHandle->value = std::move(value);
  } else {
    desc.dataHandle = new AEDescriptorData{std::move(value)};
  }
}

// ---- Sending ----

AEStatus InstallEventHandler(DescType eventClass, DescType eventID, AEEventHandler handler, intptr_t reference) {
  if (!handler) return kAEParameterError;
  // Leaves one row for each pair, so a new handler replaces the old one.
  RemoveEventHandler(eventClass, eventID);
  Handlers().push_back({eventClass, eventID, handler, reference});
  return 0;
}

void RemoveEventHandler(DescType eventClass, DescType eventID) {
  std::erase_if(Handlers(),
                [&](const HandlerRow& row) { return row.eventClass == eventClass && row.eventID == eventID; });
}

AEStatus SendEvent(const Descriptor& event, Descriptor* reply, int32_t mode, int32_t timeout) {
  if (event.GetShape() != Descriptor::Shape::kEvent) return kAENotAnEvent;
  const Descriptor* target = event.Attribute(kAddressAttribute);
  Destination destination = target ? DestinationOf(*target) : Destination::kElsewhere;
  if (destination == Destination::kElsewhere) return kAEProcessNotFound;
  // The timeout goes on a copy, and the caller's event stays as it was.
  Descriptor sent = event;
  sent.PutAttribute(kTimeoutAttribute, Descriptor::Of(kLongType, timeout));
  std::optional<Descriptor> answer;
  if ((mode & kWaitReply) != kNoReply) {
    answer = Descriptor::Event(kEventType, FourCharCode("ansr"), Descriptor());
    // Overwrites the number that Event has just given the answer with that of the event sent.
    answer->PutAttribute(kReturnIDAttribute, *event.Attribute(kReturnIDAttribute));
  }
  AEStatus status =
      destination == Destination::kDesktop ? RunAtDesktop(sent) : RunHandler(sent, answer ? &*answer : nullptr);
  // A failure is noted in the answer unless the handler has put an errn there itself.
  if (answer && status != 0 && !answer->Find(FourCharCode("errn"))) {
    answer->Put(FourCharCode("errn"), Descriptor::Of(kLongType, status));
  }
  // The answer is handed over even after a failure; reply stays untouched if the mode asked for
  // none.
  if (reply && answer) *reply = std::move(*answer);
  return status;
}

}  // namespace duzevu
