// Builds a picture from a buffer, and changes one under a lock.

#include "duzevu/plugin_pictures.h"
#include "test_plugin.h"

// Red and green above blue and black, in rows with two bytes of padding.
static PictureObject* Flag(void) {
  static const uint8_t rows[2][8] = {{255, 0, 0, 0, 255, 0, 9, 9}, {0, 0, 255, 0, 0, 0, 9, 9}};
  return CALL(ZADABuildPictureFromBuffer)(2, 2, kPixelLayoutRGB, rows, sizeof *rows);
}

static void Invert(PictureObject* picture) {
  KRVXpictureDescription lock;
  if (!CALL(ZADALockPictureDescription)(picture, &lock, kPictureKindGdBuffer)) return;
  uint8_t* bytes = (uint8_t*)lock.data + kPictureGdHeaderSize;
  for (int32_t index = 0; index < lock.width * lock.height * 4; ++index) {
    if (index % 4 != 0) bytes[index] ^= 255;
  }
  CALL(unlockPictureDescription)(picture);
}

static KRVXmethodDefinition methods[] = {{(RuntimeCode)Flag, NULL, "Function Flag() As Picture"},
                                         {(RuntimeCode)Invert, NULL, "Sub Invert(picture As Picture)"}};
static KRVXmoduleDefinition painter = {9, "Painter", ROWS(methods)};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  CALL(RegisterPluginVersion)(9);
  CALL(PluginRegisterModule)(&painter);
}
