/*
 * Resets and guarded setters behind the document settings, their editing protection and the
 * descriptive properties. Several in-class initialisers of the settings are plain zeros, so the
 * constructor runs Clear to bring in the working defaults, and Clear in turn resets the protection
 * record the settings own.
 */
#include "foundation/QMVDocSettings.h"

#include "platform/text/QMVDateText.h"

namespace qmv {

// ---- protection ----

void TQMVDOPProtection::Clear() { *this = TQMVDOPProtection(); }

void TQMVDOPProtection::Protect(TQMVDOPProtectionEditing AEditing) {
  Clear();
  FEditing = AEditing;
}

void TQMVDOPProtection::PreparePassword() {
  FEditing = adpeReadOnly;
  FEnforcement = true;
  FCryptProviderType = u"rsaFull";
  FCryptAlgorithmClass = u"hash";
  FCryptAlgorithmType = u"typeAny";
  FCryptAlgorithmSid = u"4";
  FCryptSpinCount = 100000;
  FHash.clear();
  FSalt.clear();
}

void TQMVDOPProtection::SetFormEnabled(bool AValue) {
  if (AValue) {
    FEditing = adpeForms;
    FEnforcement = true;
  } else if (FEditing == adpeForms) {
    FEditing = adpeNone;
    FEnforcement = false;
  }
}

// ---- settings ----

TQMVDOP::TQMVDOP() { Clear(); }

TQMVDOP::~TQMVDOP() = default;

void TQMVDOP::Clear() {
  FColor = 0xFFFFFF;
  FTabWidth = 65.2;
  FDefTab.Position = 0;
  FDefTab.Alignment = atsaLeft;
  FDefTab.Leader = atslNone;
  FProtection.Clear();
  FShowTableOutline = false;
  FInterpageSpace = 20;
  FWebLayout = false;
  FLanguage.clear();
}

// The comparison is also false for NaN, so from construction on the stored width stays above zero.
void TQMVDOP::SetTabWidth(double AValue) {
  if (AValue > 0) FTabWidth = AValue;
}

// ---- document properties ----

void TQMVDocumentProperties::Clear() {
  for (UString* s : {&FTitle, &FAuthor, &FLastModifiedBy, &FRevision, &FTemplate, &FCompany, &FComment, &FTags,
                     &FSubject, &FCategories, &FStatus, &FHyperlinkBase, &FApplication})
    s->clear();
  FLastPrinted = 0;
  // One Now() call feeds both dates, so a freshly cleared record has Created exactly equal to
  // LastModified.
  FCreated = FLastModified = Now();
}

}  // namespace qmv
