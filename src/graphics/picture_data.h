// Pictures to and from the bytes of PNG and JPEG files.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graphics/picture.h"

namespace duzevu {

struct FolderItemImp;

enum class PictureFormat { kPNG, kJPEG };

// The format for one of FolderItem's SaveAs codes; nothing after raising UnsupportedFormatException.
std::optional<PictureFormat> PictureFormatForCode(int32_t code);

// The content decides the format. Nil when it is neither, or damaged.
Ref<PictureObject> DecodePicture(std::string_view bytes);

// A picture of the image in the item's file, PNG or JPEG by its content; nil for anything else.
Ref<PictureObject> LoadPictureFromFile(FolderItemImp* item);

// Empty on failure. A PNG gets alpha from the mask. The quality is JPEG's, 0 to 100, or -1 for the usual one.
std::string EncodePicture(Drawable& drawable, PictureFormat format, int32_t quality = -1);

}  // namespace duzevu
