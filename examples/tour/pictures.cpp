/*
 * Draws a disc and a word into a picture, turns it into PNG bytes in memory and reads those back.
 * No file is involved.
 */
#include "duzevu/pictures.h"
#include "core/objects/ref.h"
#include "tour.h"

using namespace duzevu;

void VisitPictures() {
  auto picture = Adopt(newPicture(120, 40, 32));
  if (!picture) return Show("a new picture", std::string("needs libgd"));
  auto graphics = Adopt(pictureGraphicsGetter(picture.get()));
  string label = "Duzevu";
  GraphicsForeColorSetter(graphics.get(), 0, 0x2A78D6);
  RuntimeGraphicsFillOval(graphics.get(), 4, 4, 32, 32);
  RuntimeGraphicsDrawString(graphics.get(), label.get(), 44, 26, 0);
  // Measures the same text in the same font that the line above drew with.
  Show("width of \"Duzevu\" in pixels", RuntimeGraphicsStringWidth(graphics.get(), label.get()));

  auto png = Adopt(PictureExportToData(picture.get(), string("public.png").get(), -1));
  Show("bytes as PNG", memoryBlockGetSize(png.get()));
  // Shows 40, the height the picture was made with.
  Show("height when read back", pictureHeightGetter(Adopt(PictureFromMemoryBlock(png.get())).get()));
}
