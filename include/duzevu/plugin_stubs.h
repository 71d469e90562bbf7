// Calls that mean something only to a windowed program or to the development environment. They exist so that a plug-in
// written for every edition loads in this one. Unless a comment says otherwise they do nothing, read none of the
// arguments that a plug-in passes, and give 0.

#ifndef DUZEVU_PLUGIN_STUBS_H
#define DUZEVU_PLUGIN_STUBS_H

#include "duzevu/objects.h"

// Drawing on the screen.
DUZEVU_API int32_t ZADAGetGraphicsFontStyle(void);
DUZEVU_API int32_t ZADAGetGraphicsOrigin(void);
DUZEVU_API void ZADASetGraphicsOrigin(void);
DUZEVU_API void ZADASetGraphicsStyle(void);
DUZEVU_API void SelectGraphics(void);
DUZEVU_API void* ZADAGraphicsDC(void);
DUZEVU_API void* KRVXQDGlobals(void);
DUZEVU_API RuntimeObject* ZADABuildPictureFromPictureDescription(void);
DUZEVU_API RuntimeObject* ZADABuildPictureFromPicHandle(void);
DUZEVU_API RuntimeObject* ZADABuildPictureFromGWorld(void);

// Windows, controls and menus.
DUZEVU_API void ZADARefreshWindow(void);
DUZEVU_API void* ZADAGetWindowHandle(void);
DUZEVU_API void SetControlVisible(void);
DUZEVU_API void ZADASetSpecialBackground(void);
DUZEVU_API void DrawOffscreenMacControl(void);
DUZEVU_API RuntimeObject* ZADAGetControlGraphics(void);
DUZEVU_API RuntimeObject* ZADAGetControlParent(void);
// Calling it is reported.
DUZEVU_API void* ZADAGetPopupMenuHandle(void);
// Does nothing, as the rest.
DUZEVU_API void ZADAReleasePopupMenuHandle(void);

// Movies and sounds.
DUZEVU_BEGIN_RECORD(MovieObject, RuntimeObject)
  uint8_t dirty;
DUZEVU_END_RECORD

// Sets the mark. Nil is ignored.
DUZEVU_API void markMovieDirty(MovieObject* movie);
// The other movie and sound calls do nothing.
DUZEVU_API uint8_t KRVXenterMovies(void);
DUZEVU_API RuntimeObject* buildMovie(void);
DUZEVU_API void* getMovieMovie(void);
DUZEVU_API void ZADASetMovieMovie(void);
DUZEVU_API void* getMoviePlayerController(void);
DUZEVU_API RuntimeObject* ZADABuildSoundFromHandle(void);

// AppleEvent objects around a plug-in's own descriptors.
DUZEVU_API RuntimeObject* ZADABuildAppleEvent(void);
DUZEVU_API RuntimeObject* ZADABuildAEDescList(void);
DUZEVU_API RuntimeObject* ZADABuildAEObjSpecifier(void);

// Setting up a data source in the development environment.
DUZEVU_API void RegisterDataSourceInterface(void);
DUZEVU_API void DesignAddDataSource(void);
DUZEVU_API void* KRVXDBConnectionDialogCreate(void);
DUZEVU_API void KRVXDBConnectionDialogAddField(void);
DUZEVU_API stringStorage* KRVXDBConnectionDialogShow(void);
DUZEVU_API void KRVXDBConnectionDialogDelete(void);

#endif
