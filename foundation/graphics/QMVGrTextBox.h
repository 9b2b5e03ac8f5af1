#pragma once
// The text box of a rotatable drawing object: where its text sits inside the
// shape box (fractions from the shape type's text-box rectangle plus inner
// margins) and the pixel area of that text as last laid out. The text itself
// lives in a text-box sub-document that the document editor creates.

#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVGraphicRotate;

enum TQMVGrTextBoxType : uint8_t { atbtNormal, atbtFrame, atbtTable };
enum TQMVTextBoxVertAlign : uint8_t { atbvaTop, atbvaCenter, atbvaBottom };

class TQMVGrTextBox {
 public:
  // AGrObj: the object the box belongs to (it owns the box).
  explicit TQMVGrTextBox(TQMVGraphicRotate* AGrObj) : FGrObj(AGrObj) {}
  TQMVGrTextBox(const TQMVGrTextBox&) = delete;
  TQMVGrTextBox& operator=(const TQMVGrTextBox&) = delete;

  // The sub-document holding the text; set by the document editor, not owned.
  void* Owner() const { return FOwner; }
  void SetOwner(void* AValue) { FOwner = AValue; }
  TQMVGrTextBoxType Type_() const { return FType; }
  // atbtTable also sets the four margins to 0.
  void SetType(TQMVGrTextBoxType AValue);
  double MargLeft() const { return FMargLeft; }
  double MargTop() const { return FMargTop; }
  double MargRight() const { return FMargRight; }
  double MargBottom() const { return FMargBottom; }
  void SetMargLeft(double AValue) { FMargLeft = AValue; }
  void SetMargTop(double AValue) { FMargTop = AValue; }
  void SetMargRight(double AValue) { FMargRight = AValue; }
  void SetMargBottom(double AValue) { FMargBottom = AValue; }
  TQMVTextBoxVertAlign VertAlign() const { return FVertAlign; }
  void SetVertAlign(TQMVTextBoxVertAlign AValue) { FVertAlign = AValue; }
  double AdjX1() const { return FAdjX1; }
  double AdjY1() const { return FAdjY1; }
  double AdjX2() const { return FAdjX2; }
  double AdjY2() const { return FAdjY2; }
  double PixX1() const { return FPixX1; }
  double PixY1() const { return FPixY1; }
  double PixX2() const { return FPixX2; }
  double PixY2() const { return FPixY2; }
  void SetPixX1(double AValue) { FPixX1 = AValue; }
  void SetPixY1(double AValue) { FPixY1 = AValue; }
  void SetPixX2(double AValue) { FPixX2 = AValue; }
  void SetPixY2(double AValue) { FPixY2 = AValue; }
  double HitMarg() const { return FHitMarg; }
  void SetHitMarg(double AValue) { FHitMarg = AValue; }
  TQMVGraphicRotate* GrObj() const { return FGrObj; }

  // Insets of the text from the object's box, in points: the text-rectangle
  // fraction of the object's size, the margin and half the stroke weight
  // (stroked or not). Need GrObj.
  double RealMargLeft() const;
  double RealMargTop() const;
  double RealMargRight() const;
  double RealMargBottom() const;
  // Object width less the left and right insets.
  double TextWidth() const;
  // The four margins as a VML inset text, "." as separator: "7.2pt,3.6pt,7.2pt,3.6pt".
  UString MargsAsString() const;
  // Reads a VML inset text: up to four lengths (left, top, right, bottom)
  // split at ","; units cm, mm, in, pc, pt, else English Metric Units. A
  // part without a number (empty, "-2pt") gives that side's default, 7.2 or
  // 3.6 points; margins without a part keep their values.
  void SetMargsAsString(UStringView AText);

  // Copies the margins, VertAlign and the four fractions.
  void Assign(const TQMVGrTextBox& ATextBox);
  // Stores the text rectangle as fractions of the shape box.
  void SetAdjDimension(double X1, double Y1, double X2, double Y2);
  // The pixel point lies on the text area (shrunk by HitMarg).
  bool Hit(double X, double Y) const;

 private:
  void* FOwner = nullptr;
  TQMVGrTextBoxType FType = atbtNormal;
  double FMargLeft = 7.2, FMargTop = 3.6, FMargRight = 7.2, FMargBottom = 3.6;
  TQMVTextBoxVertAlign FVertAlign = atbvaTop;
  double FAdjX1 = 0, FAdjY1 = 0, FAdjX2 = 1, FAdjY2 = 1;
  double FPixX1 = 0, FPixY1 = 0, FPixX2 = 0, FPixY2 = 0;
  double FHitMarg = 0;
  TQMVGraphicRotate* FGrObj;
};

}  // namespace qmv
