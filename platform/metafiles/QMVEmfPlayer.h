#pragma once
// The enhanced-metafile player: one replay of EMF records (and of WMF, by
// the EMF it converts to) for every output, PDF pages and raster surfaces
// alike. The player keeps GDI's device-context state (mapping mode, window
// and viewport, world transform, pens, brushes, fonts, the saved contexts,
// the current position and path) and hands a device what to paint in the
// device's own coordinates: paths with their paint, clips, text runs and
// bitmaps. Every point goes through the full transform of its context
// (world transform, window and viewport mapping, then the box it is drawn
// into), so shapes, text and bitmaps keep their place under any mapping
// mode, rotation or mirror. The device's state model is a stack, as PDF's
// and cairo's are:
// - paths are collected and painted once the pen and brush are known, so no
//   colour change ever falls inside a path (PDF forbids it);
// - each saved device context opens a Save, and each clip change one more
//   inside it, so restoring a context or resetting its clip is a matter of
//   Restores; the colours and widths known to be in force are forgotten
//   after each Restore;
// - whatever happens (a broken record raising half-way included), every
//   Save the replay made is restored before it returns.
// Records the player cannot draw are skipped; counts and handles are
// bounded by the record reader and the header's handle table.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fonts/QMVFontFace.h"
#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVDib;

// A point of the device.
struct TQMVEmfDevPoint {
  double X = 0, Y = 0;
};

enum TQMVEmfPaint : uint8_t { aepFill, aepEoFill, aepStroke, aepCloseStroke, aepFillStroke, aepEoFillStroke };
enum TQMVEmfLineCap : uint8_t { aelcButt, aelcRound, aelcSquare };
enum TQMVEmfLineJoin : uint8_t { aeljMiter, aeljRound, aeljBevel };
// The engine's own comment records: outline entries, bookmarks, links.
enum TQMVEmfEngineComment : uint8_t { aecOutline, aecBookmark, aecLink, aecLinkNoBorder };

class TQMVEmfDevice {
 public:
  virtual ~TQMVEmfDevice() = default;
  // Graphics state: colours, line style and clip, saved and restored as a stack.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  // The path, in device coordinates.
  virtual void MoveTo(double X, double Y) = 0;
  virtual void LineTo(double X, double Y) = 0;
  virtual void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) = 0;
  virtual void ClosePath() = 0;
  // Paints the path and ends it.
  virtual void PaintPath(TQMVEmfPaint Paint) = 0;
  // Narrows the clip by the path and ends it.
  virtual void ClipPath(bool EvenOdd) = 0;
  // Colours are colour references (0x00BBGGRR), as the metafile gives
  // them; widths and dashes in device units.
  virtual void SetStrokeColor(uint32_t Color) = 0;
  virtual void SetFillColor(uint32_t Color) = 0;
  virtual void SetLineWidth(double Width) = 0;
  virtual void SetDash(const std::vector<int>& Dash) = 0;  // empty: solid
  virtual void SetLineCap(TQMVEmfLineCap Cap) = 0;
  virtual void SetLineJoin(TQMVEmfLineJoin Join) = 0;
  virtual void SetMiterLimit(double Limit) = 0;
  // Text: selects the font for Log; its ascent and descent (negative below
  // the baseline) in 1/1000 em. False: no font, the text is not drawn.
  virtual bool SelectFont(const TQMVLogFont& Log, double& Ascent, double& Descent) = 0;
  // The advance of a character in the selected font, 1/1000 em.
  virtual double CharWidth(char16_t C) = 0;
  // Draws Chars in the fill colour with the selected font at 1 unit per
  // em: Origin is the start of the baseline, Ex the end of one em along it
  // and Ey one em up from Origin. Advances (1/1000 em, one per character
  // but the last) replace the font's own; empty: the font's.
  virtual void ShowText(const UString& Chars, const std::vector<double>& Advances, TQMVEmfDevPoint Origin,
                        TQMVEmfDevPoint Ex, TQMVEmfDevPoint Ey) = 0;
  // A bitmap (its part SX, SY, SW, SH when that is not the whole) with the
  // corners of its first row at TopLeft and of its last row at BottomLeft,
  // BottomRight. Key: a colour (0x00RRGGBB) drawn transparent.
  virtual void Image(const TQMVDib& Dib, int32_t SX, int32_t SY, int32_t SW, int32_t SH, std::optional<uint32_t> Key,
                     TQMVEmfDevPoint BottomLeft, TQMVEmfDevPoint BottomRight, TQMVEmfDevPoint TopLeft) = 0;
  // The engine's comments, only for metafiles the caller made itself
  // (base: nothing). Y: the current position; the link box in device units.
  virtual void EngineComment(TQMVEmfEngineComment Kind, uint8_t Level, const std::string& Text, double Y,
                             double L, double T, double R, double B);
};

// Where the picture goes: its frame is mapped onto the box Left, Top,
// Width x Height of the device; YUp: the device's y grows upwards (PDF),
// so Top is the box's upper edge and the box reaches down to Top - Height.
struct TQMVEmfBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool YUp = false;
};

// Replays the metafile Emf into Box. Raises EQMVError for a metafile whose
// header cannot be read; a record that cannot be read ends the replay and
// raises after every Save has been restored. EngineComments: pass the
// engine's own comment records to the device; other software's comments
// begin with the same bytes, and a stranger's file must not add navigation.
void QMVPlayEmf(TQMVEmfDevice& Device, std::string_view Emf, const TQMVEmfBox& Box, bool EngineComments = false);
// The same for a Windows metafile (Wmf) or an enhanced one.
void QMVPlayMetafile(TQMVEmfDevice& Device, std::string_view Bytes, bool Wmf, const TQMVEmfBox& Box);

}  // namespace qmv
