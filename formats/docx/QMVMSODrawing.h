#pragma once
// Small property objects over the DrawingML binding of a shape, in plain
// units: points instead of EMU, fractions (1.0 = 100 %) instead of 1000ths of
// a percent, degrees instead of 60000ths, font sizes in points, one fill type
// instead of a choice group. Each object reads and writes the binding element
// it wraps and keeps no copy of its values (the font colour aside); the
// binding elements stay owned by their tree, a facade owns only the facade
// objects it makes.
#include <cstdint>
#include <memory>
#include <vector>

#include "bindings/drawingml/DmlText.h"

namespace qmv {

enum TXLSDrwFillType : uint8_t { xdftNone, xdftSolid, xdftGradient, xdftPicture };
enum TXLSDrwColorType : uint8_t { xdctRGB, xdctHSL, xdctSystem, xdctScheme, xdctPreset };
enum TXLSDrwXMLColorType : uint8_t { xdxctRGB, xdxctCRGB, xdxctHSL, xdxctSystem, xdxctScheme, xdxctPreset };
enum TXLSDrwGradientFillType : uint8_t { xdgftLinear, xdgftRadial, xdgftRectangular, xdgftPath };
enum TXLSDrwGradientFillDirection : uint8_t {
  xdgfdNone, xdgfdCentre, xdgfdTopLeft, xdgfdTopRight, xdgfdBottomLeft, xdgfdBottomRight
};
enum TXLSDrwMirrorType : uint8_t { xdmtNone, xdmtHorizontal, xdmtVertical, xdmtBoth };
enum TXLSDrwLineJoinType : uint8_t { xdljtNone, xdljtRound, xdljtBevel, xdljtMiter };
enum TXLSDrwTextAlign : uint8_t { xdtaLeft, xdtaCentre, xdtaRight, xdtaJustify, xdtaJustifyLow, xdtaDistributed };

// The default colour scheme, 0x00BBGGRR: lt1, dk1, lt2, dk2, accent1 to
// accent6, hlink, folHlink and one spare entry.
extern const uint32_t Xc12DefColorScheme[13];

class TXLSDrwShapeProp {
 public:
  virtual ~TXLSDrwShapeProp() = default;
};

// Over a colour choice group; an empty group becomes scheme colour accent1.
class TXLSDrwColor : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwColor(dml::TEG_ColorChoice* aColorChoice);
  TXLSDrwColorType ColorType() const;
  // 0xRRGGBB of the colour, scheme colours from the default scheme.
  uint32_t AsRGB() const;
  void SetAsRGB(uint32_t aValue);
  // AsRGB with the opacity of the "alpha" transform in the top byte (255
  // opaque, also without one).
  uint32_t AsARGB() const;
  void SetAsARGB(uint32_t aValue);
  uint32_t AsHSL() const;  // 0xHHSSLL, one byte each; raises "Color is not HSL"
  void SetAsHSL(uint32_t aValue);
  dml::TST_SystemColorVal AsSystem() const;
  void SetAsSystem(dml::TST_SystemColorVal aValue);
  dml::TST_SchemeColorVal AsScheme() const;
  void SetAsScheme(dml::TST_SchemeColorVal aValue);
  dml::TST_PresetColorVal AsPreset() const;
  void SetAsPreset(dml::TST_PresetColorVal aValue);
  // The "alpha" transform in percent (0..100); 0 without one. Writing a
  // value of 0 or less removes the transform.
  double Transparency() const;
  void SetTransparency(double aValue);
  // The transforms of the chosen colour element.
  dml::TEG_ColorTransform* ColorTransform() const;

  dml::TEG_ColorChoice* FColorChoice;

 private:
  void Ensure() const;
};

class TXLSDrwFill : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFill(TXLSDrwFillType aType) : FFillType(aType) {}
  TXLSDrwFillType FillType() const { return FFillType; }
  TXLSDrwFillType FFillType;
};

// Over a:noFill; also what a pattern or group fill reads as (then AFill is
// null and the fill is left as it is).
class TXLSDrwFillNone : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillNone(dml::TCT_NoFillProperties* aFill) : TXLSDrwFill(xdftNone), FFill(aFill) {}
  dml::TCT_NoFillProperties* FFill;
};

class TXLSDrwFillSolid : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillSolid(dml::TCT_SolidColorFillProperties* aFill);
  TXLSDrwColor& Color() { return *FColor; }
  std::unique_ptr<TXLSDrwColor> FColor;
  dml::TCT_SolidColorFillProperties* FFill;
};

class TXLSDrwFillGradientStop : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillGradientStop(dml::TCT_GradientStop* aStop);
  double StopPosition() const;  // 0..1
  void SetStopPosition(double aValue);
  TXLSDrwColor& Color() { return *FColor; }
  double Transparency() const { return FColor->Transparency(); }
  void SetTransparency(double aValue) { FColor->SetTransparency(aValue); }
  dml::TCT_GradientStop* FStop;
  std::unique_ptr<TXLSDrwColor> FColor;
};

// Over a:gsLst; built over fewer than two stops it starts with the defaults.
class TXLSDrwFillGradientStops : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillGradientStops(dml::TCT_GradientStopList* aGSList);
  int Count() const { return static_cast<int>(FItems.size()); }
  TXLSDrwFillGradientStop& Items(int aIndex) const;  // raises for a bad index
  TXLSDrwFillGradientStop& Add();
  void Remove(int aIndex);
  // Both lists emptied, then the three default stops.
  void Clear();
  std::vector<std::unique_ptr<TXLSDrwFillGradientStop>> FItems;
  dml::TCT_GradientStopList* FGSList;
};

class TXLSDrwFillGradient : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillGradient(dml::TCT_GradientFillProperties* aFill);
  TXLSDrwGradientFillType GradientType();
  void SetGradientType(TXLSDrwGradientFillType aValue);
  double Angle() const;  // degrees; 0 without a:lin
  void SetAngle(double aValue);
  bool RotateWithShape() const;
  void SetRotateWithShape(bool aValue);
  TXLSDrwGradientFillDirection Direction();
  void SetDirection(TXLSDrwGradientFillDirection aValue);
  TXLSDrwFillGradientStops& Stops() { return *FStops; }
  dml::TCT_GradientFillProperties* FFill;
  std::unique_ptr<TXLSDrwFillGradientStops> FStops;
};

class TXLSDrwFillPictStretchOpts : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillPictStretchOpts(dml::TCT_StretchInfoProperties* aStretch) : FStretch(aStretch) {}
  // The insets of the stretch's a:fillRect as fractions; 0 without one.
  double OffsetLeft() const;
  double OffsetTop() const;
  double OffsetRight() const;
  double OffsetBottom() const;
  void SetOffsetLeft(double aValue);
  void SetOffsetTop(double aValue);
  void SetOffsetRight(double aValue);
  void SetOffsetBottom(double aValue);
  dml::TCT_StretchInfoProperties* FStretch;
};

class TXLSDrwFillPictTileOpts : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillPictTileOpts(dml::TCT_TileInfoProperties* aTile) : FTile(aTile) {}
  double OffsetX() const;  // points
  double OffsetY() const;
  void SetOffsetX(double aValue);
  void SetOffsetY(double aValue);
  double ScaleX() const;  // fractions
  double ScaleY() const;
  void SetScaleX(double aValue);
  void SetScaleY(double aValue);
  void SetScale(double aValue);
  dml::TST_RectAlignment Alignment() const;
  void SetAlignment(dml::TST_RectAlignment aValue);
  TXLSDrwMirrorType MirrorType() const;
  void SetMirrorType(TXLSDrwMirrorType aValue);
  dml::TCT_TileInfoProperties* FTile;
};

class TXLSDrwFillPicture : public TXLSDrwFill {
 public:
  explicit TXLSDrwFillPicture(dml::TCT_BlipFillProperties* aBlip);
  bool TilePicture() const { return FTile != nullptr; }
  void SetTilePicture(bool aValue);
  bool RorateWithShape() const;
  void SetRorateWithShape(bool aValue);
  double Brightness() const;  // -1..1
  double Contrast() const;
  void SetBrightness(double aValue);
  void SetContrast(double aValue);
  // The a:alphaModFix amount as a fraction (0..1); 0 without one. Writing a
  // value of 0 or less removes it.
  double Transparency() const;
  void SetTransparency(double aValue);
  void LoadPicture(const UString&) {}
  TXLSDrwFillPictTileOpts* Tile() const { return FTile.get(); }
  TXLSDrwFillPictStretchOpts* Stretch() const { return FStretch.get(); }
  dml::TCT_BlipFillProperties* FBlip;
  std::unique_ptr<TXLSDrwFillPictTileOpts> FTile;
  std::unique_ptr<TXLSDrwFillPictStretchOpts> FStretch;
};

// Over the fill group of a shape.
class TXLSDrwFillChoice : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwFillChoice(dml::TEG_FillProperties* aFillChoice);
  TXLSDrwFillType FillType() const { return FFill->FillType(); }
  void SetFillType(TXLSDrwFillType aValue);
  TXLSDrwFillNone& AsNone() const;
  TXLSDrwFillSolid& AsSolid() const;
  TXLSDrwFillGradient& AsGradient() const;
  TXLSDrwFillPicture& AsPicture() const;
  dml::TEG_FillProperties* FFillChoice;
  std::unique_ptr<TXLSDrwFill> FFill;
};

// Over the fill group of a line: no picture fill.
class TXLSDrwLineFillChoice : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwLineFillChoice(dml::TEG_LineFillProperties* aFillChoice);
  TXLSDrwFillType FillType() const { return FFill->FillType(); }
  void SetFillType(TXLSDrwFillType aValue);
  TXLSDrwFillNone& AsNone() const;
  TXLSDrwFillSolid& AsSolid() const;
  TXLSDrwFillGradient& AsGradient() const;
  dml::TEG_LineFillProperties* FFillChoice;
  std::unique_ptr<TXLSDrwFill> FFill;
};

class TXLSDrwLineEndStyle : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwLineEndStyle(dml::TCT_LineEndProperties* aStyle) : FStyle(aStyle) {}
  dml::TST_LineEndType EndType() const { return FStyle->FType; }
  void SetEndType(dml::TST_LineEndType aValue) { FStyle->FType = aValue; }
  dml::TST_LineEndWidth Size() const { return FStyle->FW; }
  void SetSize(dml::TST_LineEndWidth aValue) { FStyle->FW = aValue; }
  dml::TST_LineEndLength Len() const { return FStyle->FLen; }
  void SetLen(dml::TST_LineEndLength aValue) { FStyle->FLen = aValue; }
  dml::TCT_LineEndProperties* FStyle;
};

class TXLSDrwLineStyle : public TXLSDrwShapeProp {
 public:
  TXLSDrwLineStyle(dml::TCT_LineProperties* aLineStyle, bool aIsOpenLine);
  double Width() const;  // points; 0 without a width
  void SetWidth(double aValue);
  dml::TST_CompoundLine CompoundType() const { return FLineStyle->FCmpd; }
  void SetCompoundType(dml::TST_CompoundLine aValue) { FLineStyle->FCmpd = aValue; }
  dml::TST_LineCap CapType() const { return FLineStyle->FCap; }
  void SetCapType(dml::TST_LineCap aValue) { FLineStyle->FCap = aValue; }
  dml::TST_PresetLineDashVal DashType() const;
  void SetDashType(dml::TST_PresetLineDashVal aValue);
  TXLSDrwLineJoinType JoinType() const;
  void SetJoinType(TXLSDrwLineJoinType aValue);
  TXLSDrwLineFillChoice& Fill() { return *FFill; }
  bool CanHaveArrows() const { return FIsOpenLine; }
  bool HasBeginArrow() const { return FBeginArrow != nullptr; }
  bool HasEndArrow() const { return FEndArrow != nullptr; }
  void SetHasBeginArrow(bool aValue);  // raises "This line can not have arrows"
  void SetHasEndArrow(bool aValue);
  TXLSDrwLineEndStyle* BeginArrow() const { return FBeginArrow.get(); }
  TXLSDrwLineEndStyle* EndArrow() const { return FEndArrow.get(); }
  dml::TCT_LineProperties* FLineStyle;
  bool FIsOpenLine;
  std::unique_ptr<TXLSDrwLineEndStyle> FBeginArrow;
  std::unique_ptr<TXLSDrwLineEndStyle> FEndArrow;
  std::unique_ptr<TXLSDrwLineFillChoice> FFill;
};

class TXLSDrwShapeProperies : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwShapeProperies(dml::TCT_ShapeProperties* aSpPr);
  TXLSDrwLineStyle* Line() const { return FLine.get(); }
  TXLSDrwFillChoice& Fill() { return *FFill; }
  bool HasLine() const { return FLine != nullptr; }
  void SetHasLine(bool aValue);
  dml::TCT_ShapeProperties* FSpPr;
  std::unique_ptr<TXLSDrwLineStyle> FLine;
  std::unique_ptr<TXLSDrwFillChoice> FFill;
};

// Over a:rPr, or over a property record of its own.
class TXLSDrwTextFont : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwTextFont(dml::TCT_TextCharacterProperties* aProps);
  ~TXLSDrwTextFont() override;
  UString Name() const;
  void SetName(const UString& aValue);
  double Size() const;  // points; 0 while not set
  void SetSize(double aValue);
  bool Bold() const { return FProps->FB == 1; }
  void SetBold(bool aValue) { FProps->FB = aValue ? 1 : 0; }
  bool Italic() const { return FProps->FI == 1; }
  void SetItalic(bool aValue) { FProps->FI = aValue ? 1 : 0; }
  dml::TST_TextUnderlineType Underline() const { return FProps->FU; }
  void SetUnderline(dml::TST_TextUnderlineType aValue) { FProps->FU = aValue; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t aValue);
  // The record holds something to write.
  bool Assigned() const;
  dml::TCT_TextCharacterProperties* FProps;
  uint32_t FColor = 0;
  bool FOwnsProps = false;
  std::unique_ptr<dml::TCT_TextCharacterProperties> FOwn;
  std::unique_ptr<TBNDDocBase> FOwnDoc;
};

class TXLSDrwTextPara;
class TXLSDrwTextParas;

// Over one run of a paragraph: an a:r, an a:br or an a:fld.
class TXLSDrwTextRun : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextRun(dml::TCT_TextParagraph* aPara, TBNDBase* aRun);
  UString Text() const;
  // A text that begins with a carriage return makes the run a line break.
  void SetText(const UString& aValue);
  TXLSDrwTextFont* Font() const { return FFont.get(); }
  TXLSDrwTextFont& AddFont();
  bool IsBreak() const;
  dml::TCT_TextParagraph* FPara;
  TBNDBase* FRun;  // the item's object in the paragraph
  std::unique_ptr<TXLSDrwTextFont> FFont;

 private:
  int Index() const;
  dml::TCT_TextCharacterProperties* RPr(bool aCreate);
};

class TXLSDrwTextRuns : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextRuns(TXLSDrwTextPara* aParent, dml::TCT_TextParagraph* aPara);
  int Count() const { return static_cast<int>(FItems.size()); }
  TXLSDrwTextRun& Items(int aIndex) const;
  TXLSDrwTextRun& Add();
  void Delete(int aIndex);
  void Clear();
  // Appends a:r with the text, in the font of the body's last run (or its default font).
  TXLSDrwTextRun& AddText(const UString& aText);
  // Appends a:br carrying the character properties of ARun.
  TXLSDrwTextRun& AddLineBreak(const TXLSDrwTextRun* aRun);
  TXLSDrwTextPara* FParent;
  std::vector<std::unique_ptr<TXLSDrwTextRun>> FItems;
  dml::TCT_TextParagraph* FRuns;
};

class TXLSDrwTextPara : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextPara(TXLSDrwTextParas* aParent, dml::TCT_TextParagraph* aPara);
  TXLSDrwTextRuns& Runs() { return *FRuns; }
  TXLSDrwTextAlign Align() const;  // left without a:pPr
  void SetAlign(TXLSDrwTextAlign aValue);
  UString PlainText() const;
  void SetPlainText(const UString& aValue);
  TXLSDrwTextRun& AddText(const UString& aText) { return FRuns->AddText(aText); }
  void Clear();
  void AddLineBreak() {}
  TXLSDrwTextParas* FParent;
  dml::TCT_TextParagraph* FPara;
  std::unique_ptr<TXLSDrwTextRuns> FRuns;
};

class TXLSDrwTextBody;

class TXLSDrwTextParas : public TXLSDrwShapeProp {
 public:
  TXLSDrwTextParas(TXLSDrwTextBody* aParent, dml::TCT_TextParagraphBndList* aParas);
  int Count() const { return static_cast<int>(FItems.size()); }
  TXLSDrwTextPara& Items(int aIndex) const;
  TXLSDrwTextPara& Add();
  void Clear();
  // The font of the last run that has one, else the body's default font
  // when it holds something, else nullptr.
  TXLSDrwTextFont* LastFont() const;
  TXLSDrwTextBody* FParent;
  std::vector<std::unique_ptr<TXLSDrwTextPara>> FItems;
  dml::TCT_TextParagraphBndList* FParas;
};

class TXLSDrwTextBody : public TXLSDrwShapeProp {
 public:
  explicit TXLSDrwTextBody(dml::TCT_TextBody* aBody);
  TXLSDrwTextParas& Paras() { return *FParas; }
  TXLSDrwTextFont& DefaultFont() { return *FDefaultFont; }
  // The paragraphs' texts joined by carriage returns.
  UString PlainText() const;
  void SetPlainText(const UString& aValue);
  dml::TCT_TextBody* FBody;
  std::unique_ptr<TXLSDrwTextParas> FParas;
  std::unique_ptr<TXLSDrwTextFont> FDefaultFont;
};

}  // namespace qmv
