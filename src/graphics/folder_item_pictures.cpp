// FolderItem's calls for pictures. They live here, above both, since FolderItem knows nothing of pictures.

#include "core/exceptions/exception_classes.h"
#include "duzevu/pictures.h"
#include "files/folder_item.h"
#include "files/items/folder_item_imp.h"
#include "graphics/picture_data.h"

namespace duzevu {
namespace {

// Whatever stands for the file, a virtual volume's too. Empty when it cannot be read whole.
std::optional<std::string> ReadWhole(FolderItemImp& item) {
  FileStream stream = item.OpenFile(true, false);
  if (!stream) return std::nullopt;
  uint64_t length = stream->GetLength();
  if (length > string::kMaxLength) return std::nullopt;
  std::string bytes(length, '\0');
  if (!bytes.empty() && !stream->ReadExactly(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

bool WriteWhole(FolderItemImp& item, std::string_view bytes) {
  FileStream stream = item.CreateFile("");
  if (!stream) return false;
  bool written = stream->WriteData(bytes.data(), bytes.size());
  return stream->Close() && written;
}

}  // namespace

Ref<PictureObject> LoadPictureFromFile(FolderItemImp* item) {
  auto bytes = item ? ReadWhole(*item) : std::nullopt;
  return bytes ? DecodePicture(*bytes) : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

PictureObject* FolderItemOpenImage(FolderItemObject* item) {
  return LoadPictureFromFile(FolderItemGetImp(item)).Detach();
}

void FolderItemSaveAsPicture(FolderItemObject* item, PictureObject* picture, int32_t format, int32_t quality) {
  FolderItemImp* file = RequireItem(item);
  if (!file || !picture || !picture->drawable) return;
  std::optional<PictureFormat> chosen = PictureFormatForCode(format);
  if (!chosen) return;
  std::string bytes = EncodePicture(*picture->drawable, *chosen, quality);
  if (!bytes.empty()) WriteWhole(*file, bytes);
}

PictureObject* FolderItemOpenJPEG(FolderItemObject* item) {
  FolderItemImp* file = FolderItemGetImp(item);
  return file ? file->OpenAsJPEG().Detach() : nullptr;
}

void FolderItemSaveAsJPEG(FolderItemObject* item, PictureObject* picture) {
  if (!picture) return RaiseNilObjectException();
  if (FolderItemImp* file = RequireItem(item)) file->SaveAsJPEG(picture);
}
