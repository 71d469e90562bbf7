// Requests to the Finder, AEWrapper, the descriptor converters and the handler installers. Nothing in the library calls
// the last three groups; programs and plug-ins do.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "apple_events/ae_wrapper.h"
#include "apple_events/apple_event_object.h"
#include "base/errors.h"
#include "base/percent_escapes.h"
#include "duzevu/apple_event_utilities.h"
#include "platform/desktop/bundle.h"
#include "platform/files/alias_record.h"
#include "platform/files/records.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

// Builds Apple events and sends them, and turns descriptors into plain C values. The Finder
// functions share one sender, which wraps the items as a list of aliases and waits for no reply.
// AEWrapper holds an event between calls: it has to be created before parameters can be set or the
// event sent. The converters coerce a descriptor, report failure as a status, and write to the
// caller's storage only after the conversion has succeeded, except that DescToCFURL also clears
// its text when the result is no URL.
constexpr int32_t kDefaultTimeout = -1;

// Four characters for each that a URL cannot hold as it is; with `onlySpaces`, only for white space.
std::string EscapedURL(std::string_view url, bool onlySpaces) {
  // The percent sign is allowed, so text that is already escaped passes unchanged: "a%20b" does
  // not become "a%2520b".
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
  return PercentEscaped(url, [onlySpaces](unsigned char byte) {
    // True means that the byte stays as it is. The test against 0x80 comes first, so no locale can
    // let a byte beyond ASCII through as a letter.
    return onlySpaces ? !std::isspace(byte)
                      : byte < 0x80 && (std::isalnum(byte) || kAllowed.find(byte) != std::string_view::npos);
  });
}

// A URL has a scheme, and nothing that needs escaping.
bool IsURL(std::string_view url) {
  size_t colon = url.find(':');
  // A colon in first place would leave the scheme empty. Once these two tests pass, the text has
  // at least one character, so url[0] can be read.
  if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  // Escaping that changes nothing proves that there was nothing to escape.
  return EscapedURL(url, false) == url;
}

AEStatus SendFinderEvent(DescType eventClass, DescType eventID, int32_t count, const FSSpec* items) {
  // No items and a null pointer go together: FinderActivate sends just that, with an empty list.
  if (count > 0 && !items) return kAEParameterError;
  Descriptor event = Descriptor::Event(eventClass, eventID, Descriptor::Of(kSignatureType, kFinderSignature));
  Descriptor list = Descriptor::List();
  for (int32_t i = 0; i < count; ++i) {
    FileResult<CatalogItem> item = ItemOfFSSpec(items[i]);
    // One bad item ends the call before anything is sent, so the Finder never acts on part of a
    // list.
    if (!item) return item.Status();
    FileResult<std::string> alias = NewAlias(CatalogItem(), *item);
    if (!alias) return alias.Status();
    // Index 0 appends, which keeps the items in the caller's order.
    list.PutItem(0, Descriptor(kAliasType, *alias));
  }
  event.Put(kDirectObject, std::move(list));
  return SendEvent(event, nullptr, kNoReply, kDefaultTimeout);
}

// The descriptor as the type, which its own type may already be.
std::optional<Descriptor> Coerced(const AEDesc* desc, DescType type) {
  return desc ? ContentsOf(*desc).CoercedTo(type) : std::nullopt;
}

template <class T>
AEStatus ConvertTo(const AEDesc* desc, DescType type, T* out) {
  // The coercion settles the type, and As then has to find a value of T in the bytes; a failure of
  // either is reported alike. A null `out` still tells the caller whether the descriptor converts.
  std::optional<Descriptor> coerced = Coerced(desc, type);
  std::optional<T> value = coerced ? coerced->As<T>() : std::nullopt;
  if (!value) return kAECoercionFailed;
  if (out) *out = *value;
  return 0;
}

// UTF-16 for 'utxt', the system encoding for 'TEXT'; anything else becomes one of the two.
std::optional<string> TextOf(const AEDesc* desc) {
  // Dereferences at once, so callers check for null first.
  const Descriptor& value = ContentsOf(*desc);
  std::optional<Descriptor> text;
  // These two are taken as they are. For other types UTF-16 is tried first, since it can hold
  // characters that the system encoding may lack.
  if (value.Type() == kUnicodeType || value.Type() == kTextType) {
    text = value;
  } else if (!(text = value.CoercedTo(kUnicodeType))) {
    text = value.CoercedTo(kTextType);
  }
  if (!text) return std::nullopt;
  return string(text->Bytes(), text->Type() == kUnicodeType ? kEncodingUTF16 : GetSystemEncoding());
}

// The slot is the caller's, and holds a reference on its text.
void AssignText(stringStorage** slot, string text) {
  // The old reference is given up before the slot is overwritten, or it would leak. A slot must
  // therefore start out null or hold valid text.
  if (*slot) RuntimeUnlockString(*slot);
  *slot = std::move(text).ExtractStringStorage();
}

AEStatus DoNothing(const AEDesc*, AEDesc*, intptr_t) { return 0; }

}  // namespace

// ---- AEWrapper ----

AEWrapper::AEWrapper(DescType eventClass, DescType eventID, DescType creator) {
  // This process is the only one whose signature can be known.
  std::optional<std::string> signature = MainBundleText("CFBundleSignature");
  // The length is checked before four bytes are loaded. On any mismatch event_ stays null, and the
  // setters and Send then answer kAEParameterError.
  if (!signature || signature->size() != sizeof creator || LoadBigEndian<DescType>(signature->data()) != creator) {
    return;
  }
  ProcessNumber current;
  CreateAppleEvent(eventClass, eventID, &current);
}

AEWrapper::AEWrapper(DescType eventClass, DescType eventID) {
  ProcessNumber current;
  CreateAppleEvent(eventClass, eventID, &current);
}

// A null process leaves an earlier event in place; otherwise the new event replaces it, and the
// holder disposes the old one.
AEStatus AEWrapper::CreateAppleEvent(DescType eventClass, DescType eventID, const ProcessNumber* process) {
  if (!process) return kAEParameterError;
  event_.reset(new AEDesc(NewAEDesc(Descriptor::Event(eventClass, eventID, Descriptor::Of(kProcessType, *process)))));
  return 0;
}

AEStatus AEWrapper::Send(int32_t timeout, int32_t sendMode, int32_t) {
  if (!event_) return kAEParameterError;
  // The reply bits are masked out first, so other flags in the mode don't count as a wish for a
  // reply.
  bool wantsReply = (sendMode & kWaitReply) != kNoReply;
  Descriptor reply;
  AEStatus status = SendEvent(ContentsOf(*event_), wantsReply ? &reply : nullptr, sendMode, timeout);
  // Replaced even when sending failed, so that Reply() does not go on showing the answer to an
  // earlier event.
  if (wantsReply) reply_.reset(new AEDesc(NewAEDesc(std::move(reply))));
  return status;
}

AEStatus AEWrapper::SetParameter(const AEDesc& value, DescType keyword) {
  if (!event_) return kAEParameterError;
  return ContentsToChange(*event_)->Put(keyword, ContentsOf(value));
}

AEStatus AEWrapper::SetParameter(DescType type, const void* data, size_t size, DescType keyword) {
  if (!event_) return kAEParameterError;
  // Null data with size 0 is a valid, empty parameter; null with any other size is refused.
  if (!data && size) return kAEParameterError;
  std::string_view bytes = data ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
  return ContentsToChange(*event_)->Put(keyword, Descriptor(type, bytes));
}

AEStatus AEWrapper::SetURLParameter(const string& url, DescType keyword) {
  if (url.IsEmpty()) return kAEParameterError;
  // Only white space is repaired here; anything else that a URL cannot hold makes the next test
  // fail. "file:a b" is sent as "file:a%20b", while a letter beyond ASCII is refused.
  std::string bytes = EscapedURL(url.GetUTF8String().Bytes(), true);
  if (!IsURL(bytes)) return kAEURLWithoutData;
  return SetParameter(kURLType, bytes.data(), bytes.size(), keyword);
}

AEStatus AEWrapper::SetParameter(const string& text, DescType keyword) {
  Descriptor value = TextInItsEncoding(text);
  return SetParameter(value.Type(), value.Bytes().data(), value.Bytes().size(), keyword);
}

}  // namespace duzevu

using namespace duzevu;

// ---- The Finder ----

int32_t FinderLaunch(int32_t count, const FSSpec* items) {
  return SendFinderEvent(FourCharCode("aevt"), FourCharCode("odoc"), count, items);
}

int32_t FinderReveal(int32_t count, const FSSpec* items) {
  // The result is dropped: the items are still shown and selected if bringing the Finder forward
  // fails.
  FinderActivate();
  // Stricter than SendFinderEvent, which would accept null with a count of 0.
  if (!items) return kAEParameterError;
  // The selection is sent only once the first event has succeeded.
  if (AEStatus status = SendFinderEvent(FourCharCode("misc"), FourCharCode("mvis"), count, items)) return status;
  return SendFinderEvent(FourCharCode("misc"), FourCharCode("slct"), count, items);
}

int32_t FinderUpdate(int32_t count, const FSSpec* items) {
  return SendFinderEvent(FourCharCode("fndr"), FourCharCode("fupd"), count, items);
}

int32_t FinderActivate() { return SendFinderEvent(FourCharCode("misc"), FourCharCode("actv"), 0, nullptr); }

// ---- Converters ----

int32_t DescToPString(const AEDesc* desc, uint8_t* text, int16_t maximum) {
  std::optional<Descriptor> coerced = Coerced(desc, kTextType);
  if (!coerced) return kAECoercionFailed;
  if (!text) return kAEParameterError;
  // A Pascal string keeps its length in one byte, hence 255. A negative maximum counts as 0. With
  // 300 bytes and a maximum of 63, 63 are copied, so the buffer needs room for 64.
  size_t length = std::min({coerced->Bytes().size(), static_cast<size_t>(std::max<int16_t>(maximum, 0)), size_t{255}});
  text[0] = static_cast<uint8_t>(length);
  std::memcpy(text + 1, coerced->Bytes().data(), length);
  return 0;
}

int32_t DescToDescType(const AEDesc* desc, uint32_t* type) {
  // Reads the bytes directly as a code, without the coercion that the other converters make first.
  std::optional<DescType> code = desc ? ContentsOf(*desc).As<DescType>() : std::nullopt;
  if (!code) return kAECoercionFailed;
  if (type) *type = *code;
  return 0;
}

int32_t DescToFSSpec(const AEDesc* desc, FSSpec* spec) { return ConvertTo(desc, kFSSpecType, spec); }

int32_t DescToBoolean(const AEDesc* desc, uint8_t* value) { return ConvertTo(desc, kBooleanType, value); }

int32_t DescToInteger(const AEDesc* desc, int32_t* value) { return ConvertTo(desc, kMagnitudeType, value); }

int32_t DescToAlias(const AEDesc* desc, void** record, uint32_t* size) {
  std::optional<Descriptor> alias = Coerced(desc, kAliasType);
  if (!alias) return kAECoercionFailed;
  if (!record) return kAEParameterError;
  const std::string& bytes = alias->Bytes();
  // `*record` must be null or come from malloc, since it is resized in place. At least one byte is
  // asked for, because realloc with size 0 may free the block and return null.
  void* grown = std::realloc(*record, std::max<size_t>(bytes.size(), 1));
  // The old block is untouched and still the caller's.
  if (!grown) return kAENoMemory;
  *record = grown;
  std::memcpy(grown, bytes.data(), bytes.size());
  if (size) *size = static_cast<uint32_t>(bytes.size());
  return 0;
}

int32_t DescToTextHandle(const AEDesc* desc, char** text, uint32_t* size, uint32_t* encoding) {
  if (!desc || !text) return kAEParameterError;
  std::optional<string> value = TextOf(desc);
  if (!value) return kAECoercionFailed;
  // The caller frees this block. Unlike DescToAlias, the old value of `*text` is neither reused
  // nor freed.
  char* block = static_cast<char*>(std::malloc(std::max<size_t>(value->Bytes().size(), 1)));
  if (!block) return kAENoMemory;
  std::memcpy(block, value->Bytes().data(), value->Bytes().size());
  *text = block;
  if (size) *size = static_cast<uint32_t>(value->Bytes().size());
  if (encoding) *encoding = value->Encoding();
  return 0;
}

int32_t DescToString(const AEDesc* desc, stringStorage** text) {
  if (!desc || !text) return kAEParameterError;
  std::optional<string> value = TextOf(desc);
  if (!value) return kAECoercionFailed;
  // Releases what the slot held, so it must be null or a counted reference on entry.
  AssignText(text, std::move(*value));
  return 0;
}

int32_t DescToCFURL(const AEDesc* desc, stringStorage** url) {
  if (!desc) return kAEParameterError;
  const Descriptor& value = ContentsOf(*desc);
  std::string bytes;
  if (value.Type() == kURLType) {
    // Bytes of the URL type are not repaired: "file:a b" fails here, but as text it would become
    // "file:a%20b".
    bytes = value.Bytes();
  } else if (value.Type() == kTextType || value.Type() == kStyledTextType || value.Type() == kUnicodeType) {
    std::optional<Descriptor> text = value.CoercedTo(kUnicodeType);
    if (!text) return kAECoercionFailed;
    bytes = string(text->Bytes(), kEncodingUTF16).GetUTF8String().Bytes();
    if (!IsURL(bytes)) bytes = EscapedURL(bytes, false);
  } else {
    return kAECoercionFailed;
  }
  bool made = IsURL(bytes);
  // Text that makes no URL empties the slot as well as returning an error; the earlier returns
  // leave the slot alone.
  if (url) AssignText(url, made ? string(bytes, kEncodingUTF8) : string());
  return made ? 0 : kAEURLWithoutData;
}

int32_t CreatePropSpecifier(uint32_t desiredClass, int32_t index, uint32_t property, AEDesc* result) {
  if (!Verify(result, "outdesc")) return kAEParameterError;
  Descriptor object =
      ObjectSpecifier(desiredClass, Descriptor(), FourCharCode("indx"), Descriptor::Of(kLongType, index));
  // The object found by index becomes the container of the property. With property 0 the result is
  // the object itself.
  if (property != 0) {
    object = ObjectSpecifier(FourCharCode("prop"), object, FourCharCode("prop"), Descriptor::Of(kTypeType, property));
  }
  *result = NewAEDesc(std::move(object));
  return 0;
}

int32_t InstallAEHandler(uint32_t eventClass, uint32_t eventID, AEEventHandler handler) {
  return InstallEventHandler(eventClass, eventID, handler, 0);
}

int32_t InstallBogusFinderEventHandler() {
  static bool sInstalled = false;
  if (sInstalled) return 0;
  // Any event of this class is accepted and answered with success by a handler that does nothing.
  AEStatus status = InstallEventHandler(FourCharCode("cwin"), kAnyType, DoNothing, 0);
  // Only success is remembered, so a failed installation is tried again at the next call.
  sInstalled = status == 0;
  return status;
}
