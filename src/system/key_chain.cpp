#include "system/key_chain.h"

#include <algorithm>

#include "base/byte_order.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "platform/secrets/key_store.h"

namespace duzevu {

struct KeyChainObject : RuntimeObject {
  KeyStore::ChainID keyChain_;
};

struct KeyChainItemData : RuntimeObject {
  KeyStore::ItemID item_;                 // 0 while the item is detached
  string texts[kKeyChainAttributeCount];  // as the program set them, in UTF-8
};

namespace {

constexpr struct {
  int32_t status;
  const char* message;
} kMessages[] = {
    {-128, "User Cancelled"},
    {-25291, "Key Chain Not Available"},
    {-25292, "Key Chain Read Only"},
    {-25293, "Key Chain Authorization Failed"},
    {-25294, "No Such Key Chain"},
    {-25295, "Invalid Key Chain"},
    {-25296, "Duplicate Key Chain"},
    {-25297, "Key Chain Duplicate Callback"},
    {-25298, "Key Chain Invalid Callback"},
    {-25299, "Key Chain Duplicate Item"},
    {-25300, "Key Chain Item Not Found"},
    {-25301, "Key Chain Buffer Too Small"},
    {-25302, "Key Chain Data Too Large"},
    {-25303, "Key Chain No Such Attribute"},
    {-25304, "Key Chain Invalid Item Reference"},
    {-25305, "Key Chain Invalid Search Reference"},
    {-25306, "Key Chain No Such Class"},
    {-25307, "No Default Key Chain"},
    {-25308, "Key Chain Interaction Not Allowed"},
    {-25309, "Key Chain Read Only Attribute"},
    {-25310, "Wrong Key Chain Version"},
    {-25311, "Key Chain Key Size Not Allowed"},
    {-25312, "Key Chain No Storage Module"},
    {-25313, "Key Chain No Certificate Module"},
    {-25314, "Key Chain No Policy Module"},
    {-25315, "Key Chain Interaction Required"},
    {-25316, "Key Chain Data Not Available"},
    {-25317, "Key Chain Data Not Modifiable"},
    {-25318, "Key Chain Create Chain Failed"},
};

// In the order of KeyChainAttribute.
constexpr struct AttributeRow {
  const char* name;
  uint32_t tag;
} kAttributes[] = {
    {"Description", FourCharCode("desc")}, {"Comment", FourCharCode("icmt")},     {"Label", FourCharCode("labl")},
    {"ServiceName", FourCharCode("svce")}, {"AccountName", FourCharCode("acct")},
};

// Raises unless the status is success, and returns whether it is.
bool Succeeded(KeyChainStatus status) {
  if (status != kKeyChainOK) RaiseKeyChainError(status);
  return status == kKeyChainOK;
}

bool IsThere(const void* object) {
  if (!object) RaiseNilObjectException();
  return object;
}

// Nothing after raising.
std::optional<KeyChainAttribute> AttributeOfTag(intptr_t tag) {
  auto row = std::ranges::find(kAttributes, tag, &AttributeRow::tag);
  if (row != std::end(kAttributes)) return static_cast<KeyChainAttribute>(row - kAttributes);
  RaiseKeyChainError(0);
  return std::nullopt;
}

// What the chain holds for an attached item, else what the program set.
std::string CurrentText(const KeyChainItemData& item, KeyChainAttribute attribute) {
  std::string text(item.texts[attribute].Bytes());
  KeyStore::Shared().GetAttribute(item.item_, attribute, text);
  return text;
}

KeyChainStatus FindOrMakeDefault(KeyStore::ChainID& chain) {
  KeyStore& store = KeyStore::Shared();
  if (KeyChainStatus status = store.CountChains() == 0 ? store.CreateChain() : kKeyChainOK) return status;
  if (store.GetDefault(chain) == kKeyChainOK) return kKeyChainOK;
  KeyChainStatus status = store.GetChain(0, chain);
  return status ? status : store.SetDefault(chain);
}

}  // namespace

ObjectDefinition* KeyChainClass() {
  return DefineClass<KeyChainObject>("KeyChain", [](auto& table) {
    table.Sub("KeyChain", LINK(KeyChainConstructor), Param("Index", integerType)).Flags(0);
    table.Sub("Unlock", LINK(KeyChainUnlock), Param("Password", stringType)).Flags(0);
    table.Sub("Lock", LINK(KeyChainLock), Param("LockAll", booleanType)).Flags(0);
    table
        .Sub("AddPassword", LINK(KeyChainAddPassword), Param("KCItem", KeyChainItemClass),
             Param("Password", stringType))
        .Flags(0);
    table.Function("FindPassword", stringType, LINK(KeyChainFindPassword), ByRef("KCItem", KeyChainItemClass)).Flags(0);
    table.ReadOnlyField("Handle", integerType, &KeyChainObject::keyChain_).Flags(1);
  });
}

ObjectDefinition* KeyChainItemClass() {
  return DefineClass<KeyChainItemData>("KeyChainItem", [](auto& table) {
    table.Initializer(LINK(KeyChainItemConstructor));
    table.Finalizer(LINK(KeyChainItemDestructor));
    table.ReadOnlyField("Handle", integerType, &KeyChainItemData::item_).Flags(1);
    for (auto [name, tag] : kAttributes) {
      table.Property(name, stringType, LINK(KeyChainItemAttributeGetter), LINK(KeyChainItemAttributeSetter))
          .Argument(tag);
    }
    table.Sub("Delete", LINK(KeyChainItemDelete));
  });
}

void RaiseKeyChainError(int32_t status) {
  auto row = std::ranges::find_if(kMessages, [&](auto& it) { return it.status == status; });
  RaiseExceptionClassWMessage(KeyChainExceptionClass(),
                              row == std::end(kMessages) ? "Unknown Key Chain Exception" : row->message, status);
}

}  // namespace duzevu

using namespace duzevu;

int32_t systemGetKeyChainCount() { return KeyStore::Shared().CountChains(); }

KeyChainObject* systemGetDefaultKeyChain() {
  KeyStore::ChainID chain = 0;
  if (!Succeeded(FindOrMakeDefault(chain))) return nullptr;
  auto keyChain = NewInstance<KeyChainObject>(KeyChainClass());
  if (keyChain) keyChain->keyChain_ = chain;
  return keyChain.Detach();
}

void systemSetDefaultKeyChain(KeyChainObject* keyChain) {
  if (IsThere(keyChain)) Succeeded(KeyStore::Shared().SetDefault(keyChain->keyChain_));
}

void KeyChainConstructor(KeyChainObject* self, int32_t index) {
  Succeeded(KeyStore::Shared().GetChain(index, self->keyChain_));
}

// A password is its text, whatever encoding holds it, so the key comes from its UTF-8 form. A chain whose password was
// once taken as the bytes of another encoding still opens with those.
void KeyChainUnlock(KeyChainObject* self, stringStorage* password) {
  KeyStore& store = KeyStore::Shared();
  string text = string(password).GetUTF8String();
  KeyChainStatus status = store.Unlock(self->keyChain_, text.Bytes());
  if (status == kKeyChainAuthorizationFailed && BytesOf(password) != text.Bytes()) {
    status = store.Unlock(self->keyChain_, BytesOf(password));
  }
  Succeeded(status);
}

void KeyChainLock(KeyChainObject* self, uint8_t lockAll) {
  if (lockAll) return KeyStore::Shared().LockAll();
  Succeeded(KeyStore::Shared().Lock(self->keyChain_));
}

void KeyChainAddPassword(KeyChainObject* self, KeyChainItemData* item, stringStorage* password) {
  if (!IsThere(item)) return;
  KeyChainRecord record{.password = Secret(string(password).GetUTF8String().Bytes())};
  for (int i = 0; i < kKeyChainAttributeCount; ++i) record.attributes[i] = CurrentText(*item, KeyChainAttribute(i));
  KeyStore::ItemID added = 0;
  if (!Succeeded(KeyStore::Shared().AddItem(self->keyChain_, std::move(record), added))) return;
  KeyStore::Shared().ReleaseItem(std::exchange(item->item_, added));
}

stringStorage* KeyChainFindPassword(KeyChainObject* self, KeyChainItemData** item) {
  if (!IsThere(*item)) return nullptr;
  auto found = NewInstance<KeyChainItemData>(KeyChainItemClass());
  Secret password;
  if (!found || !Succeeded(KeyStore::Shared().FindItem(self->keyChain_, CurrentText(**item, kServiceName),
                                                       CurrentText(**item, kAccountName), found->item_, password))) {
    return nullptr;
  }
  // The program's ByRef variable holds a counted reference: it takes the found item and lets the old one go.
  RuntimeUnlockObject(std::exchange(*item, found.Detach()));
  return string(password.View(), kEncodingUTF8).ExtractStringStorage();
}

void KeyChainItemConstructor(KeyChainItemData*) {}

void KeyChainItemDestructor(KeyChainItemData* self) {
  KeyStore::Shared().ReleaseItem(std::exchange(self->item_, 0));
  DestroyMembersLast(self);
}

stringStorage* KeyChainItemAttributeGetter(KeyChainItemData* self, intptr_t tag) {
  auto attribute = AttributeOfTag(tag);
  if (!attribute) return nullptr;
  if (!self->item_) return self->texts[*attribute].ExtractStringStorage();
  std::string text;
  KeyStore::Shared().GetAttribute(self->item_, *attribute, text);
  return string(text, kEncodingUTF8).ExtractStringStorage();
}

void KeyChainItemAttributeSetter(KeyChainItemData* self, intptr_t tag, stringStorage* value) {
  auto attribute = AttributeOfTag(tag);
  if (!attribute) return;
  const string& text = self->texts[*attribute] = string(value).GetUTF8String();
  if (self->item_) Succeeded(KeyStore::Shared().SetAttribute(self->item_, *attribute, text.Bytes()));
}

void KeyChainItemDelete(KeyChainItemData* self) {
  if (self->item_) Succeeded(KeyStore::Shared().DeleteItem(self->item_));
}
