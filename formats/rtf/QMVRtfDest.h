#pragma once
// Destinations of the RTF reader: the objects that receive the text and
// keywords of groups that do not hold body text (font and colour tables,
// style sheet, pictures, fields, bookmarks, annotations, the generator
// text, old-style bullets) and the sub-document groups (headers, footers,
// notes), which take body text into their own paragraph lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QMVDefs.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVRtfKeywords.h"
#include "platform/QMVStream.h"
#include "platform/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;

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

class TRtfDestPict : public TRtfDestStream {
 public:
  TRtfDestPict(TQMVReadRTF* AReader) : TRtfDestStream(AReader, idestPict) { Clear(); }
  void Clear();
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  void EndDest() override;
  TQMVPictureType PictType() const { return FPictType; }

 private:
  void SetPictType(TQMVPictureType AType);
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
