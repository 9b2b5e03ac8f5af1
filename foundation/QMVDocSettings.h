#pragma once
// What belongs to a document as a whole: the document settings (page colour,
// default tab, page gap, web layout), the editing protection they own, and the
// descriptive document properties.

#include <cstdint>
#include <memory>

#include "foundation/props/QMVTabStops.h"
#include "platform/text/QMVString.h"

namespace qmv {

enum TQMVDopHLinkSelMode : uint8_t { adhsmCtrl, adhsmAlways };

enum TQMVDOPProtectionEditing : uint8_t { adpeNone, adpeReadOnly, adpeComments, adpeForms, adpeTrackChanges };

// Editing protection with the parameters and stored verifier of the Office
// Open XML document-protection settings, held as the document gives them. The
// verifier is computed and checked by the format code; no password is ever
// held here.
class TQMVDOPProtection {
 public:
  // Cleared.
  TQMVDOPProtection() = default;

  // No protection, nothing enforced, every algorithm field and the verifier empty.
  void Clear();
  // Clear, then the editing kind; enforcement stays off.
  void Protect(TQMVDOPProtectionEditing AEditing);
  // Read-only and enforced, SHA-1 ("4") with 100000 spins, verifier emptied
  // for the format code to fill.
  void PreparePassword();

  // Form filling is what is allowed and the protection is enforced.
  bool GetFormEnabled() const { return FEditing == adpeForms && FEnforcement; }
  // True enforces form protection; False lifts form protection (other kinds
  // of protection are left alone).
  void SetFormEnabled(bool AValue);

  TQMVDOPProtectionEditing GetEditing() const { return FEditing; }
  void SetEditing(TQMVDOPProtectionEditing AValue) { FEditing = AValue; }
  bool GetEnforcement() const { return FEnforcement; }
  void SetEnforcement(bool AValue) { FEnforcement = AValue; }
  const UString& GetCryptProviderType() const { return FCryptProviderType; }
  void SetCryptProviderType(const UString& AValue) { FCryptProviderType = AValue; }
  const UString& GetCryptAlgorithmClass() const { return FCryptAlgorithmClass; }
  void SetCryptAlgorithmClass(const UString& AValue) { FCryptAlgorithmClass = AValue; }
  const UString& GetCryptAlgorithmType() const { return FCryptAlgorithmType; }
  void SetCryptAlgorithmType(const UString& AValue) { FCryptAlgorithmType = AValue; }
  const UString& GetCryptAlgorithmSid() const { return FCryptAlgorithmSid; }
  void SetCryptAlgorithmSid(const UString& AValue) { FCryptAlgorithmSid = AValue; }
  int32_t GetCryptSpinCount() const { return FCryptSpinCount; }
  void SetCryptSpinCount(int32_t AValue) { FCryptSpinCount = AValue; }
  const UString& GetHash() const { return FHash; }
  void SetHash(const UString& AValue) { FHash = AValue; }
  const UString& GetSalt() const { return FSalt; }
  void SetSalt(const UString& AValue) { FSalt = AValue; }

  // Copies every field.
  void Assign(const TQMVDOPProtection& AProtection) { *this = AProtection; }

 private:
  TQMVDOPProtectionEditing FEditing = adpeNone;
  bool FEnforcement = false;
  UString FCryptProviderType;
  UString FCryptAlgorithmClass;
  UString FCryptAlgorithmType;
  UString FCryptAlgorithmSid;
  int32_t FCryptSpinCount = 0;
  UString FHash;
  UString FSalt;
};

// Document settings. Owns the default tab stop and the protection record.
class TQMVDOP {
 public:
  TQMVDOP();
  TQMVDOP(const TQMVDOP&) = delete;
  TQMVDOP& operator=(const TQMVDOP&) = delete;
  ~TQMVDOP();

  // White page, tab width 65.2, default tab at 0 left without leader,
  // protection cleared, no table outlines, page gap 20, print layout, no
  // language; printing state, hyperlink mode, screen size and default headers
  // keep their values.
  void Clear();

  bool GetIsPrinting() const { return FIsPrinting; }
  void SetIsPrinting(bool AValue) { FIsPrinting = AValue; }
  uint32_t GetColor() const { return FColor; }  // 0xRRGGBB
  void SetColor(uint32_t AValue) { FColor = AValue; }
  double GetTabWidth() const { return FTabWidth; }
  // Values of 0 or less are ignored.
  void SetTabWidth(double AValue);
  // The default tab stop (no parent set).
  TQMVTabStop& GetDefTab() { return FDefTab; }
  const TQMVTabStop& GetDefTab() const { return FDefTab; }
  TQMVDOPProtection& GetProtection() { return FProtection; }
  const TQMVDOPProtection& GetProtection() const { return FProtection; }
  TQMVDopHLinkSelMode GetHyperlinkMode() const { return FHyperlinkMode; }
  void SetHyperlinkMode(TQMVDopHLinkSelMode AValue) { FHyperlinkMode = AValue; }
  bool GetShowTableOutline() const { return FShowTableOutline; }
  void SetShowTableOutline(bool AValue) { FShowTableOutline = AValue; }
  // 0 in web layout (no pages), else the stored gap.
  double GetInterpageSpace() const { return FWebLayout ? 0.0 : FInterpageSpace; }
  void SetInterpageSpace(double AValue) { FInterpageSpace = AValue; }
  bool GetWebLayout() const { return FWebLayout; }
  void SetWebLayout(bool AValue) { FWebLayout = AValue; }
  double GetScreenWidth() const { return FScreenWidth; }  // points
  void SetScreenWidth(double AValue) { FScreenWidth = AValue; }
  double GetWebHeight() const { return FWebHeight; }  // points
  void SetWebHeight(double AValue) { FWebHeight = AValue; }
  bool GetDefaultHdrsFtrs() const { return FDefaultHdrsFtrs; }
  void SetDefaultHdrsFtrs(bool AValue) { FDefaultHdrsFtrs = AValue; }
  // The document's language as a BCP 47 tag ("en-US"); empty when unknown.
  const UString& GetLanguage() const { return FLanguage; }
  void SetLanguage(const UString& AValue) { FLanguage = AValue; }

 private:
  bool FIsPrinting = false;
  uint32_t FColor = 0;
  double FTabWidth = 0;
  TQMVTabStop FDefTab{nullptr};
  TQMVDOPProtection FProtection;
  TQMVDopHLinkSelMode FHyperlinkMode = adhsmCtrl;
  bool FShowTableOutline = false;
  double FInterpageSpace = 0;
  bool FWebLayout = false;
  double FScreenWidth = 0;
  double FWebHeight = 0;
  bool FDefaultHdrsFtrs = false;
  UString FLanguage;
};

// Descriptive document properties. Dates count days since 30 December 1899.
class TQMVDocumentProperties {
 public:
  // Every field empty or zero.
  TQMVDocumentProperties() = default;

  // Empties the descriptive texts, sets LastPrinted to 0 and stamps Created
  // and LastModified with the current date and time; AppVersion and Filename
  // keep their values.
  void Clear();

#define QMV_DOCPROP_TEXTS(X) \
  X(Title)                   \
  X(Author)                  \
  X(LastModifiedBy)          \
  X(Revision)                \
  X(Template)                \
  X(Company)                 \
  X(Comment)                 \
  X(Tags)                    \
  X(Subject)                 \
  X(Categories)              \
  X(Status)                  \
  X(HyperlinkBase)           \
  X(Application)             \
  X(AppVersion)              \
  X(Filename)
#define QMV_DOCPROP_DATES(X) \
  X(LastPrinted)             \
  X(Created)                 \
  X(LastModified)

#define QMV_DOCPROP_TEXT(Name)                                   \
  const UString& Get##Name() const { return F##Name; }           \
  void Set##Name(const UString& AValue) { F##Name = AValue; }
#define QMV_DOCPROP_DATE(Name)                         \
  double Get##Name() const { return F##Name; }         \
  void Set##Name(double AValue) { F##Name = AValue; }
  QMV_DOCPROP_TEXTS(QMV_DOCPROP_TEXT)
  QMV_DOCPROP_DATES(QMV_DOCPROP_DATE)
#undef QMV_DOCPROP_TEXT
#undef QMV_DOCPROP_DATE

 private:
#define QMV_DOCPROP_TEXT_FIELD(Name) UString F##Name;
#define QMV_DOCPROP_DATE_FIELD(Name) double F##Name = 0;
  QMV_DOCPROP_TEXTS(QMV_DOCPROP_TEXT_FIELD)
  QMV_DOCPROP_DATES(QMV_DOCPROP_DATE_FIELD)
#undef QMV_DOCPROP_TEXT_FIELD
#undef QMV_DOCPROP_DATE_FIELD
};

}  // namespace qmv
