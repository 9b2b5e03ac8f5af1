#pragma once
// What the property lists need of a style table, without depending on the
// style classes themselves (the styles unit builds on the property lists, so
// the lists can only see styles through this interface).
//
// How styles plug in: TQMVStyle (and every other object a list refers to, such
// as a numbering level) derives from TQMVPropObject; TQMVStyles derives from
// TQMVStyleTable and implements the two operations below, IsStyleObj by a
// dynamic_cast to TQMVStyle and AddIfNotHasObj by its own AddIfNotHas. A
// TQMVStyles* then converts to the TQMVStyleTable* that TQMVPropList::Assign
// takes.

namespace qmv {

// Root of every object a property list refers to without owning it (styles,
// numbering levels). Polymorphic so that a style table can recognise its styles.
class TQMVPropObject {
 public:
  virtual ~TQMVPropObject() = default;
};

class TQMVStyleTable {
 public:
  // True when AObj is a style (of this table or of any other).
  virtual bool IsStyleObj(const TQMVPropObject* AObj) const = 0;
  // The style of this table with AStyle's id; when there is none, a new style
  // of AStyle's kind named after it, filled from AStyle (copying its lists
  // with ASrcStyles, which may be null). AStyle must be a style; the table
  // owns the result. Never null.
  virtual TQMVPropObject* AddIfNotHasObj(TQMVPropObject* AStyle, TQMVStyleTable* ASrcStyles) = 0;
  // The object of this table's document that stands for AObj, an object of
  // another document that is no style (a numbering level), or null when there
  // is none: a copy between documents must keep no reference into the source.
  virtual TQMVPropObject* MapObj(TQMVPropObject*) const { return nullptr; }

 protected:
  // Tables are never freed through this interface.
  ~TQMVStyleTable() = default;
};

}  // namespace qmv
