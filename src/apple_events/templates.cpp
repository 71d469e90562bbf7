// AppleEventTemplate: a text that lists an event's parameters, one a line, and the variables that its lines name.
//
//   ----  TEXT  "hello"          bytes between double quotes
//   kocl  type  'docu'           a four-character code
//   pnam  long  #42              a decimal number; with 'shor', two bytes
//   ppos  QDpt  <10,20>          two 16-bit numbers, the first one first
//   prdt  reco  {                a record, up to its "}" line, coerced to the line's type
//   data  tdta  $BINARY          hexadecimal digit pairs on the lines up to "$END"
//   file  fss   $document        the value of a variable
//
// Keywords, types and codes are the first four characters in the text's own encoding, and quoted bytes stay in that
// encoding, also in UTF-16, UTF-32 and EBCDIC, whose templates are read by their characters. A line that fits no form
// is skipped, and so is everything after a top-level "}". A template whose records nest deeper than a thread's stack
// would bear puts nothing at all. Nothing is ever reported.

#include <cctype>
#include <utility>
#include <vector>

#include "apple_events/apple_event_object.h"
#include "core/definitions/registry.h"
#include "files/folder_item.h"
#include "text/fields.h"
#include "text/number_parsing.h"
#include "text/slicing.h"

struct duzevu::AETemplateVariable {
  AETemplateVariable* next;
  string name;
  string text;
  int32_t number;
  Ref<FolderItemObject> item;
};

namespace duzevu {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsMarker(std::string_view text, std::string_view marker) {
  return text.size() == marker.size() && std::equal(text.begin(), text.end(), marker.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// Lines end at CR, LF or CR LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> Next() {
    if (rest_.empty()) return std::nullopt;
    size_t end = rest_.find_first_of("\r\n");
    std::string_view line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      rest_.remove_prefix(end + (rest_.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return line;
  }

 private:
  std::string_view rest_;
};

// The template's text as it is read, with the encoding that its characters are in, and the encoding it is stored in.
struct Source {
  const AppleEventTemplateObject& variables;
  TextEncoding encoding, stored;

  string Text(std::string_view bytes) const { return string(bytes, encoding); }
  DescType CodeOf(std::string_view bytes) const { return StringToMacType(Text(bytes)); }
  // What the template holds between quotes, in its own encoding.
  std::string Quoted(std::string_view bytes) const {
    return encoding == stored ? std::string(bytes) : std::string(ConvertEncoding(Text(bytes), stored).Bytes());
  }
};

// The first four characters of the text, and what is left after them.
std::pair<std::string_view, std::string_view> SplitCode(std::string_view text, const Source& source) {
  constexpr int64_t kCodeLength = 4;
  size_t length = Left(source.Text(text), kCodeLength).Bytes().size();
  return {text.substr(0, length), text.substr(length)};
}

std::optional<uint8_t> HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return std::nullopt;
}

// Any character but a hexadecimal digit counts as 0.
std::string BinaryData(Lines& lines) {
  std::string bytes;
  while (std::optional<std::string_view> line = lines.Next()) {
    std::string_view digits = Trimmed(*line);
    if (IsMarker(digits, "$END")) break;
    for (size_t i = 0; i < digits.size(); i += 2) {
      uint8_t high = HexDigit(digits[i]).value_or(0);
      uint8_t low = i + 1 < digits.size() ? HexDigit(digits[i + 1]).value_or(0) : 0;
      bytes += static_cast<char>(high << 4 | low);
    }
  }
  return bytes;
}

AETemplateVariable* FindIn(AETemplateVariable* list, const string& name) {
  for (; list; list = list->next) {
    if (list->name.Compare(name) == 0) return list;
  }
  return nullptr;
}

std::optional<Descriptor> Number(DescType type, int32_t value) {
  if (type == kShortType) return Descriptor::Of(kShortType, static_cast<int16_t>(value));
  return Descriptor::Of(type, value);
}

std::optional<Descriptor> VariableValue(const AppleEventTemplateObject& source, const string& name, DescType type) {
  if (AETemplateVariable* text = FindIn(source.strings, name)) return Descriptor(type, text->text.Bytes());
  if (AETemplateVariable* number = FindIn(source.integers, name)) return Number(type, number->number);
  if (AETemplateVariable* item = FindIn(source.folderItems, name)) return FSSpecOf(item->item.get());
  return std::nullopt;
}

bool Encloses(std::string_view value, char open, char close) {
  return value.size() >= 2 && value.front() == open && value.back() == close;
}

// A value of one line, or of the lines that $BINARY takes.
std::optional<Descriptor> ValueOf(std::string_view value, DescType type, Lines& lines, const Source& source) {
  if (IsMarker(value, "$BINARY")) return Descriptor(type, BinaryData(lines));
  if (value.starts_with('$')) return VariableValue(source.variables, source.Text(value.substr(1)), type);
  if (Encloses(value, '\'', '\'')) return Descriptor::Of(type, source.CodeOf(value.substr(1, value.size() - 2)));
  if (Encloses(value, '"', '"')) return Descriptor(type, source.Quoted(value.substr(1, value.size() - 2)));
  if (Encloses(value, '<', '>')) {
    string fields(value.substr(1, value.size() - 2), kEncodingUnknown);
    int16_t pair[] = {static_cast<int16_t>(uatol(nthField(fields, ",", 1).Bytes())),
                      static_cast<int16_t>(uatol(nthField(fields, ",", 2).Bytes()))};
    return Descriptor::Of(type, pair);
  }
  if (value.empty()) return Descriptor(type);
  if (value.starts_with('#')) return Number(type, uatol(value.substr(1)));
  return std::nullopt;
}

// A record that is being read, and where it goes once its "}" comes.
struct OpenRecord {
  DescType keyword, type;
  Descriptor record = Descriptor::Record();
};

// Deeper records are refused: descriptors are copied and destroyed level by level, and the smallest thread stack
// must hold that.
constexpr size_t kMostLevels = 256;

// Reads the records on a stack of its own, so the depth of a template costs no call stack.
void Parse(Descriptor& target, Lines& lines, const Source& source) {
  std::vector<OpenRecord> open;
  std::vector<std::pair<DescType, Descriptor>> top;
  auto put = [&](DescType keyword, Descriptor value) {
    if (open.empty()) {
      top.emplace_back(keyword, std::move(value));
    } else {
      open.back().record.Put(keyword, std::move(value));
    }
  };
  auto close = [&] {
    OpenRecord finished = std::move(open.back());
    open.pop_back();
    std::optional<Descriptor> coerced;
    if (finished.type != kRecordType) coerced = finished.record.CoercedTo(finished.type);
    put(finished.keyword, coerced ? std::move(*coerced) : std::move(finished.record));
  };
  while (std::optional<std::string_view> next = lines.Next()) {
    std::string_view line = Trimmed(*next);
    if (line.empty()) continue;
    if (line == "}") {
      if (open.empty()) break;
      close();
      continue;
    }
    auto [keyword, rest] = SplitCode(line, source);
    auto [type, value] = SplitCode(Trimmed(rest), source);
    value = Trimmed(value);
    if (value == "{") {
      if (open.size() == kMostLevels) return;
      open.push_back({source.CodeOf(keyword), source.CodeOf(type)});
    } else if (std::optional<Descriptor> item = ValueOf(value, source.CodeOf(type), lines, source)) {
      put(source.CodeOf(keyword), std::move(*item));
    }
  }
  while (!open.empty()) close();  // a missing "}" ends its record at the end of the text
  for (auto& [keyword, value] : top) target.Put(keyword, std::move(value));
}

// Unlinks the variable of that name from the first list that has it.
void Forget(AppleEventTemplateObject* self, const string& name) {
  for (AETemplateVariable** list : {&self->integers, &self->strings, &self->folderItems}) {
    for (AETemplateVariable** link = list; *link; link = &(*link)->next) {
      if ((*link)->name.Compare(name) != 0) continue;
      delete std::exchange(*link, (*link)->next);
      return;
    }
  }
}

void Push(AETemplateVariable*& list, AETemplateVariable variable) {
  variable.next = list;
  list = new AETemplateVariable(std::move(variable));
}

void FreeList(AETemplateVariable*& list) {
  while (list) delete std::exchange(list, list->next);
}

}  // namespace

ObjectDefinition* AppleEventTemplateClass() {
  return DefineClass<AppleEventTemplateObject>("AppleEventTemplate", [](auto& table) {
    auto keyword = Param("Keyword", stringType);
    table.Finalizer(LINK(appleEventTemplateDestructor));
    table.Setter("IntegerParam", integerType, LINK(aeTemplateSetIntParam), keyword);
    table.Setter("StringParam", stringType, LINK(aeTemplateSetStringParam), keyword);
    table.Setter("FolderItemParam", FolderItemClass, LINK(aeTemplateSetFolderItemParam), keyword);
  });
}

}  // namespace duzevu

using namespace duzevu;

void aeTemplateSetIntParam(AppleEventTemplateObject* self, stringStorage* keyword, int32_t value) {
  if (!self) return;
  Forget(self, string(keyword));
  Push(self->integers, {.name = string(keyword), .number = value});
}

void aeTemplateSetStringParam(AppleEventTemplateObject* self, stringStorage* keyword, stringStorage* value) {
  if (!self) return;
  Forget(self, string(keyword));
  Push(self->strings, {.name = string(keyword), .text = string(value)});
}

void aeTemplateSetFolderItemParam(AppleEventTemplateObject* self, stringStorage* keyword, FolderItemObject* value) {
  if (!self) return;
  Forget(self, string(keyword));
  Push(self->folderItems, {.name = string(keyword), .item = Ref(value)});
}

// The record is part of the C interface (duzevu/apple_events.h), so its fields stay C types, released by hand.
void appleEventTemplateDestructor(AppleEventTemplateObject* self) {
  if (self->text) RuntimeUnlockString(std::exchange(self->text, nullptr));
  FreeList(self->integers);
  FreeList(self->strings);
  FreeList(self->folderItems);
}

void appleEventLoadFromTemplate(AppleEventObject* self, AppleEventTemplateObject* source) {
  Descriptor* target = self ? ContentsToChange(self->descriptor) : nullptr;
  if (!target || !source) return;
  string text(source->text);
  // Lines, quotes and marks are found by their ASCII bytes, which UTF-16, UTF-32 and EBCDIC lack: such a template is
  // read in its UTF-8 form.
  string readable = ContainsASCII(text.Encoding()) ? text : text.GetUTF8String();
  Lines lines(readable.Bytes());
  Parse(*target, lines, {*source, readable.Encoding(), text.Encoding()});
}
