// User options: unit conversions and the four persisted keys.
#include "foundation/QMVSysOptions.h"

#include "foundation/QMVUnits.h"
#include "platform/text/QMVFormat.h"

namespace qmv {
namespace {

// Display units per point, for callers that scale a whole ruler at once.
double PerPoint(TQMVSysOptDistUnit u) { return PtToUnit(1.0, u); }

const char16_t* const kKeyDLLPath = u"SpellCheckerDLLPath";
const char16_t* const kKeyDictPath = u"SpellCheckerDictPath";
const char16_t* const kKeyLanguage = u"SpellSelectedLanguage";
const char16_t* const kKeyUnits = u"Units";

}  // namespace

UString TQMVSysOptions::UnitsShortStr() const {
  const UStringView n = SysOptDistUnitShortName(FUnits);
  return n.empty() ? u"pt" : UString(n);
}

void TQMVSysOptions::Assign(const TQMVSysOptions& AOpts) {
  FUndoEnabled = AOpts.FUndoEnabled;
  FShowParaMarks = AOpts.FShowParaMarks;
  FGraphicShowSizeLabels = AOpts.FGraphicShowSizeLabels;
  FGraphicShowRotateBox = AOpts.FGraphicShowRotateBox;
  FGraphicCanCrop = AOpts.FGraphicCanCrop;
  FGraphicLiveUpdate = AOpts.FGraphicLiveUpdate;
  FGraphicEmoticons = AOpts.FGraphicEmoticons;
  FGraphicShowMargins = AOpts.FGraphicShowMargins;
  FUnits = AOpts.FUnits;
  FTextHighlightFootnotes = AOpts.FTextHighlightFootnotes;
  FTextHighlightFNotesCl = AOpts.FTextHighlightFNotesCl;
  FDefaultFilename = AOpts.FDefaultFilename;
}

void TQMVSysOptions::Load(const UString& ASectionName) {
  if (!FIniFile) return;
  // The library path is kept and shown in the options, never used to load
  // code: the spell checker is linked into the program when it is built, and
  // only the dictionary folder is used.
  FSpellCheckerDLLPath = FIniFile->ReadString(ASectionName, kKeyDLLPath, u"");
  FSpellCheckerDictPath = FIniFile->ReadString(ASectionName, kKeyDictPath, u"");
  FSpellSelectedLanguage = FIniFile->ReadString(ASectionName, kKeyLanguage, u"");
  // A hand-edited file may hold anything: only the five units are taken.
  FUnits = asoduCentimeters;
  TryIntToSysOptDistUnit(FIniFile->ReadInteger(ASectionName, kKeyUnits, asoduCentimeters), FUnits);
}

void TQMVSysOptions::Save(const UString& ASectionName) const {
  if (!FIniFile) return;
  FIniFile->WriteString(ASectionName, kKeyDLLPath, FSpellCheckerDLLPath);
  FIniFile->WriteString(ASectionName, kKeyDictPath, FSpellCheckerDictPath);
  FIniFile->WriteString(ASectionName, kKeyLanguage, FSpellSelectedLanguage);
  FIniFile->WriteInteger(ASectionName, kKeyUnits, FUnits);
}

double TQMVSysOptions::ValToUnit(double APtValue) const { return PtToUnit(APtValue, FUnits); }

double TQMVSysOptions::UnitToVal(double AVal) const { return UnitToPt(AVal, FUnits); }

UString TQMVSysOptions::ValToUnitStr(double APtValue, bool AIncludeUnit) const {
  return PtToUnitStr(APtValue, FUnits, AIncludeUnit, FFormat);
}

// A minus sign is kept: negative indents and offsets are typed as such.
double TQMVSysOptions::UnitStrToVal(const UString& AVal) const { return UnitStrToPt(AVal, FUnits, FFormat); }

double TQMVSysOptions::GetUnitScaleValue() const {
  return PerPoint(FUnits);
}

}  // namespace qmv
