#include <sys/stat.h>

#include "core/definitions/class_table.h"
#include "files/folder_item.h"

namespace duzevu {
namespace {

constexpr struct {
  const char* name;
  int32_t mask;
} kBits[] = {
    {"StickyBit", S_ISVTX},  {"GidBit", S_ISGID},        {"UidBit", S_ISUID},       {"OwnerExecute", S_IXUSR},
    {"OwnerWrite", S_IWUSR}, {"OwnerRead", S_IRUSR},     {"GroupExecute", S_IXGRP}, {"GroupWrite", S_IWGRP},
    {"GroupRead", S_IRGRP},  {"OthersExecute", S_IXOTH}, {"OthersWrite", S_IWOTH},  {"OthersRead", S_IROTH},
};

}  // namespace

ObjectDefinition* PermissionsClass() {
  return DefineClass<PermissionsObject>("Permissions", [](auto& table) {
    table.Initializer(LINK(PermissionsInitializer));
    table.Sub("Permissions", LINK(PermissionsCtor), Param("perms", integerType));
    for (auto [name, mask] : kBits) {
      table.Property(name, booleanType, LINK(PermissionsGetter), LINK(PermissionsSetter)).Argument(mask);
    }
  });
}

}  // namespace duzevu

void PermissionsInitializer(PermissionsObject* self) { self->mode = 0; }

void PermissionsCtor(PermissionsObject* self, int32_t mode) { self->mode = mode; }

uint8_t PermissionsGetter(PermissionsObject* self, intptr_t mask) { return (self->mode & mask) == mask; }

void PermissionsSetter(PermissionsObject* self, intptr_t mask, uint8_t on) {
  self->mode = on ? self->mode | mask : self->mode & ~mask;
}
