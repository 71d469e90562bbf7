// RegistryItem: there is no system registry here, so no item can be made and every look-up finds nothing.

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "system/unsupported_classes.h"
#include "values/variants/variant.h"

namespace duzevu {

struct RegistryItemData : RuntimeObject {
  void* unused;
};

ObjectDefinition* RegistryItemClass() {
  return DefineClass<RegistryItemData>("RegistryItem", [](auto& table) {
    table.Finalizer(LINK(RegistryItemDestructor));
    auto name = Param("Name", stringType);
    auto index = Param("Index", integerType);
    table.Sub("RegistryItem", LINK(RegistryItemPathCtor), Param("Path", stringType),
              Optional("Create", booleanType, true));
    table.Sub("RegistryItem", LINK(RegistryItemCopyCtor), Param("Source", RegistryItemClass));
    table.Function("AddFolder", RegistryItemClass, LINK(RegistryItemAddFolder), name);
    table.Sub("Delete", LINK(RegistryItemDelete), name);
    table.Function("Value", VariantClass, LINK(RegistryItemValueGetter), LINK(RegistryItemValueSetter), name);
    table.Function("Value", VariantClass, LINK(RegistryItemNumValueGetter), LINK(RegistryItemNumValueSetter), index);
    table.Function("Child", RegistryItemClass, LINK(RegistryItemChild), name);
    table.Function("Item", RegistryItemClass, LINK(RegistryItemItem), index);
    table.Function("Name", stringType, LINK(RegistryItemNameGetter), index);
    table.Function("KeyType", integerType, LINK(RegistryItemKeyTypeGetter), index);
    table
        .Property("DefaultValue", VariantClass, LINK(RegistryItemDefaultValueGetter),
                  LINK(RegistryItemDefaultValueSetter))
        .Flags(0x84);
    table.Property("Parent", RegistryItemClass, LINK(RegistryParentGetter)).Flags(0x84);
    table.Property("KeyCount", integerType, LINK(RegistryItemKeyCountGetter)).Flags(0x84);
    table.Property("FolderCount", integerType, LINK(RegistryItemFolderCountGetter)).Flags(0x84);
    table.Property("Path", stringType, LINK(RegistryItemPathGetter)).Flags(0x84);
  });
}

}  // namespace duzevu

using namespace duzevu;

void RegistryItemPathCtor(RegistryItemData*, stringStorage*, uint8_t) {
  RaiseExceptionClass(RegistryAccessErrorExceptionClass());
}

void RegistryItemCopyCtor(RegistryItemData*, RegistryItemData*) {
  RaiseExceptionClass(RegistryAccessErrorExceptionClass());
}

void RegistryItemDestructor(RegistryItemData*) {}

RegistryItemData* RegistryItemAddFolder(RegistryItemData*, stringStorage*) { return nullptr; }

void RegistryItemDelete(RegistryItemData*, stringStorage*) {}

RuntimeObject* RegistryItemValueGetter(RegistryItemData*, stringStorage*) { return nullptr; }

void RegistryItemValueSetter(RegistryItemData*, stringStorage*, RuntimeObject*) {}

RuntimeObject* RegistryItemNumValueGetter(RegistryItemData*, int32_t) { return nullptr; }

void RegistryItemNumValueSetter(RegistryItemData*, int32_t, RuntimeObject*) {}

RuntimeObject* RegistryItemDefaultValueGetter(RegistryItemData*) { return nullptr; }

void RegistryItemDefaultValueSetter(RegistryItemData*, intptr_t, RuntimeObject*) {}

RegistryItemData* RegistryItemChild(RegistryItemData*, stringStorage*) { return nullptr; }

RegistryItemData* RegistryItemItem(RegistryItemData*, int32_t) { return nullptr; }

stringStorage* RegistryItemNameGetter(RegistryItemData*, int32_t) { return nullptr; }

int32_t RegistryItemKeyTypeGetter(RegistryItemData*, int32_t) { return -1; }

RegistryItemData* RegistryParentGetter(RegistryItemData*) { return nullptr; }

int32_t RegistryItemKeyCountGetter(RegistryItemData*) { return -1; }

int32_t RegistryItemFolderCountGetter(RegistryItemData*) { return -1; }

stringStorage* RegistryItemPathGetter(RegistryItemData*) { return nullptr; }
