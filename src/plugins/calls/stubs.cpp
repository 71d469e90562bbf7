// The plug-in calls that have nothing to do in the console edition.

#include "base/errors.h"
#include "duzevu/plugin_stubs.h"

void* ZADAGetPopupMenuHandle() {
  duzevu::Report("0", "ZADAGetPopupMenuHandle got someplace it should never get to");
  return nullptr;
}

void markMovieDirty(MovieObject* movie) {
  // No class of this edition is a movie, so the object may have no data at all.
  if (movie && movie->classPtr->instanceSize > sizeof(RuntimeObject)) movie->dirty = true;
}

int32_t ZADAGetGraphicsFontStyle() { return 0; }
int32_t ZADAGetGraphicsOrigin() { return 0; }
void ZADASetGraphicsOrigin() {}
void ZADASetGraphicsStyle() {}
void SelectGraphics() {}
void* ZADAGraphicsDC() { return nullptr; }
void* KRVXQDGlobals() { return nullptr; }
RuntimeObject* ZADABuildPictureFromPictureDescription() { return nullptr; }
RuntimeObject* ZADABuildPictureFromPicHandle() { return nullptr; }
RuntimeObject* ZADABuildPictureFromGWorld() { return nullptr; }

void ZADARefreshWindow() {}
void* ZADAGetWindowHandle() { return nullptr; }
void SetControlVisible() {}
void ZADASetSpecialBackground() {}
void DrawOffscreenMacControl() {}
RuntimeObject* ZADAGetControlGraphics() { return nullptr; }
RuntimeObject* ZADAGetControlParent() { return nullptr; }
void ZADAReleasePopupMenuHandle() {}

uint8_t KRVXenterMovies() { return 0; }
RuntimeObject* buildMovie() { return nullptr; }
void* getMovieMovie() { return nullptr; }
void ZADASetMovieMovie() {}
void* getMoviePlayerController() { return nullptr; }
RuntimeObject* ZADABuildSoundFromHandle() { return nullptr; }

RuntimeObject* ZADABuildAppleEvent() { return nullptr; }
RuntimeObject* ZADABuildAEDescList() { return nullptr; }
RuntimeObject* ZADABuildAEObjSpecifier() { return nullptr; }

void RegisterDataSourceInterface() {}
void DesignAddDataSource() {}
void* KRVXDBConnectionDialogCreate() { return nullptr; }
void KRVXDBConnectionDialogAddField() {}
stringStorage* KRVXDBConnectionDialogShow() { return nullptr; }
void KRVXDBConnectionDialogDelete() {}
