// The ScrollableCursor class: the rest of a RecordSet's rows, copied into a ListChunk, offered by number as
// DatabaseRecords.
//
// A row record holds, for each column, the length and encoding of its text and then its bytes; and then, for each
// column, its key: 0 when the cursor has none, else the position of the key's name in the cursor's list of names
// and either the key's bytes or minus the position of the same key earlier in the row. Only the texts are read back.

#include <algorithm>
#include <string>
#include <vector>

#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"
#include "database/database_classes.h"
#include "database/list_chunk.h"
#include "duzevu/loop.h"

namespace duzevu {

struct ScrollableCursorObject : RuntimeObject {
  std::unique_ptr<ListChunk> rows;
  int32_t columnCount;
  std::unique_ptr<std::vector<std::string>> keyNames;  // of the source's field keys, in the order met
};

namespace {

bool WriteText(RandomAccessMechanism* stream, const string& text) {
  uint32_t encoding = text.IsEmpty() ? kEncodingASCII : text.Encoding();
  return stream->WriteEncodedInt(text.Length()) && stream->WriteEncodedInt(static_cast<int32_t>(encoding)) &&
         stream->WriteData(text.CString(), text.Length());
}

// From 1, added at the end when new.
int32_t NamePosition(std::vector<std::string>& names, std::string_view name) {
  for (size_t at = 0; at < names.size(); ++at) {
    if (names[at] == name) return static_cast<int32_t>(at + 1);
  }
  names.emplace_back(name);
  return static_cast<int32_t>(names.size());
}

bool WriteRow(ScrollableCursorObject* self, DatabaseCursorObject* source, RandomAccessMechanism* stream) {
  for (int32_t column = 1; column <= self->columnCount; ++column) {
    // A missing field is written as an empty text, so that every column reads back alike.
    Ref<DatabaseFieldObject> field = Adopt(cursorGetFieldByIndex(source, column));
    string text = field ? string::Adopt(cursorFieldStringValueGetter(field.get())) : string();
    if (!WriteText(stream, text)) return false;
  }
  std::vector<std::string> keys;  // this row's distinct keys, in the order written
  for (int32_t column = 1; column <= self->columnCount; ++column) {
    const char *name = nullptr, *key = nullptr;
    int32_t nameLength = 0, keyLength = 0;
    if (!cursorGetFieldKey(source, column, &name, &nameLength, &key, &keyLength)) {
      if (!stream->WriteEncodedInt(0)) return false;
      continue;
    }
    std::string_view keyText(key, std::max(keyLength, 0));
    if (!stream->WriteEncodedInt(NamePosition(*self->keyNames, {name, static_cast<size_t>(std::max(nameLength, 0))})))
      return false;
    auto same = std::find(keys.begin(), keys.end(), keyText);
    if (same != keys.end()) {
      if (!stream->WriteEncodedInt(-static_cast<int32_t>(same - keys.begin() + 1))) return false;
      continue;
    }
    keys.emplace_back(keyText);
    if (!stream->WriteEncodedInt(static_cast<int32_t>(keyText.size())) ||
        !stream->WriteData(keyText.data(), keyText.size()))
      return false;
  }
  return true;
}

// The row's texts as a DatabaseRecord, or nil when the row cannot be read whole.
Ref<DatabaseRecordObject> ReadRow(ScrollableCursorObject* self, int32_t row) {
  RandomAccessMechanism* stream = row >= 1 ? getListChunk(self->rows.get(), row - 1) : nullptr;
  Ref<DatabaseRecordObject> record = stream ? NewDatabaseRecord() : nullptr;
  for (int32_t column = 0; record && column < self->columnCount; ++column) {
    int32_t length = 0, encoding = 0;
    if (!stream->ReadEncodedInt(length) || !stream->ReadEncodedInt(encoding) || length < 0) return nullptr;
    string text = string::AllocateBuffer(length, static_cast<TextEncoding>(encoding));
    if (length && !stream->ReadExactly(text.MutableBytes(), length)) return nullptr;
    AppendRecordColumn(record.get(), {}, std::move(text), kDBTypeText);
  }
  return record;
}

}  // namespace

ObjectDefinition* ScrollableCursorClass() {
  return DefineClass<ScrollableCursorObject>("ScrollableCursor", [](auto& table) {
    table.Implements(ListDataProviderClass);
    table.Finalizer(LINK(scrollableCursorDestructor));
    table.Sub("Constructor", LINK(scrollableCursorConstructor), Param("cursor", RecordSetClass));
    table.Function("GetCount", integerType, LINK(scrollableCursorGetCount));
    table.Function("GetRow", TupleInterfaceClass, LINK(scrollableCursorGetRow), Param("v", integerType));
  });
}

}  // namespace duzevu

using namespace duzevu;

void scrollableCursorConstructor(ScrollableCursorObject* self, DatabaseCursorObject* cursor) {
  if (!self) return;
  self->columnCount = cursorFieldCount(cursor);
  self->rows = newListChunk();
  self->keyNames = std::make_unique<std::vector<std::string>>();
  if (!cursor) return;
  Ref<DatabaseCursorObject> source(cursor);
  // Before the first row the cursor stands on no row: the copy starts with the first one.
  if (cursorBOFGetter(cursor) && !cursorEOFGetter(cursor)) cursorMoveNext(cursor);
  while (!cursorEOFGetter(cursor)) {
    RandomAccessMechanism* stream = addListChunk(self->rows.get());
    if (!stream || !WriteRow(self, cursor, stream)) {
      // Only whole rows stay; what was written of this one lies past the end and is never read. The file reaches the
      // disk a row behind, so the row before may have been cut short as well.
      if (stream) self->rows->count -= 1;
      int32_t last = listChunkCount(self->rows.get());
      if (last > 0 && !ReadRow(self, last)) self->rows->count -= 1;
      DatabaseObject* database = cursor->owner ? cursor->owner.get() : cursor->schemaOf;
      SetDatabaseError(database, 203, "Temporary file error");
      return;
    }
    cursorMoveNext(cursor);
    // A task that raised ends the copy, with the rows so far, so that the source is read no further.
    RuntimeBackgroundTask();
    if (ExceptionPending()) return;
  }
}

void scrollableCursorDestructor(ScrollableCursorObject* self) { DestroyMembersLast(self); }

int32_t scrollableCursorGetCount(ScrollableCursorObject* self) { return self ? listChunkCount(self->rows.get()) : 0; }

RuntimeObject* scrollableCursorGetRow(ScrollableCursorObject* self, int32_t row) {
  return self ? AsObject(ReadRow(self, row).Detach()) : nullptr;
}
