// The record and class of Dictionary; the table itself is values/dictionary's, so the class stays thin.

#pragma once

#include <optional>

#include "duzevu/dictionaries.h"
#include "values/dictionary/dictionary.h"

namespace duzevu {

struct DictionaryObject : RuntimeObject {
  std::optional<Dictionary> table;  // there from the initializer to the finalizer
};

ObjectDefinition* DictionaryClass();

}  // namespace duzevu
