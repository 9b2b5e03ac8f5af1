#pragma once
// Destinations of the RTF reader: the objects that receive the text and
// keywords of groups that do not hold body text (font and colour tables,
// style sheet, pictures, fields, bookmarks, annotations, the generator
// text, old-style bullets) and the sub-document groups (headers, footers,
// notes), which take body text into their own paragraph lists.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/QMVDefs.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVRtfKeywords.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVGraphicRotate;
class TQMVStyle;
class TQMVStyles;

class TRtfDestination {
 public:
  TRtfDestination(TQMVReadRTF* AReader, TRtfIDEST AType, TRtfDestination* AParent = nullptr)
      : FType(AType), FReader(AReader), FParentDest(AParent) {}
  virtual ~TRtfDestination() = default;
  TRtfIDEST Type_() const { return FType; }
  const UString& Text() const { return FText; }

  virtual bool Persistent() const { return false; }
  virtual bool HasDocText() const { return false; }
  virtual void ChangeType(TRtfIDEST AType) { FType = AType; }
  virtual void BeginDest() { FGroupLevel = 0; }
  virtual void EndDest();
  virtual void ChildEndDest(TRtfDestination*) {}
  virtual void ParseChar(TRtfRIS& ARIS, uint8_t ACh);
  virtual void BeginGroup() { ++FGroupLevel; }
  virtual void EndGroup() { --FGroupLevel; }
  virtual void ApplyKeyword(TRtfIPROP, int32_t) {}
  virtual void EndComposedValue() {}
  // A "\u" character inside the destination (its text is collected as is).
  virtual void ParseUnicode(char16_t ACh) { FText += ACh; }

 protected:
  TRtfIDEST FType;
  TQMVReadRTF* FReader;
  TRtfDestination* FParentDest;
  int32_t FGroupLevel = 0;
  UString FText;
  std::string FBytes;  // bytes not yet decoded into FText
  void FlushBytes();
};

class TRtfDestColorTable : public TRtfDestination {
 public:
  explicit TRtfDestColorTable(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestColorTbl) {}
  bool Persistent() const override { return true; }
  void BeginDest() override;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndComposedValue() override;
  void ParseChar(TRtfRIS&, uint8_t) override {}
  // The entry at AIndex (0xRRGGBB), or ADefault outside the table.
  uint32_t Color(int32_t AIndex, uint32_t ADefault) const;
  int Count() const { return static_cast<int>(FColorTable.size()); }

 private:
  std::vector<uint32_t> FColorTable;
  uint8_t FR = 0, FG = 0, FB = 0;
  bool FAny = false;  // some component was given for the entry being read
};

struct TRtfFont {
  UString Name;
  int32_t Id = 0;
  int32_t CodePage = 0;  // from "\fcharset" (0: none)
};

class TRtfDestFontTable : public TRtfDestination {
 public:
  explicit TRtfDestFontTable(TQMVReadRTF* AReader);
  bool Persistent() const override { return true; }
  void ParseChar(TRtfRIS& ARIS, uint8_t ACh) override;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void ParseUnicode(char16_t ACh) override;
  void EndComposedValue() override;
  void EndGroup() override;
  // The font with that number, or the default font "Arial".
  const TRtfFont& GetFont(int32_t AId) const;

 private:
  void Finish();
  std::vector<TRtfFont> FFonts;
  TRtfFont FDefaultFont;
  int FCurrFont = -1;
};

// Picture data: hexadecimal pairs, or raw bytes after "\bin".
class TRtfDestStream : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseChar(TRtfRIS& ARIS, uint8_t ACh) override;
  void EndDest() override;
  void SetRaw(int64_t ASize) {
    FIsRaw = true;
    FRawSize = ASize;
  }

 protected:
  std::string FStream;
  uint8_t FCurrByte = 0;
  bool FCurrByteUpper = true;
  bool FIsRaw = false;
  int64_t FRawSize = 0;
};

class TRtfDestShape;

class TRtfDestPict : public TRtfDestStream {
 public:
  // With AShape, the picture is that shape's own (not a run of the text).
  TRtfDestPict(TQMVReadRTF* AReader, TRtfDestShape* AShape = nullptr)
      : TRtfDestStream(AReader, idestPict), FShape(AShape) {
    Clear();
  }
  void Clear();
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndDest() override;
  TQMVPictureType PictType() const { return FPictType; }

 private:
  void SetPictType(TQMVPictureType AType);
  TRtfDestShape* FShape;
  TQMVPictureType FPictType = aptUnknown;
  int32_t FWidth = 0, FHeight = 0;
  double FGoalWidth = 0, FGoalHeight = 0, FScaleX = 1, FScaleY = 1;
  int32_t FCropLeft = 0, FCropTop = 0, FCropRight = 0, FCropBottom = 0, FTag = 0;
};

class TRtfDestBookmark : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndDest() override;

 private:
  int32_t FColFirst = -1, FColLast = -1;
};

class TRtfDestStylesheet : public TRtfDestination {
 public:
  explicit TRtfDestStylesheet(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestStylesheet) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void BeginGroup() override;
  void EndGroup() override;
  void EndComposedValue() override {}

 private:
  enum TKind { skNone, skPara, skChar, skOther };
  TKind FKind = skNone;
  int32_t FId = 0;
  TRtfStyleDef FDef;  // the formatting words of the style being read
  // The document's first paragraph and character style of each name (lowered
  // letter by letter, as the styles compare names), indexed for the style
  // sheet: it asked the whole list for each of its styles, which grew with
  // the square of their number. Made again when the list has grown otherwise.
  TQMVStyle* FindStyle(TQMVStyles& AStyles, const UString& AName, bool AChar);
  void Indexed(TQMVStyle* AStyle, bool AChar);
  std::unordered_map<UString, TQMVStyle*> FByName[2];
  const TQMVStyles* FIndexOf = nullptr;
  int FIndexCount = -1;
};

class TRtfDestField : public TRtfDestination {
 public:
  explicit TRtfDestField(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestField) {}
  bool HasDocText() const override { return FType == idestFieldResult; }
  void ChangeType(TRtfIDEST AType) override;
  void EndDest() override;
  void ParseChar(TRtfRIS& ARIS, uint8_t ACh) override;
  void ParseUnicode(char16_t ACh) override;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;

 private:
  bool FInstrDone = false;
  bool FResultStarted = false;
};

class TRtfDestComment : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndDest() override;
  void ChildEndDest(TRtfDestination* AChild) override;

 private:
  UString FRef;
};

class TRtfDestStringParam : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndDest() override;
};

class TRftDestListText : public TRtfDestination {
 public:
  explicit TRftDestListText(TQMVReadRTF* AReader);
  void ParseChar(TRtfRIS&, uint8_t) override {}
  void ParseUnicode(char16_t) override {}
};

// The list table and the list override table. Each list of the table
// becomes a numbering list of the document (its levels' number formats,
// texts, starts, indents and label fonts); the override table tells which
// "\ls" number is which list.
class TRtfDestListTable : public TRtfDestination {
 public:
  TRtfDestListTable(TQMVReadRTF* AReader, TRtfIDEST AType);
  ~TRtfDestListTable() override;
  void ParseChar(TRtfRIS& ARIS, uint8_t ACh) override;
  void ParseUnicode(char16_t ACh) override;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndComposedValue() override;
  void BeginGroup() override;
  void EndGroup() override;

 private:
  enum TKind : uint8_t { gkOther, gkList, gkLevel, gkLevelText, gkOverride, gkLfoLevel };
  struct TLevel;
  void EndList();
  void EndOverride();
  std::vector<TKind> FKinds;  // the kind of each open group
  std::vector<std::unique_ptr<TLevel>> FLevels;  // of the list being read
  int32_t FListId = 0, FLs = 0;
  bool FHasListId = false, FHasLs = false;
  // The override's levels in order ("\\lfolevel"): whether the level
  // restarts ("\\listoverridestartat") and at which value.
  struct TLfo {
    bool Restart = false;
    int32_t StartAt = 1;
  };
  std::vector<TLfo> FLfos;
};

// A shape ("\\shp"): its box, anchors, wrap, kind, fill and line. A text
// box's paragraphs ("\\shptxt") go into the box's own document, and then the
// shape's result for readers without shapes ("\\shprslt") is skipped; any
// other shape is read from its result, as before shapes were known.
class TRtfDestShape : public TRtfDestination {
 public:
  explicit TRtfDestShape(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestShape) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void ParseChar(TRtfRIS& ARIS, uint8_t ACh) override;
  void ParseUnicode(char16_t ACh) override;
  void EndComposedValue() override {}
  void BeginGroup() override;
  void EndGroup() override;
  void EndDest() override;
  // Makes the text box shape and switches the reader into its paragraphs;
  // false where no text box can be made (headers, notes, nested boxes).
  bool StartText();
  void EndText();
  // The shape's own picture ("pib"): the shape becomes that picture.
  void SetPicture(std::unique_ptr<TQMVGraphicObj> APicture);
  // Whether the shape was read from its instructions (its result is not).
  bool TextRead() const { return FTextRead || FPicture; }

 private:
  enum TKind : uint8_t { gkOther, gkName, gkValue };
  bool Inline() const;
  // The shape type: 1 rectangle, 2 rounded rectangle, 3 ellipse, 20 line, else 0.
  int Kind() const;
  void Apply(TQMVGraphicObj& AObj);
  std::vector<TKind> FKinds;
  UString FName, FValue;
  std::vector<std::pair<UString, UString>> FProps;
  int32_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0, FBx = 0, FBy = 0, FWr = 3, FWrk = 0, FZ = 0;
  bool FBelow = false;
  TQMVGraphicRotate* FShape = nullptr;
  TQMVGraphicObj* FPicture = nullptr;
  bool FTextRead = false, FInText = false;
};

// The text of a text box, or a shape's result: body text.
class TRtfDestShapeText : public TRtfDestination {
 public:
  TRtfDestShapeText(TQMVReadRTF* AReader, TRtfIDEST AType, TRtfDestShape* AShape)
      : TRtfDestination(AReader, AType), FShape(AShape) {}
  bool HasDocText() const override { return true; }
  void EndDest() override;

 private:
  TRtfDestShape* FShape;
};

// A header, footer or note: body text goes into the sub-document.
class TRtfDestSubDoc : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return true; }
  void BeginDest() override;
  void EndDest() override;
  // Makes the note and switches the reader into it (notes only).
  void StartNote();

 private:
  bool FStarted = false;
  TQMVLogPara* FBodyPara = nullptr;  // where a note's reference goes
};

}  // namespace qmv
