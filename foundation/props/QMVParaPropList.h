// The paragraph property ids, declared once. Every use defines QMV_PAP before
// including this file (no include guard on purpose):
//
//   QMV_PAP(Id, Name, ValueType, CppType, Read, RecordField, DebugLabel)
//
// ValueType  the TQMVPropIdType of the id (qmcit + ValueType).
// CppType    the type of the typed accessors (enumerations stored as ordinals).
// Read       what an absent id reads:
//              Rec   the list's record field RecordField;
//              False False (the record has no such field);
//              Style the paragraph style's list by this same rule, else the
//                    record (line spacing);
//              None  no typed accessor is derived (objects, hand-written).
// DebugLabel the text of the id's debug line, or nullptr for none.
//
//       id  name                 ValueType    CppType                  Read   RecordField       DebugLabel
QMV_PAP( 0, ContextualSpacing,   Boolean,     bool,                    Rec,   ContextualSpacing, u"Contextual spacing: ")
QMV_PAP( 1, NoWrap,              Boolean,     bool,                    Rec,   NoWrap,            u"NoWrap: ")
QMV_PAP( 2, KeepNext,            Boolean,     bool,                    False, _,                 u"KeepNext: ")
QMV_PAP( 3, Alignment,           Integer,     TQMVPapTextAlign,        Rec,   Alignment,         u"Align: ")
QMV_PAP( 4, Color,               Integer,     uint32_t,                Rec,   Color,             u"Color: %.8X")
QMV_PAP( 5, OutlineLevel,        Integer,     int32_t,                 Rec,   OutlineLevel,      u"OutlineLevel: %d")
QMV_PAP( 6, LineSpacingType,     Integer,     TQMVPAPLineSpacingType,  Rec,   LineSpacingType,   u"LineSpacingType: %.8X")
QMV_PAP( 7, IndentLeft,          Float,       double,                  Rec,   IndentLeft,        u"Indent left: ")
QMV_PAP( 8, IndentRight,         Float,       double,                  Rec,   IndentRight,       u"Indent right: ")
QMV_PAP( 9, IndentFirstLine,     Float,       double,                  Rec,   IndentFirstLine,   u"Indent first line: ")
QMV_PAP(10, IndentHanging,       Float,       double,                  Rec,   IndentHanging,     u"Indent hanging: ")
QMV_PAP(11, LineSpacing,         Float,       double,                  Style, LineSpacing,       u"Line spacing: ")
QMV_PAP(12, SpaceBefore,         Float,       double,                  Rec,   SpaceBefore,       u"Space before: ")
QMV_PAP(13, SpaceAfter,          Float,       double,                  Rec,   SpaceAfter,        u"Space after: ")
QMV_PAP(14, Style,               Object,      bool,                    None,  _,                 u"Style: ")
QMV_PAP(15, Numbering,           Object,      bool,                    None,  _,                 u"Numbering, Id: ")
QMV_PAP(16, BorderLeft,          OwnedObject, bool,                    None,  _,                 u"Border left")
QMV_PAP(17, BorderTop,           OwnedObject, bool,                    None,  _,                 u"Border top")
QMV_PAP(18, BorderRight,         OwnedObject, bool,                    None,  _,                 u"Border right")
QMV_PAP(19, BorderBottom,        OwnedObject, bool,                    None,  _,                 u"Border bottom")
QMV_PAP(20, Shade,               OwnedObject, bool,                    None,  _,                 u"Shade")
QMV_PAP(21, TabStops,            OwnedObject, bool,                    None,  _,                 nullptr)
QMV_PAP(22, Revision,            OwnedObject, bool,                    None,  _,                 nullptr)
QMV_PAP(23, PageBreakBefore,     Boolean,     bool,                    False, _,                 u"PageBreakBefore: ")
