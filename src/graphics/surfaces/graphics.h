// The drawing surface. This base keeps the state and draws nothing; GraphicsGD draws into a picture, and
// ClippedGraphics through another surface.

#pragma once

#include <array>
#include <optional>
#include <span>

#include "graphics/coordinates.h"
#include "graphics/counted.h"
#include "platform/pictures/rgb_color.h"
#include "text/string.h"

namespace duzevu {

class Pane;

// The bits of a text face.
enum : uint8_t { kFaceBold = 1, kFaceItalic = 2, kFaceUnderline = 4, kFaceCondense = 0x20 };

constexpr uint8_t FaceOf(bool bold, bool italic, bool underline) {
  return (bold ? kFaceBold : 0) | (italic ? kFaceItalic : 0) | (underline ? kFaceUnderline : 0);
}

struct FontStructure {
  // Returns whether anything differed.
  bool CopyFont(const FontStructure& other);
  uint8_t getMacStyle() const { return FaceOf(bold, italic, underline); }
  // Adds the styles of a text face and clears none.
  void SetMacStyle(uint8_t face);
  void EstablishFont() {}

  string name;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint8_t textUnit = 0;
  float size = 0;
};

// Eight rows of eight pixels.
using Pattern = std::array<uint8_t, 8>;
enum class KXPatterns { kSolid, kGrey, kHorizontalLines, kVerticalLines };

enum TextDirection : int32_t { kTextDirectionUnknown = -1, kTextDirectionLeftToRight, kTextDirectionRightToLeft };
enum class StandardIcon { kStop, kNote, kCaution };

// What a saver keeps, and what a clipped surface lends its target. The pen's size and mode change nothing that is
// drawn.
struct GraphicsState {
  RGBColor foreColor = {};
  float alphaFactor = 1;  // 1 is opaque
  bool antiAlias = true;
  string fontName = "System";
  float textSize = 12;
  uint8_t textFace = 0;
  uint8_t textUnit = 0;
  int32_t penWidth = 1;
  int32_t penHeight = 1;
  int32_t penMode = 0;
  PixelPoint origin = {};
};

class Graphics {
 public:
  // A surface on a DrawablePane; any other pane is a fatal assertion.
  static Counted<Graphics> New(Pane* pane);

  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Counted<Graphics> Retain();
  void Release();

  // Null once the picture that the surface belonged to is gone.
  Pane* GetPane() const { return pane_; }
  void DetachFromPane() { pane_ = nullptr; }
  // Where the surface's own (0, 0) lies in the picture. Callers add it to every coordinate but a polygon's.
  virtual PixelPoint Offset() const;
  // Where copies from drawables go, or null.
  virtual Image* DestinationImage() { return nullptr; }
  virtual int32_t GetHandle(int32_t /*type*/) { return 0; }

  // ---- State ----

  const GraphicsState& State() const { return state_; }
  void SetState(GraphicsState state) { state_ = std::move(state); }

  void RGBForeColor(RGBColor colour) { state_.foreColor = colour; }
  void RGBBackColor(RGBColor colour) { backColor_ = colour; }
  RGBColor BackColor() const { return backColor_; }
  void SetAlphaFactor(float factor) { state_.alphaFactor = factor; }
  virtual bool SupportsAlpha() const { return false; }
  void SetAntiAlias(bool on) { state_.antiAlias = on; }
  void SetOrigin(PixelPoint origin) { state_.origin = origin; }
  bool UsesOldRenderer() const { return usesOldRenderer_; }
  void UseOldRenderer(bool use) { usesOldRenderer_ = use; }

  void PenMode(int32_t mode) { state_.penMode = mode; }
  void PenSize(int32_t width, int32_t height);
  void PenNormal() {}
  void PenPat(const Pattern& pattern) { penPattern_ = pattern; }
  void PenEnumPat(KXPatterns pattern);
  void SetPatternAlign(PixelPoint alignment) { patternAlignment_ = alignment; }
  // The pen pattern, moved by the origin and the alignment.
  Pattern ReAlignPattern() const;

  void TextFont(const FontStructure& font);
  void TextFontName(string name) { state_.fontName = std::move(name); }
  void TextSize(float points) { state_.textSize = points; }
  void TextFace(uint8_t face) { state_.textFace = face; }
  void TextUnit(uint8_t unit) { state_.textUnit = unit; }

  // The rectangle less the origin.
  Rect TranslateRect(const Rect& rect) const;
  static void NormaliseRect(Rect& rect);

  // ---- Clipping. The rectangles are in the picture's coordinates and include their edges. ----

  virtual void ClipRect(const Rect&) {}
  bool HasNativeClippingRegion() const { return GetNativeClippingRegion().has_value(); }
  virtual std::optional<Rect> GetNativeClippingRegion() const { return std::nullopt; }
  // Without a rectangle nothing is clipped.
  virtual void SetNativeClippingRegion(std::optional<Rect>) {}

  // ---- Shapes. A rectangle includes its right and bottom edges. ----

  virtual void FrameRect(const Rect&) {}
  virtual void FillRect(const Rect&) {}
  void PaintRect(const Rect& rect) { FillRect(rect); }
  // Fills with opaque white.
  virtual void EraseRect(const Rect&) {}
  virtual void FrameRoundRect(const Rect&, int32_t /*ovalWidth*/, int32_t /*ovalHeight*/) {}
  virtual void FillRoundRect(const Rect&, int32_t /*ovalWidth*/, int32_t /*ovalHeight*/) {}
  virtual void FrameOval(const Rect&) {}
  virtual void FillOval(const Rect&) {}
  virtual void DrawPolygon(std::span<const PixelPoint>, bool /*fill*/) {}
  virtual RGBColor getPixel(PixelPoint) { return {}; }
  virtual void setPixel(PixelPoint, RGBColor) {}

  // A line starts at the pen and leaves it at its end.
  void MoveTo(PixelPoint point) { pen_ = point; }
  void LineTo(PixelPoint point);
  void Line(int32_t dx, int32_t dy) { LineTo(Moved(pen_, dx, dy)); }

  // There are no system icons and no focus without a screen.
  void DrawStandardIcon(StandardIcon, const Rect&) {}
  void DrawFocusRing(const Rect&) {}

  // ---- Copies, which go through the drawable's mask and ignore the alpha factor ----

  virtual void StretchFromOffscreen(Drawable& drawable, const Area& from, const Area& to);
  void CopyFromOffscreen(Drawable& drawable, const Area& from, PixelPoint to);
  // The same, since copies pay no heed to Transparent.
  void CopyFromOffscreenTransparent(Drawable& drawable, const Area& from, PixelPoint to) {
    CopyFromOffscreen(drawable, from, to);
  }

  // ---- Text. A measure that the surface cannot take is -1. ----

  virtual void DrawString(const string&, PixelPoint /*baseline*/) {}
  virtual double StringWidth(const string&) { return -1; }
  virtual int32_t FontAscent() { return -1; }
  virtual int32_t FontDescent() { return -1; }
  virtual int32_t FontHeight() { return -1; }
  int32_t FontLeading() const { return -1; }
  TextEncoding GetFontEncoding() const { return kEncodingUnknown; }
  TextDirection GetSystemStringDirection() const { return kTextDirectionUnknown; }
  TextDirection GetStringDirection(const string&) const { return kTextDirectionUnknown; }

  // No surface wraps text: the height is that of the text as it stands, and wrapped text is not drawn.
  virtual int32_t GetWrapHeight(const string&, int32_t /*width*/) { return -1; }
  void DrawWrapText(const string&, const Rect&) {}

  // The byte length of the longest start of the text that is narrower than `width` and ends between characters. With
  // `wordBreak` it ends after the last blanks up to there, if there are any.
  int32_t FindSoftLineBreak(const string& text, int32_t width, bool wordBreak);
  // Draws text that is too wide condensed, and failing that cut short and followed by the ellipsis.
  void DrawConstrainedString(string text, PixelPoint baseline, int32_t width, const string& ellipsis);
  // Writes a line below the pen and moves the pen down; on a new page unless `extra` pixels would be left under it.
  void WriteLine(const string& text, int32_t x, int32_t extra);
  void SetMargin(int32_t margin) { margin_ = margin; }

 protected:
  explicit Graphics(Pane* pane) : pane_(pane) {}
  virtual ~Graphics() = default;

  virtual void DrawLine(PixelPoint /*from*/, PixelPoint /*to*/) {}

 private:
  Pane* pane_;
  int32_t references_ = 1;
  GraphicsState state_;
  RGBColor backColor_ = RGBColor::From(kWhitePixel);
  PixelPoint pen_ = {};
  int32_t margin_ = 0;
  Pattern penPattern_ = {};
  PixelPoint patternAlignment_ = {};
  bool usesOldRenderer_ = false;
};

// Puts a surface's clip back as it goes out of scope.
class GraphicsClipSaver {
 public:
  explicit GraphicsClipSaver(Graphics& surface) : surface_(surface), clip_(surface.GetNativeClippingRegion()) {}
  GraphicsClipSaver(const GraphicsClipSaver&) = delete;
  ~GraphicsClipSaver() { surface_.SetNativeClippingRegion(clip_); }

 private:
  Graphics& surface_;
  std::optional<Rect> clip_;
};

// Puts a surface's state back as it goes out of scope.
class GraphicsStateSaver {
 public:
  explicit GraphicsStateSaver(Graphics& surface) : surface_(surface), state_(surface.State()) {}
  GraphicsStateSaver(const GraphicsStateSaver&) = delete;
  ~GraphicsStateSaver() { surface_.SetState(std::move(state_)); }

 private:
  Graphics& surface_;
  GraphicsState state_;
};

}  // namespace duzevu
