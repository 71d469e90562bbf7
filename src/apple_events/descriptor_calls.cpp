// Reading descriptors from C, for plug-ins and for programs that declare these functions.

#include <algorithm>
#include <cstring>

#include "apple_events/apple_event_object.h"
#include "duzevu/apple_event_records.h"

namespace duzevu {
namespace {

const Descriptor& Of(const AEDesc* desc) {
  static const Descriptor kNull;
  return desc ? ContentsOf(*desc) : kNull;
}

int32_t Hand(const Descriptor* found, AEDesc* out, int32_t missing) {
  if (!out) return kAEParameterError;
  if (!found) return missing;
  *out = NewAEDesc(*found);
  return 0;
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int32_t AEDescriptorSize(const AEDesc* desc) {
  const Descriptor& value = Of(desc);
  return value.IsStructured() ? 0 : static_cast<int32_t>(value.Bytes().size());
}

int32_t AEDescriptorBytes(const AEDesc* desc, void* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  int32_t copied = std::min(size, AEDescriptorSize(desc));
  std::memcpy(buffer, Of(desc).Bytes().data(), copied);
  return copied;
}

int32_t AEDescriptorCount(const AEDesc* desc) { return Of(desc).Count(); }

int32_t AEDescriptorItem(const AEDesc* desc, int32_t index, uint32_t* keyword, AEDesc* item) {
  DescType key = 0;
  const Descriptor* found = Of(desc).Item(index, &key);
  int32_t status = Hand(found, item, Of(desc).IsStructured() ? kAEIllegalIndex : kAEWrongDataType);
  if (status == 0 && keyword) *keyword = key;
  return status;
}

int32_t AEDescriptorParameter(const AEDesc* desc, uint32_t keyword, AEDesc* value) {
  return Hand(Of(desc).Find(keyword), value, kAEDescriptorNotFound);
}

int32_t AEDescriptorAttribute(const AEDesc* desc, uint32_t keyword, AEDesc* value) {
  return Hand(Of(desc).Attribute(keyword), value, kAEDescriptorNotFound);
}

int32_t AEDescriptorCoerce(const AEDesc* desc, uint32_t type, AEDesc* result) {
  std::optional<Descriptor> coerced = Of(desc).CoercedTo(type);
  return Hand(coerced ? &*coerced : nullptr, result, kAECoercionFailed);
}

void AEDescriptorDispose(AEDesc* desc) {
  if (desc) DisposeAEDesc(*desc);
}
