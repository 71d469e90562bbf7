// Split and Join, between texts and the language's String arrays.

#include "core/arrays/arrays.h"
#include "duzevu/string_functions.h"
#include "text/fields.h"

namespace duzevu {
namespace {

// A new array is a plain one, with nothing in its elements yet, so each text's reference moves straight in.
RuntimeArray* NewStringArray(std::vector<string> texts) {
  Ref<RuntimeArray> array = NewArray(kArrayString, texts.size());
  if (!array || texts.empty()) return array.Detach();
  auto* elements = static_cast<stringStorage**>(array->data);
  for (size_t i = 0; i < texts.size(); ++i) elements[i] = std::move(texts[i]).ExtractStringStorage();
  return array.Detach();
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

RuntimeArray* StringSplit(stringStorage* source, stringStorage* delimiter) {
  return NewStringArray(SplitByDelimiter(source, delimiter, false));
}

RuntimeArray* StringSplitB(stringStorage* source, stringStorage* delimiter) {
  return NewStringArray(SplitByDelimiter(source, delimiter, true));
}

stringStorage* StringJoin(RuntimeArray* fields, stringStorage* delimiter) {
  std::vector<string> texts(fields ? ElementCount(fields) : 0);
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = GetElement<string>(fields, i);
  return Join(texts, delimiter).ExtractStringStorage();
}
