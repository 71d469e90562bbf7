// FolderItem's calls for pictures. They live here, above both, since FolderItem knows nothing of pictures.

#include "core/exceptions/exception_classes.h"
#include "duzevu/pictures.h"
#include "files/folder_item.h"
#include "files/items/error_codes.h"
#include "files/items/folder_item_imp.h"
#include "graphics/drawable_pane.h"
#include "graphics/picture_data.h"

namespace duzevu {
namespace {

// Whatever stands for the file, a virtual volume's too. Empty when it cannot be read whole.
std::optional<std::string> ReadWhole(FolderItemImp& item) {
  FileStream stream = item.OpenFile(true, false);
  if (!stream) return std::nullopt;
  uint64_t length = stream->GetLength();
  // The length is checked before the buffer is made, so a file too long for a string is refused
  // without an allocation of that size.
  if (length > string::kMaxLength) return std::nullopt;
  std::string bytes(length, '\0');
  // An empty file skips the read and gives an empty string, which differs from the nullopt of a
  // failed read and still goes on to DecodePicture.
  if (!bytes.empty() && !stream->ReadExactly(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

void SaveThroughItem(FolderItemObject* item, PictureObject* picture, int32_t format, int32_t quality) {
  FolderItemImp* file = RequireItem(item);
  if (!file) return;
  if (!picture) return RaiseNilObjectException();
  // A picture without a drawable, such as one of shapes alone, writes nothing. Save's answer goes
  // no further, as the reason for a failure is kept in the item.
  if (picture->drawable) picture->drawable->Save(file, format, quality);
}

}  // namespace

bool DrawablePane::Save(FolderItemImp* file, int32_t format, int32_t quality) {
  std::optional<PictureFormat> chosen = PictureFormatForCode(format);
  if (!chosen || !file) return false;
  std::string bytes = EncodePicture(*this, *chosen, quality);
  // An encoder that gives no bytes is reported as lack of memory, and WriteContent is not reached.
  if (bytes.empty()) return file->SetLastErrorCode(kFileMemoryFull);
  return file->WriteContent(bytes);
}

Ref<PictureObject> LoadPictureFromFile(FolderItemImp* item) {
  auto bytes = item ? ReadWhole(*item) : std::nullopt;
  return bytes ? DecodePicture(*bytes) : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

PictureObject* FolderItemOpenImage(FolderItemObject* item) {
  FolderItemImp* file = RequireItem(item);
  // Detach hands the reference to the caller, who then owns the picture.
  return file ? LoadPictureFromFile(file).Detach() : nullptr;
}

void FolderItemSaveAsPicture(FolderItemObject* item, PictureObject* picture, int32_t format, int32_t quality) {
  SaveThroughItem(item, picture, format, quality);
}

// The content is not checked to be a JPEG here: whatever DecodePicture accepts is opened.
PictureObject* FolderItemOpenJPEG(FolderItemObject* item) { return FolderItemOpenImage(item); }

void FolderItemSaveAsJPEG(FolderItemObject* item, PictureObject* picture) {
  SaveThroughItem(item, picture, FolderItemImp::kJPEGFormat, FolderItemImp::kDefaultQuality);
}
