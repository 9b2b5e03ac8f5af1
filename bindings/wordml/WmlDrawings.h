#pragma once
// Drawings of a run: w:drawing (DrawingML anchors and pictures), w:pict
// (VML shapes and text boxes) and w:object (the VML picture of an embedded
// object).
//
// Why it is built so: their vocabularies are bound one layer up, by the
// DrawingML and VML binding, which this binding may not include. A run
// therefore holds these elements through a small holder whose typed content
// comes from a factory that the upper layer installs. Without a factory the
// holder keeps the element as it stands. w:pict and w:object are also kept as
// they stand while their typed content is read, since VML carries far more
// than its binding models: a read element is written back from what was kept,
// a built one (no element read) from its typed content.
#include <memory>
#include <vector>

#include "platform/io/QMVStream.h"
#include "xml/BndBase.h"

namespace qmv::wml {

enum TWmlDrawingKind : uint8_t { wdkDrawing, wdkPict, wdkObject };

// The typed content of a run drawing, implemented by the upper layer.
class TWmlDrawingContent : public TBNDBase {
 public:
  using TBNDBase::TBNDBase;
  // Attributes of the holder's element, then its children.
  virtual void WriteAttributes(TBndWriteXML& aWriter) const = 0;
  virtual void Write(TBndWriteXML& aWriter) const = 0;
  // True when there are children to write (an element with start and end tag).
  virtual bool HasElements() const = 0;
};

using TWmlDrawingFactory = std::unique_ptr<TWmlDrawingContent> (*)(TWmlDrawingKind aKind, TBNDDocBase* aOwner);
// Installs the factory of typed drawing content (nullptr: keep drawings as they stand).
void WmlSetDrawingFactory(TWmlDrawingFactory aFactory);
TWmlDrawingFactory WmlDrawingFactory();

class TWmlTee;

// The holder of one drawing element of a run.
class TWmlRunDrawing : public TBNDBase {
 public:
  TWmlRunDrawing(TBNDDocBase* aOwner, TWmlDrawingKind aKind);
  ~TWmlRunDrawing() override;
  int CheckAssigned() override;
  TBNDBase* HandleElement(TBNDReader& aReader) override;
  void AssignAttributes(TBndXMLAttributeList& aAttributes) override;
  void BeforeTag(TBNDReader& aReader) override;
  void AfterTag() override;
  void AfterTagText(TBNDReader& aReader) override;
  void Clear();
  void WriteElement(TBndWriteXML& aWriter, const UString& aName) const;
  // The typed content (nullptr without a factory). Create_Content makes it for
  // a drawing built in code; it is then what is written.
  TWmlDrawingContent* Content() const { return FContent.get(); }
  TWmlDrawingContent* Create_Content();
  // True when the element was read (it is then written as it was kept).
  bool Kept() const { return FKept; }
  // Reads a stand-alone fragment in place of what the holder held: the
  // content of the element without the element itself, one or more elements
  // (a v:shapetype and a v:shape, say; conventional prefixes need no
  // declaration). A holder made without an owner document gets one of its
  // own, kept as long as the holder, so nothing read refers to an owner that
  // is gone; the reports of the reading are in the owner's error list.
  void LoadFromStream(TStream& aStream);
  // The same for a whole element (a w:pict with its declarations, say): its
  // content is read, whatever the element is named.
  void LoadElementFromStream(TStream& aStream);

  TWmlDrawingKind FKind;

 private:
  bool KeepsVerbatim() const { return !FContent || FKind != wdkDrawing; }
  std::unique_ptr<TWmlDrawingContent> FContent;
  TBndVerbatim FKeep;  // the element as read (name unused: the run writes its own)
  bool FKept = false;
  std::vector<std::unique_ptr<TWmlTee>> FTees;  // the pairs of objects reading the kept and the typed content
  std::unique_ptr<TBNDDocBase> FOwnOwner;       // the owner of a holder made without one (LoadFromStream)
};

class TCT_Drawing : public TWmlRunDrawing {
 public:
  explicit TCT_Drawing(TBNDDocBase* aOwner) : TWmlRunDrawing(aOwner, wdkDrawing) {}
};
class TCT_Picture : public TWmlRunDrawing {
 public:
  explicit TCT_Picture(TBNDDocBase* aOwner) : TWmlRunDrawing(aOwner, wdkPict) {}
};
class TCT_Object : public TWmlRunDrawing {
 public:
  explicit TCT_Object(TBNDDocBase* aOwner) : TWmlRunDrawing(aOwner, wdkObject) {}
};

}  // namespace qmv::wml
