// The character property ids, declared once. Every use defines QMV_CHP before
// including this file (no include guard on purpose):
//
//   QMV_CHP(Id, Name, ValueType, CppType, Read, RecordField, DebugLabel)
//
// ValueType  the TQMVPropIdType of the id (qmcit + ValueType).
// CppType    the type of the typed accessors (enumerations stored as ordinals).
// Read       what an absent id reads:
//              Rec   the list's record field RecordField;
//              False False, 0 or empty (the record has no such field);
//              Font  the character style's own item of the same id, then the
//                    record's FontName (the style's BasedOn is not walked);
//              None  no typed accessor is derived (objects, hand-written).
// DebugLabel the text of the id's debug line, or nullptr for none.
//
//       id  name                ValueType    CppType                 Read   RecordField        DebugLabel
QMV_CHP( 0, None,               Unknown,     bool,                   None,  _,                 nullptr)
QMV_CHP( 1, Bold,               Boolean,     bool,                   Rec,   Bold,              u"Bold: ")
QMV_CHP( 2, Italic,             Boolean,     bool,                   Rec,   Italic,            u"Italic: ")
QMV_CHP( 3, StrikeThrough,      Boolean,     bool,                   Rec,   StrikeTrough,      u"StrikeTrough: ")
QMV_CHP( 4, Hidden,             Boolean,     bool,                   Rec,   Hidden,            u"Hidden: ")
QMV_CHP( 5, Shadow,             Boolean,     bool,                   Rec,   Shadow,            u"Shadow: ")
QMV_CHP( 6, Outline,            Boolean,     bool,                   Rec,   Outline,           u"Outline: ")
QMV_CHP( 7, Emboss,             Boolean,     bool,                   Rec,   Emboss,            u"Emboss: ")
QMV_CHP( 8, Engrave,            Boolean,     bool,                   Rec,   Engrave,           u"Engrave: ")
QMV_CHP( 9, SmallCaps,          Boolean,     bool,                   Rec,   SmallCaps,         u"SmallCaps: ")
QMV_CHP(10, AllCaps,            Boolean,     bool,                   Rec,   AllCaps,           u"AllCaps: ")
QMV_CHP(11, Misspelled,         Boolean,     bool,                   False, _,                 nullptr)
QMV_CHP(12, RTL,                Boolean,     bool,                   Rec,   RTL,               nullptr)
QMV_CHP(13, Color,              Integer,     uint32_t,               Rec,   Color,             u"Color: %.8X")
QMV_CHP(14, FillColor,          Integer,     uint32_t,               Rec,   FillColor,         u"Fill Color: %.8X")
QMV_CHP(15, HighlightColor,     Integer,     TQMVHighlighColor,      Rec,   HighlightColor,    u"Highlight color: %.8X")
QMV_CHP(16, Underline,          Integer,     TQMVChpUnderline,       Rec,   Underline,         u"Underline: ")
QMV_CHP(17, UnderlineColor,     Integer,     uint32_t,               Rec,   UnderlineColor,    u"Underline color: %.8X")
QMV_CHP(18, SubSuperscript,     Integer,     TQMVChpSubSuperscript,  Rec,   SubSuperscript,    nullptr)
QMV_CHP(19, ColorHLinkHoover,   Integer,     uint32_t,               Rec,   ColorHLinkHoover,  u"Hyperlink hoover color: %d")
QMV_CHP(20, ColorHLinkVisited,  Integer,     uint32_t,               Rec,   ColorHLinkVisited, u"Hyperlink visited color: %d")
QMV_CHP(21, Size,               Float,       double,                 Rec,   Size,              u"Size: ")
QMV_CHP(22, Style,              Object,      bool,                   None,  _,                 u"Style: ")
QMV_CHP(23, Border,             OwnedObject, bool,                   None,  _,                 u"Border")
QMV_CHP(24, Revision,           OwnedObject, bool,                   None,  _,                 nullptr)
QMV_CHP(25, FontName,           String,      UString,                Font,  FontName,          u"FontName: ")
QMV_CHP(26, EastAsia,           String,      UString,                Font,  FontName,          u"EastAsia: ")
QMV_CHP(27, Ascii,              String,      UString,                Rec,   Ascii,             nullptr)
QMV_CHP(28, hAnsi,              String,      UString,                Rec,   hAnsi,             nullptr)
// The run's languages (BCP 47 tags, or a file's four-digit language
// identifiers as written): of its Latin, East Asian and complex-script text;
// absent: the document's.
QMV_CHP(29, Lang,               String,      UString,                False, _,                 nullptr)
QMV_CHP(30, LangEastAsia,       String,      UString,                False, _,                 nullptr)
QMV_CHP(31, LangBidi,           String,      UString,                False, _,                 nullptr)
