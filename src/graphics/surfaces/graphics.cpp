/*
 * Keeps the state that drawing relies on, and routes lines and copies to the virtual calls that a
 * concrete surface overrides. The setters here only store values and draw nothing. A surface lives
 * by its reference count: Retain adds a handle, and the Release that brings the count to zero
 * deletes it.
 */
#include "graphics/surfaces/graphics.h"

#include <bit>

#include "base/errors.h"
#include "graphics/drawable_pane.h"
#include "graphics/surfaces/graphics_gd.h"

namespace duzevu {

bool FontStructure::CopyFont(const FontStructure& other) {
  bool same = name.CompareWithCase(other.name) == 0 && size == other.size && getMacStyle() == other.getMacStyle() &&
              textUnit == other.textUnit;
  if (!same) *this = other;
  return !same;
}

void FontStructure::SetMacStyle(uint8_t face) {
  if (face & kFaceBold) bold = true;
  if (face & kFaceItalic) italic = true;
  if (face & kFaceUnderline) underline = true;
}

void DropReference::operator()(Graphics* surface) const { surface->Release(); }

Counted<Graphics> Graphics::New(Pane* pane) {
  Require(pane->IsDrawablePane(), "p->IsDrawablePane()");
  return MakeCounted<GraphicsGD>(static_cast<DrawablePane*>(pane));
}

Counted<Graphics> Graphics::Retain() {
  ++references_;
  return Counted<Graphics>(this);
}

void Graphics::Release() {
  if (--references_ == 0) delete this;
}

PixelPoint Graphics::Offset() const {
  return pane_ ? PixelPoint{pane_->Bounds().left, pane_->Bounds().top} : PixelPoint{};
}

void Graphics::PenSize(int32_t width, int32_t height) {
  state_.penWidth = width;
  state_.penHeight = height;
}

void Graphics::PenEnumPat(KXPatterns pattern) {
  switch (pattern) {
    case KXPatterns::kGrey: return PenPat({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
    case KXPatterns::kHorizontalLines: return PenPat({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00});
    case KXPatterns::kVerticalLines: return penPattern_.fill(0xAA);
    // kSolid ends here too, with every bit set.
    default: return penPattern_.fill(0xFF);
  }
}

Pattern Graphics::ReAlignPattern() const {
  constexpr uint64_t kSide = std::tuple_size_v<Pattern>;
  // Eight divides 2^64, so a negative sum still wraps to the right remainder: -1 gives 7, and
  // turning a row left by 7 is the same as turning it right by 1.
  uint64_t dx = (int64_t{state_.origin.x} + patternAlignment_.x) % kSide;
  uint64_t dy = (int64_t{state_.origin.y} + patternAlignment_.y) % kSide;
  Pattern aligned;
  for (size_t row = 0; row < kSide; ++row) aligned[row] = std::rotl(penPattern_[(row + dy) % kSide], dx);
  return aligned;
}

void Graphics::TextFont(const FontStructure& font) {
  TextFontName(font.name);
  TextSize(font.size);
  TextFace(font.getMacStyle());
  TextUnit(font.textUnit);
}

Rect Graphics::TranslateRect(const Rect& rect) const {
  auto [x, y] = state_.origin;
  // Widening to 64 bits keeps the subtraction itself from overflowing.
  return RectOf({rect.left - int64_t{x}, rect.top - int64_t{y}, rect.Width(), rect.Height()});
}

void Graphics::NormaliseRect(Rect& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

// The exchange hands DrawLine the old pen as its start and moves the pen before anything is drawn,
// so successive calls join up.
void Graphics::LineTo(PixelPoint point) { DrawLine(std::exchange(pen_, point), point); }

void Graphics::StretchFromOffscreen(Drawable& drawable, const Area& from, const Area& to) {
  // Only the destination is shifted by the origin; `from` is passed on as it is, and neither size
  // changes.
  drawable.DrawPiece(*this, from, {to.x - state_.origin.x, to.y - state_.origin.y, to.width, to.height});
}

void Graphics::CopyFromOffscreen(Drawable& drawable, const Area& from, PixelPoint to) {
  StretchFromOffscreen(drawable, from, {to.x, to.y, from.width, from.height});
}

}  // namespace duzevu
