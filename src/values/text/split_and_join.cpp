// Split and Join, between texts and the language's String arrays.

#include "core/arrays/arrays.h"
#include "duzevu/string_functions.h"
#include "text/fields.h"

namespace duzevu {
namespace {

// A new array is a plain one, with nothing in its elements yet, so each field's reference moves straight in.
class ArraySink final : public FieldSink {
 public:
  bool Reserve(size_t count) override {
    array = NewArray(kArrayString, count);
    return static_cast<bool>(array);
  }
  void Put(size_t index, string field) override { Slots()[index] = std::move(field).ExtractStringStorage(); }
  stringStorage** Slots() override { return static_cast<stringStorage**>(array->data); }

  Ref<RuntimeArray> array;
};

RuntimeArray* Split(stringStorage* source, stringStorage* delimiter, bool byteMode) {
  ArraySink sink;
  SplitByDelimiter(source, delimiter, byteMode, sink);
  return sink.array.Detach();
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

RuntimeArray* StringSplit(stringStorage* source, stringStorage* delimiter) { return Split(source, delimiter, false); }

RuntimeArray* StringSplitB(stringStorage* source, stringStorage* delimiter) { return Split(source, delimiter, true); }

stringStorage* StringJoin(RuntimeArray* fields, stringStorage* delimiter) {
  std::vector<string> texts(fields ? ElementCount(fields) : 0);
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = GetElement<string>(fields, i);
  return Join(texts, delimiter).ExtractStringStorage();
}
