#pragma once
// The keywords of report templates: band parameters, field switches and the
// report's functions, each with the parameter type its value takes, and the
// words of the band types. Names are looked up without regard to case.

#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

enum TQMVReportParameterType : uint8_t { arptUnknown, arptString, arptBoolean, arptInteger, arptFloat, arptSize };

enum TQMVReportParameterId : uint8_t {
  arpiPageBreaks, arpiUnknown, arpiName, arpiParentBand, arpiType, arpiDataSet, arpiUserDataset, arpiEnabled,
  arpiFilltable, arpiMultipage, arpiRowMode, arpiMaxrows, arpiExpression, arpiCondition, arpiColors, arpiField,
  arpiWidth, arpiHeight, arpiHeaderParagraphs, arpiTreeItem, arpiMaxPageLoops, arpiOnAfterPrint, arpiFieldType,
  arpiFieldSize, arpiMask, arpiHyperlink, arpiOnBefore, arpiBold, arpiItalic, arpiStrikeTrough, arpiHidden,
  arpiColor, arpiFillColor, arpiUnderline, arpiUnderlineColor, arpiSubSuperscript, arpiSize, arpiStyle,
  arpiFontname, arpiFontSize, arpiLine, arpiPage, arpiPages, arpiMakeBookmark, arpiRGB, arpiExecuteBand,
  arpiExecuteBandLoop
};

struct TQMVReportKeyword {
  const char16_t* Name;
  TQMVReportParameterType Type;
  TQMVReportParameterId Id;
  bool TextBoxOnly;  // a band keyword that only picture and barcode text boxes take
  // The stored identifier: the id in the low byte, the type in the high byte.
  uint16_t Identifier() const { return static_cast<uint16_t>(Id | (Type << 8)); }
};

enum class TQMVReportKeywordList { Band, Field, Function };

// The entry of that name in the list, or null.
const TQMVReportKeyword* QMVFindReportKeyword(TQMVReportKeywordList AList, UStringView AName);
// The entries of a list in their order; ACount receives their number.
const TQMVReportKeyword* QMVReportKeywords(TQMVReportKeywordList AList, int& ACount);

enum TQMVReportBandType : uint8_t {
  arbtUnknown, arbtDataSet, arbtReportHeader, arbtReportFooter, arbtPageHeader, arbtPageFooter, arbtGroupHeader,
  arbtGroupFooter, arbtSubReport, arbtSubPages
};

enum TQMVReportBandMode : uint8_t { arbmNormal, arbmTableRow, arbmTableCell, arbmTextBox };

// The band type a "type" word selects (ignoring case); arbtUnknown for any
// other word, "dataset" included (a dataset band is the default, no word).
TQMVReportBandType QMVReportBandTypeByWord(UStringView AWord);
const char* QMVReportBandTypeName(TQMVReportBandType AType);
const char* QMVReportBandModeName(TQMVReportBandMode AMode);

}  // namespace qmv
