#pragma once
// The user's editor options: spell checking, the display unit of rulers and
// dialogs, undo, paragraph marks, graphic editing and footnote highlighting.
// Four of them persist in an INI file the host attaches (not owned).

#include <memory>

#include "foundation/QMVDefs.h"
#include "platform/io/QMVIniFile.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVSysOptions {
 public:
  TQMVSysOptions() = default;

  TQMVIniFile* IniFile() const { return FIniFile; }
  void SetIniFile(TQMVIniFile* v) { FIniFile = v; }
  const UString& SpellCheckerDLLPath() const { return FSpellCheckerDLLPath; }
  void SetSpellCheckerDLLPath(const UString& v) { FSpellCheckerDLLPath = v; }
  const UString& SpellCheckerDictPath() const { return FSpellCheckerDictPath; }
  void SetSpellCheckerDictPath(const UString& v) { FSpellCheckerDictPath = v; }
  TStringList& SpellLanguages() { return FSpellLanguages; }
  const UString& SpellSelectedLanguage() const { return FSpellSelectedLanguage; }
  void SetSpellSelectedLanguage(const UString& v) { FSpellSelectedLanguage = v; }
  bool UndoEnabled() const { return FUndoEnabled; }
  void SetUndoEnabled(bool v) { FUndoEnabled = v; }
  bool ShowParagraphMarks() const { return FShowParaMarks; }
  void SetShowParagraphMarks(bool v) { FShowParaMarks = v; }
  bool GraphicShowSizeLabels() const { return FGraphicShowSizeLabels; }
  void SetGraphicShowSizeLabels(bool v) { FGraphicShowSizeLabels = v; }
  bool GraphicShowRotateBox() const { return FGraphicShowRotateBox; }
  void SetGraphicShowRotateBox(bool v) { FGraphicShowRotateBox = v; }
  bool GraphicCanCrop() const { return FGraphicCanCrop; }
  void SetGraphicCanCrop(bool v) { FGraphicCanCrop = v; }
  bool GraphicLiveUpdate() const { return FGraphicLiveUpdate; }
  void SetGraphicLiveUpdate(bool v) { FGraphicLiveUpdate = v; }
  bool GraphicEmoticons() const { return FGraphicEmoticons; }
  void SetGraphicEmoticons(bool v) { FGraphicEmoticons = v; }
  bool GraphicShowMargins() const { return FGraphicShowMargins; }
  void SetGraphicShowMargins(bool v) { FGraphicShowMargins = v; }
  TQMVSysOptDistUnit Units() const { return FUnits; }
  void SetUnits(TQMVSysOptDistUnit v) { FUnits = v; }
  bool TextHighlightFootnotes() const { return FTextHighlightFootnotes; }
  void SetTextHighlightFootnotes(bool v) { FTextHighlightFootnotes = v; }
  uint32_t TextHighlightFootnotesColor() const { return FTextHighlightFNotesCl; }
  void SetTextHighlightFootnotesColor(uint32_t v) { FTextHighlightFNotesCl = v; }
  const UString& DefaultFilename() const { return FDefaultFilename; }
  // The user's number format for ValToUnitStr and UnitStrToVal ('.' by default).
  const TQMVFormatSettings& FormatSettings() const { return FFormat; }
  void SetFormatSettings(const TQMVFormatSettings& v) { FFormat = v; }

  // "pt", "cm", "mm", "ln" or "pc".
  UString UnitsShortStr() const;

  // Copies everything but the spell-checker settings, languages and INI file.
  void Assign(const TQMVSysOptions& AOpts);
  // Reads the four keys of ASectionName from the attached INI file (nothing
  // without one); a missing or out-of-range "Units" gives centimetres.
  void Load(const UString& ASectionName);
  // Writes the four keys; nothing without an INI file. The caller saves the
  // file (TQMVIniFile::UpdateFile).
  void Save(const UString& ASectionName) const;

  double ValToUnit(double APtValue) const;
  double UnitToVal(double AVal) const;
  UString ValToUnitStr(double APtValue, bool AIncludeUnit) const;
  // Points from the leading number of AVal (digits and decimal separators
  // after trimming); 0 when there is none.
  double UnitStrToVal(const UString& AVal) const;
  double GetUnitScaleValue() const;

 private:
  TQMVIniFile* FIniFile = nullptr;
  UString FSpellCheckerDLLPath;
  UString FSpellCheckerDictPath;
  TStringList FSpellLanguages;
  UString FSpellSelectedLanguage;
  bool FUndoEnabled = true;
  bool FShowParaMarks = false;
  bool FGraphicShowSizeLabels = true;
  bool FGraphicShowRotateBox = true;
  bool FGraphicCanCrop = true;
  bool FGraphicLiveUpdate = true;
  bool FGraphicEmoticons = true;
  bool FGraphicShowMargins = true;
  TQMVSysOptDistUnit FUnits = asoduCentimeters;
  bool FTextHighlightFootnotes = true;
  uint32_t FTextHighlightFNotesCl = 0xFF0000;
  UString FDefaultFilename = u"Document1.docx";
  TQMVFormatSettings FFormat = TQMVFormatSettings::Invariant();
};

}  // namespace qmv
