#include "files/items/save_info.h"

#include "files/items/fsspec_item.h"
#include "platform/files/alias_record.h"
#include "text/packed_values.h"

namespace duzevu {
namespace {

constexpr char kVersion = 1;
constexpr size_t kHeaderSize = 6;
constexpr size_t kChunkHeaderSize = sizeof(int16_t) + sizeof(int32_t);

// Empty when the target is missing.
std::string makePathInfoChunk(const CatalogItem& base, const CatalogItem& target) {
  return NewAlias(base, target).value_or("");
}

}  // namespace

SaveInfoWriter::SaveInfoWriter(eSaveInfoMode mode) : bytes_(WriteLongAsBits(kSaveInfoMagic).Bytes()) {
  bytes_ += {kVersion, static_cast<char>(mode)};
}

void SaveInfoWriter::AddChunk(int16_t tag, std::string_view data) {
  bytes_.append(WriteShortAsBits(tag).Bytes()).append(WriteLongAsBits(data.size()).Bytes()).append(data);
}

void SaveInfoWriter::AddBareLength() { bytes_.append(WriteLongAsBits(0).Bytes()); }

string SaveInfoWriter::Finish() {
  AddChunk(kSaveInfoEnd, {});
  return {bytes_, kEncodingUnknown};
}

std::optional<std::map<int16_t, std::string_view>> ReadSaveInfoChunks(const string& info) {
  if (!FolderItemImp::IsSaveInfoString(info) || info.Bytes().size() < kHeaderSize) return std::nullopt;
  std::map<int16_t, std::string_view> chunks;
  for (std::string_view rest = info.Bytes().substr(kHeaderSize); rest.size() >= kChunkHeaderSize;) {
    int16_t tag = ReadShortAsBits(rest.data());
    if (tag == kSaveInfoEnd) return chunks;
    uint32_t length = ReadLongAsBits(rest.data() + sizeof tag);
    rest.remove_prefix(kChunkHeaderSize);
    if (length > rest.size()) break;
    chunks[tag] = rest.substr(0, length);
    rest.remove_prefix(length);
  }
  return std::nullopt;
}

bool FolderItemImp::IsSaveInfoString(const string& text) {
  return text.Bytes().size() >= sizeof kSaveInfoMagic && LoadBigEndian<uint32_t>(text.CString()) == kSaveInfoMagic;
}

string FolderItemImpMac::GetSaveInfo(FolderItemImp* relativeTo, eSaveInfoMode mode) {
  CatalogItem base = PlaceOf(relativeTo);
  if (!base.IsValid()) mode = kSaveInfoAbsoluteMode;
  SaveInfoWriter info(mode);
  if (mode < kSaveInfoDefaultMode || mode > kSaveInfoAbsoluteMode) {
    info.AddBareLength();
    return info.Finish();
  }
  bool isMissing = StatItem(item_).Status() == kFileNotFound;
  CatalogItem target = isMissing ? item_.Parent() : item_;
  if (mode != kSaveInfoAbsoluteMode) info.AddChunk(kSaveInfoRelativeAlias, makePathInfoChunk(base, target));
  if (mode != kSaveInfoRelativeMode) info.AddChunk(kSaveInfoAbsoluteAlias, makePathInfoChunk({}, target));
  if (isMissing) info.AddChunk(kSaveInfoChildName, item_.Name());
  return info.Finish();
}

FileItem FolderItemImpMac::ConstructFromSaveInfoString(const string& info, FolderItemImp* base) {
  auto chunks = ReadSaveInfoChunks(info);
  if (!chunks) return nullptr;
  auto found = ResolveAliasRecord({}, (*chunks)[kSaveInfoAbsoluteAlias]);
  if (!found) found = ResolveAliasRecord(PlaceOf(base), (*chunks)[kSaveInfoRelativeAlias]);
  if (!found) return nullptr;
  std::string name((*chunks)[kSaveInfoChildName]);
  if (name.empty()) return New(*found);
  if (!found->Child(name).IsValid()) return nullptr;
  return New(*found)->GetChildByName({name, kEncodingUTF8}, kResolveAliases);
}

}  // namespace duzevu
