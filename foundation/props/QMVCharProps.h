#pragma once
// Character formatting: the full record TQMVCHP with the defaults, and the
// sparse character list TQMVCHPX that holds what a run, a paragraph mark, a
// style, a numbering level or a revision sets. The ids, their value types and
// how an absent id reads are declared once in QMVCharPropList.h; the typed
// accessors below are derived from it.
//
// Reads: the own item, else the id's fallback (record, False, or for the font
// names the character style's own item and then the record). Only the Styled...
// reads walk the style's BasedOn chain; they decide by the presence of an item,
// never by its value, so an explicit black, "no underline" or automatic
// underline colour overrides a style. Every walk stops at the first style met
// twice, so a cyclic style sheet read from a file cannot hang a read.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVPropList.h"
#include "foundation/styles/QMVStylesFwd.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVCharStyle;
class TQMVCHP;
class TQMVRevisionData;

enum TQMVChpSubSuperscript : uint8_t { qmcssNone, qmcssSubscript, qmcssSuperscript };

enum TQMVChpUnderline : uint8_t {
  qmcuNone,
  qmcuSingle,
  qmcuWords,
  qmcuDouble,
  qmcuThick,
  qmcuDotted,
  qmcuDottedHeavy,
  qmcuDash,
  qmcuDashedHeavy,
  qmcuDashLong,
  qmcuDashLongHeavy,
  qmcuDotDash,
  qmcuDashDotHeavy,
  qmcuDotDotDash,
  qmcuDashDotDotHeavy,
  qmcuWave,
  qmcuWavyHeavy,
  qmcuWavyDouble
};
inline constexpr int QMVChpUnderlineCount = qmcuWavyDouble + 1;

enum TQMVHighlighColor : uint8_t {
  ahcBlack,
  ahcBlue,
  ahcCyan,
  ahcGreen,
  ahcMagenta,
  ahcRed,
  ahcYellow,
  ahcWhite,
  ahcDarkBlue,
  ahcDarkCyan,
  ahcDarkGreen,
  ahcDarkMagenta,
  ahcDarkRed,
  ahcDarkYellow,
  ahcDarkGray,
  ahcLightGray,
  ahcNone
};
inline constexpr int QMVHighlighColorCount = ahcNone + 1;

extern const char16_t* const QMVChpUnderlineName[QMVChpUnderlineCount];
extern const char16_t* const QMVChpUnderlineNiceName[QMVChpUnderlineCount];
// 0xRRGGBB; dark gray is 0x767676; ahcNone is 0xFF000000 (no colour).
extern const uint32_t QMVHighlighColorVals[QMVHighlighColorCount];

enum TQMVChpId : int32_t {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) qmci##Name = Id,
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
};
inline constexpr int QMVChpIdCount = qmciLangBidi + 1;

// The value type of a character id, without a list.
TQMVPropIdType ChpxVarType(int32_t Id);

// The sparse character list. Not copyable: use Assign.
class TQMVCHPX : public TQMVPropList {
 public:
  // Binds ACHP (not owned; may be null, then absent ids read a cleared record)
  // and tells ACHP's OnCreateCHPX about the new list.
  explicit TQMVCHPX(TQMVCHP* ACHP);

  bool IsBoolean(int32_t Id) const override { return ChpxVarType(Id) == qmcitBoolean; }
  bool IsString(int32_t Id) const override { return ChpxVarType(Id) == qmcitString; }
  bool IsInteger(int32_t Id) const override { return ChpxVarType(Id) == qmcitInteger; }
  bool IsFloat(int32_t Id) const override { return ChpxVarType(Id) == qmcitFloat; }
  bool IsStyle(int32_t Id) const override { return ChpxVarType(Id) == qmcitObject; }
  bool IsOwnedObject(int32_t Id) const override { return ChpxVarType(Id) == qmcitOwnedObject; }
  void GetDebugList(TStringList& List, const UString& AIndent) const override;

  TQMVCHP* GetCHP() const { return FCHP; }
  void SetCHP(TQMVCHP* ACHP) { FCHP = ACHP; }

  // Typed accessors derived from the id table: Get<Name> reads, Set<Name>
  // stores the value whatever it is (False and 0 included).
#define QMV_CHP_ACC_Rec(Name, CppType) \
  CppType Get##Name() const;           \
  void Set##Name(CppType AValue);
#define QMV_CHP_ACC_False(Name, CppType) QMV_CHP_ACC_Rec(Name, CppType)
#define QMV_CHP_ACC_Font(Name, CppType) CppType Get##Name() const;
#define QMV_CHP_ACC_None(Name, CppType)
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CHP_ACC_##Read(Name, CppType)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
#undef QMV_CHP_ACC_Rec
#undef QMV_CHP_ACC_False
#undef QMV_CHP_ACC_Font
#undef QMV_CHP_ACC_None

  // Stores AName under FontName, hAnsi and Ascii; EastAsia keeps its value.
  void SetFontName(const UString& AName);
  void SetEastAsia(const UString& AName);

  // Small capitals or all capitals in effect (computed on every read, so no
  // write path can leave it stale).
  bool GetTextTransform() const { return GetSmallCaps() || GetAllCaps(); }

  // The character style, or null.
  TQMVCharStyle* GetStyle() const;
  // Null removes the style; otherwise refers to it and marks it used.
  void SetStyle(TQMVCharStyle* AStyle);

  // The own border, or null; still owned by the list.
  TQMVDocPropBorder* GetBorder() const;
  // The own border, made when absent as a single line (width 0, colour 0, space 0).
  TQMVDocPropBorder* AddBorder();
  // The tracked format change (a TQMVRevisionDataCHPX when made by the
  // track-changes code), or null; still owned by the list.
  TQMVRevisionData* GetRevision() const;
  // Takes ARevision; a previous record is told (NotifyDeleted) and freed.
  void AddRevision(std::unique_ptr<TQMVRevisionData> ARevision);
  // Tells the record (NotifyDeleted) and frees it; nothing when absent.
  void RemoveRevision();

  // The colours in the platform's order (red in the low byte).
  uint32_t GetTColor() const;
  void SetTColor(uint32_t AValue);
  uint32_t GetFillTColor() const;
  void SetFillTColor(uint32_t AValue);
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);

  // Style-aware reads: the own item; else the first of the character style
  // and its BasedOn ancestors whose own list holds the id; else the record.
  uint32_t GetStyledColor() const;
  TQMVChpUnderline GetStyledUnderline() const;
  uint32_t GetStyledULColor() const;

  bool Assigned(TQMVChpId AId) const { return Find(AId) >= 0; }
  // Effective values by id: Boolean ids 1-12, integer ids 13-20 (ordinals),
  // the size for 21, the font name for 25; False, 0, 0.0 or "" for other ids.
  bool GetChpxAsBoolean(int32_t AId) const;
  int32_t GetChpxAsInteger(int32_t AId) const;
  double GetChpxAsFloat(int32_t AId) const;
  UString GetChpxAsString(int32_t AId) const;
  // The setter of a Boolean id 1-12; nothing for other ids.
  void SetChpxAsBoolean(int32_t AId, bool AValue);
  int32_t GetItemType(int Index) const { return GetItems(Index)->Id; }

  // Applies the formatting codes at the start of AText to this list and
  // returns the rest of the text. Never reads past the end of AText.
  UString AssignFmtText(UStringView AText);

 private:
  const TQMVCHP& Rec() const;
  TQMVCHP* FCHP;
};

// The full character record. Owns its own list CHPX, made over itself.
class TQMVCHP {
 public:
  TQMVCHP();
  TQMVCHP(const TQMVCHP&) = delete;
  TQMVCHP& operator=(const TQMVCHP&) = delete;
  ~TQMVCHP();

  TQMVChpUnderline Underline = qmcuNone;
  uint32_t UnderlineColor = 0;
  uint32_t Color = 0;
  uint32_t FillColor = 0xFF000000;
  TQMVHighlighColor HighlightColor = ahcNone;
  uint32_t ColorHLinkHoover = 0;
  uint32_t ColorHLinkVisited = 0;
  UString FontName = u"Arial";
  UString EastAsia, Ascii, hAnsi;
  double Size = 10;
  bool Italic = false, Bold = false, StrikeTrough = false;
  TQMVChpSubSuperscript SubSuperscript = qmcssNone;
  bool Hidden = false, Shadow = false, Outline = false, Emboss = false, Engrave = false, SmallCaps = false,
       AllCaps = false, RTL = false;
  // Called with every list made over this record.
  std::function<void(TQMVCHPX* Sender)> OnCreateCHPX;
  bool _HasDefaultFont = false;

  TQMVCHPX& GetCHPX() const { return *FCHPX; }

  // The defaults: "Arial" 10 pt, black, no fill, no highlight, no underline,
  // every flag off; the hyperlink colours and the three extra font names stay.
  void Clear();
  // Copies every value (fill colour and highlight included); the callback is
  // not copied and _HasDefaultFont becomes False.
  void Assign(const TQMVCHP& ACHP);
  // Writes the items of List that have a record field into the record (a
  // document's default character properties becoming the master record).
  void Merge(const TQMVCHPX& List);

  uint32_t GetTColor() const;
  void SetTColor(uint32_t AValue);

 private:
  std::unique_ptr<TQMVCHPX> FCHPX;
};

// Saves character formatting while a reader descends into nested groups.
class TQMVCHPXStack {
 public:
  // Pushes a copy of ACHPX over the same record (style references kept as they are).
  void Push(const TQMVCHPX& ACHPX);
  // Replaces ACHPX's items by the top copy and frees it; raises "Stack is empty".
  void Pop(TQMVCHPX& ACHPX);
  // The top copy, still owned by the stack; raises "Stack is empty".
  TQMVCHPX& Peek() const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQMVCHPX>> FItems;
};

// Whether two character items of the same id hold equal values (floats
// exactly, owned objects by Equal); the ids themselves are not compared.
bool CmpDocPropChpx(const TQMVPropItem* A, const TQMVPropItem* B);

// ---- Formatted-text mini markup --------------------------------------------
// Codes, each a backslash and a letter: \B \b bold on/off, \I \i italic,
// \U \u single/no underline, \sNN size 1-99 pt, \CRRGGBB colour, \F"name" font.

// One piece of marked-up text with the formatting its codes set.
struct TQMVFmtTextPiece {
  std::unique_ptr<TQMVCHPX> CHPX;  // owned by the piece
  UString Text;
};

// Cuts AText into pieces the way a paragraph inserts formatted text: each
// piece is a new list over ACHP holding ABase's items (when given) and the
// piece's leading codes, with the text up to the next backslash. A backslash
// that starts no code (the last character) is kept as text.
std::vector<TQMVFmtTextPiece> ParseFmtText(UStringView AText, TQMVCHP* ACHP, const TQMVCHPX* ABase = nullptr);

// The codes that set AList's own bold, italic, underline (single or none),
// size, colour and font name, in that order; what the markup cannot express
// (other underline kinds, a font name holding a double quote) is left out.
UString FmtTextCodes(const TQMVCHPX& AList);

}  // namespace qmv
