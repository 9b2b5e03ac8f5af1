#pragma once
// Streaming XML writer: tags go to the target as the caller issues them, with
// a fixed byte form (standalone UTF-8 declaration, one CR after every tag, no
// indentation, values and text escaped with the five predefined entities;
// LF, TAB and CR in attribute values as character references). WriteText
// puts text straight behind the tag before it, without that CR, for elements
// whose text and children mix (the CR would be text of theirs): so the CR
// after a tag inside an element goes out with whatever comes next.
// Only the open element names, the pending attributes and the current text
// are held. Element text has no length limit. Raises EQMVError "Write XML
// buffer owerflow" when pending attributes reach 32,767 bytes, "Empty stack" on an unbalanced EndTag; stream
// errors pass through. After an exception the writer is to be discarded.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

// A stack of strings; Pop raises "Empty stack" when there is none.
class TBndStrStack {
 public:
  void Push(const UString& aValue) { FValues.push_back(aValue); }
  UString Pop();
  int Count() const { return static_cast<int>(FValues.size()); }

 private:
  std::vector<UString> FValues;
};

class TBndWriteXML {
 public:
  TBndWriteXML();
  ~TBndWriteXML();
  TBndWriteXML(const TBndWriteXML&) = delete;
  TBndWriteXML& operator=(const TBndWriteXML&) = delete;

  // Sets the target (not owned) and writes the declaration.
  void SaveToStream(TStream& aStream);
  // Only when no target is set: creates (replaces) the file, owns it.
  void SaveToFile(const UString& aFilename);
  void Declaration();
  // Sets the target (not owned) for content that stands inside the open
  // elements AOpen (outermost first) behind a tag of the last, as a writer
  // that wrote them would go on: no declaration, and the CR owed to that tag
  // first. Pieces of one element written so, one after another, give the
  // bytes one writer gives.
  void ContinueInside(TStream& aStream, std::initializer_list<UString> aOpen);

  // The prefix put before tag names; setting it also prefixes attributes.
  void SetNamespace(const UString& aNS) { FNamespace = aNS; UseAttrNS = true; }
  const UString& Namespace() const { return FNamespace; }
  void PushNS(const UString& aNS);
  // Restores the prefix saved by the last PushNS; raises when none is saved.
  void PopNS();

  void AddAttribute(const UString& aName, const UString& aValue);
  // Appends ready-made attribute text unchanged (not escaped).
  void SetAttributes(const UString& aText);
  void BeginTag(const UString& aName);
  void EndTag();
  void SimpleTextTag(const UString& aName, const UString& aText);
  void SimpleTag(const UString& aName);
  void EmptyTag(const UString& aName);
  // Escaped text at this place of the open element, straight behind the tag
  // written last (no CR between); raises "Empty stack" outside any element.
  // Text (the member) is still written by the next EndTag or SimpleTag.
  void WriteText(const UString& aText);

  UString Text;            // written by the next EndTag or SimpleTag
  bool UseAttrNS = false;  // attribute names get the prefix too

 private:
  // Bytes go to FOut; a writing call hands them to the stream in one write
  // as it returns (TEmit): eight small writes a tag were a tenth of saving a
  // DOCX.
  class TEmit;
  void Put(std::string_view bytes) {
    if (bytes.size() == 1) FOut.push_back(bytes[0]);  // most pieces are one character: no copy call
    else FOut.append(bytes);
  }
  void Emit();
  void PutName(const UString& aName);
  void CheckPending() const;
  void AppendPending(std::string_view bytes);
  void AppendEscaped(const UString& aValue);
  void WriteEscapedText(const UString& aText);
  void FlushPending();
  // Before a tag: the CR owed to the tag before it.
  void PutBreak() {
    if (FBreak) {
      FBreak = false;
      Put("\r");
    }
  }
  // Ends a tag: the CR goes out at once outside every element, else with
  // whatever is written next (WriteText leaves it out).
  void EndOfTag(std::string_view aClose);

  TStream* FStream = nullptr;
  std::unique_ptr<TStream> FOwned;
  std::unique_ptr<char[]> FStage;  // 65,535-byte staging block for attributes
  size_t FPending = 0;
  bool FBreak = false;  // a CR is owed behind the last tag
  TBndStrStack FStack;
  UString FNamespace;
  std::vector<UString> FNSStack;
  std::string FScratch;
  std::string FOut;
};

}  // namespace qmv
