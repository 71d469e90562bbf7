// Setting many properties from one packed text, which is how a compiled program gives an object its initial values.

#include <algorithm>
#include <optional>

#include "base/byte_order.h"
#include "base/code.h"
#include "base/errors.h"
#include "core/exceptions/raise.h"
#include "core/objects/classes.h"
#include "core/objects/ref.h"
#include "text/reports.h"

namespace duzevu {
namespace {

// A row with the name but no setter cuts the search to the rows before it, so an earlier writable
// row of the same name is still found. Null when there is none.
RuntimeProperty* FindWritableProperty(RuntimeClass* objectClass, const string& name) {
  auto rows = RowsOf(objectClass->properties);
  RuntimeProperty* row;
  while ((row = FindLastRow(rows, name)) && !row->setter) rows = rows.first(row - rows.data());
  return row;
}

// Each step returns false once it has reported that the text cannot be read further.
class PackedProperties {
 public:
  PackedProperties(RuntimeObject* object, std::string_view packed) : object_(object), rest_(packed) {}

  bool SetNext() {
    if (rest_.empty()) return false;
    size_t nameLength = std::min(rest_.find_first_of(std::string_view(" \0", 2)), rest_.size());
    string name(rest_.substr(0, nameLength), kEncodingUTF8);
    rest_.remove_prefix(std::min(nameLength + 1, rest_.size()));
    property_ = FindWritableProperty(object_->classPtr, name);
    if (property_) return SetValue(BytesOf(property_->typeCode));
    // Without the property its type is unknown, and with it the length of the value, so the start
    // of the next item cannot be found and reading ends.
    Report("destProperty", ("Could not find property " + name));
    return false;
  }

 private:
  bool SetValue(std::string_view type) {
    // The two-character codes are tested first, since f8 and i8 would also match the plain f and
    // i.
    if (type.starts_with("f8") || type.starts_with('d')) return SetNumber<double, double>();
    if (type.starts_with('f')) return SetNumber<float, float>();
    // Packed in four bytes even for a 64-bit property, then widened with its sign: FF FF FF FE
    // sets -2.
    if (type.starts_with("i8")) return SetNumber<int32_t, int64_t>();
    if (type.starts_with('i')) return SetNumber<int32_t, int32_t>();
    if (type.starts_with('b')) {
      const uint8_t* flag = Take(1);
      return flag && Set<uint8_t>(*flag != 0);
    }
    if (type.starts_with('c')) {
      const uint8_t* rgb = Take(3);
      // The bytes 12 34 56 give 0x123456.
      return rgb && Set<int32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
    if (type.starts_with('s')) {
      const uint8_t* prefix = Take(sizeof(uint32_t));
      uint32_t length = prefix ? LoadBigEndian<uint32_t>(prefix) : 0;
      const uint8_t* text = prefix ? Take(length) : nullptr;
      // The temporary string lives until the setter has returned, which keeps the storage passed
      // to it valid. A length of 0 still calls the setter, with an empty text.
      return text && Set(string::ConstructFromBuffer(text, length).Tagged(kEncodingUTF8).get());
    }
    Report("0", "Illegal type in mass property input.");
    return false;
  }

  template <class Packed, class Value>
  bool SetNumber() {
    const uint8_t* bytes = Take(sizeof(Packed));
    return bytes && Set<Value>(LoadBigEndian<Packed>(bytes));
  }

  template <class Value>
  bool Set(Value value) {
    // The call goes through a cast code pointer, so Value must be exactly the type the setter
    // takes. An exception left pending ends the whole run, and later items stay unset.
    CodeAs<void(RuntimeObject*, intptr_t, Value)>(property_->setter)(object_.get(), property_->argument, value);
    return !ExceptionPending();
  }

  const uint8_t* Take(size_t count) {
    if (!Verify(count <= rest_.size(), "0", "Truncated value in mass property input.")) return nullptr;
    return reinterpret_cast<const uint8_t*>(std::exchange(rest_, rest_.substr(count)).data());
  }

  // Counted, so that the object outlives a setter that drops other references to it.
  Ref<> object_;
  std::string_view rest_;
  RuntimeProperty* property_ = nullptr;
};

}  // namespace
}  // namespace duzevu

void RuntimeMassPropertySetter(RuntimeObject* object, stringStorage* packed) {
  if (!object) return;
  duzevu::PackedProperties items(object, duzevu::BytesOf(packed));
  while (items.SetNext()) continue;
}
