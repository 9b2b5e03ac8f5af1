#pragma once
// The logical paragraph: runs, paragraph properties, an optional section end,
// floating objects and frame record; the questions it answers about its text,
// its plain and file text, word and character-class navigation, insertion
// points, and the content and formatting operations.
//
// Design:
// - Content operations live in QMVLogParaContent.cpp, formatting, numbering
//   and tabs in QMVLogParaFormat.cpp; this header is the whole interface.
// - Destructors only free. A paragraph that a list deletes hands its section
//   end on with HandOverSEP(), which the list calls after removing it and
//   before freeing it.
// - Property lists passed in are read, never changed; a list that is adopted
//   is passed as std::unique_ptr.
// - A plain paragraph is one object with its run list and paragraph list
//   inside it; what few paragraphs have (a numbering text, a name, a frame)
//   lives in a part made on first use, and the rows when layout first asks
//   for them. The run list tells the paragraph of changes through its owner
//   pointer. A long plain text is thus a few allocations per line.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/paragraphs/QMVLogParaItem.h"
#include "document/positions/QMVPhyRow.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTabStops.h"

namespace qmv {

class TQMVBookmark;
class TQMVComment;
class TQMVHyperlink;
class TQMVPicture;
class TQMVGraphicPicture;
class TQMVGraphicShape;
class TQMVComplexField;
class TQMVRevisionData;
class TQMVParaData;
class TQMVRootData;
class TQMVFieldSelectionImpl;
class QMVLogParaFindData;
class TStringList;
class TStream;

// Text-frame properties of a framed paragraph; 2147483647 means "not given".
struct TQMVParaFrame {
  static constexpr int32_t NotGiven = 2147483647;
  int32_t DropCap = 0;
  int32_t Lines = NotGiven;
  int32_t W = NotGiven;
  int32_t H = NotGiven;
  int32_t VSpace = NotGiven;
  int32_t HSpace = NotGiven;
  int32_t Wrap = 0;
  int32_t HAnchor = 0;
  int32_t VAnchor = 0;
  int32_t X = NotGiven;
  int32_t XAlign = 0;
  int32_t Y = NotGiven;
  int32_t YAlign = 0;
  int32_t HRule = 0;
  int32_t AnchorLock = 0;
};

// The position that means "at the end of the paragraph" to insert operations.
inline constexpr int32_t QMVEndOfPara = 2147483647;
// The visible result of a form field without a value: four spaces.
inline constexpr char16_t QMVFormFieldPlaceholder[] = u"    ";

class TQMVLogPara : public TQMVLogParaItem, private TQMVCharRunsOwner {
 public:
  // AOwner (not owned) is the list the paragraph will live in (the list adds
  // it); AIterator (not owned) knows document order. Either may be null in
  // isolated use. Calls AOwner's OnDirtyPara with the new paragraph.
  TQMVLogPara(TQMVLogParas* AOwner, TQMVLogParaIterator* AIterator);
  ~TQMVLogPara() override;  // frees only

  // --- lifetime ---
  // Called by the list after removing this paragraph (it was at AOldIndex) and
  // before freeing it: hands the section end to the follower when that is a
  // paragraph without one and not the last item of the list; else frees it.
  void HandOverSEP(int32_t AOldIndex);
  void Clear();
  void ClearText();
  // Copies APara (possibly of another document); text only when AAssignText.
  void Assign(const TQMVLogPara& APara, bool AAssignText);

  // --- item operations ---
  UString GetPlainText() const override;
  UString GetFileText() const override;
  TQMVLogParaType Type_() const override { return alptPara; }
  TQMVLogParaItem* Clone(TQMVLogParas* AParas) const override;
  TQMVLogParaItem* Clone(TQMVLogParas* AParas, int32_t ACharPos1, int32_t ACharPos2) const override;
  void ClearRows() override {
    if (FRows) FRows->Clear();
  }
  void FormatAll(const TQMVCHPX* ACHPX) override;
  void FormatRange(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) override;
  void FormatAllUncond(const TQMVCHPX* ACHPX) override;
  int32_t EndOfParaPos() const override { return FCharRuns.EndOfParaPos(); }
  void CombineCharRuns() override { FCharRuns.Combine2(); }
  double PixHeight() const override { return FRows ? FRows->Height() : 0; }
  double PixWidth() const override { return FRows ? FRows->Width() : 0; }

  // --- data ---
  TQMVLogParaIterator* Iterator() const { return FIterator; }
  void SetIterator(TQMVLogParaIterator* AValue) { FIterator = AValue; }
  TQMVCharRuns& Runs() const { return FCharRuns; }
  // The laid-out rows, written by layout; owned here, made on first use.
  TQMVPhyRows& Rows() const {
    if (!FRows) FRows = std::make_unique<TQMVPhyRows>();
    return *FRows;
  }
  // Whether layout has made the rows (no rows are made by asking).
  bool HasRows() const { return FRows != nullptr; }
  TQMVCharRun* GetItems(int32_t AIndex) const { return FCharRuns.GetItems(AIndex); }
  TQMVPAPX* PAPX() const { return &FPAPX; }
  TQMVSEP* SEP() const { return FSEP.get(); }
  void SetSEP(std::unique_ptr<TQMVSEP> AValue) { FSEP = std::move(AValue); }
  TQMVGraphicObjList* Graphics() const { return FGraphics.get(); }
  const UString& NumbText() const;
  void SetNumbText(const UString& AValue);
  TQMVParaFrame* Frame() const { return FRare ? FRare->Frame.get() : nullptr; }
  TQMVParaFrame* AddFrame();
  const UString& Name() const;
  void SetName(const UString& AValue);
  bool Pilcrow() const { return FPilcrow; }
  void SetPilcrow(bool AValue) { FPilcrow = AValue; }
  // The document context; null without a list.
  TQMVRootData* RootData() const;

  // --- questions about the text (no side effects) ---
  int32_t Count() const { return FCharRuns.Count(); }
  int32_t Len() const { return Count() ? EndOfParaPos() - 1 : 0; }
  int32_t TextLength() const { return FCharRuns.TextLength(); }
  TQMVCharRun* CRFirst() const { return FCharRuns.First(); }
  TQMVCharRun* CRLast() const { return FCharRuns.Last(); }
  TQMVCHPX* LastCHPX() const;
  TQMVCHPX* CHPXAtPos(int32_t CP) const;
  bool Empty() const;
  bool IsZeroLength() const;
  bool HasText() const;
  bool HasPageBreak() const;
  char16_t CharAtPos(int32_t CP) const;
  char16_t GetChar(int32_t P) const;
  TQMVCharType CharTypeAtPos(int32_t CP) const;

  // --- text ---
  UString GetText() const;
  void SetPlainText(const UString& AText);
  UString AsPlainText(int32_t ACharPos1, int32_t ACharPos2) const;
  UString AsPlainTextLeft(int32_t ACharPos) const;
  UString AsPlainTextRight(int32_t ACharPos) const;

  // --- navigation (null where there is no such neighbour) ---
  TQMVLogPara* First() const;
  TQMVLogPara* Last() const;
  TQMVLogPara* Next();
  TQMVLogPara* Prev();
  TQMVLogPara* NextInParas();
  TQMVLogPara* PrevInParas();
  TQMVLogPara* NextRow();
  TQMVLogPara* PrevRow();
  TQMVLogPara* Prevpara() const;
  bool NextIsTable() const;
  TQMVTableCell* Cell() const;
  int32_t RootIndex() const;

  // --- insertion points ---
  // The run beginning at ACP (or, AReturnLeftPart, ending before it), split
  // out when ACP lies inside a run's text; null when no run holds ACP.
  TQMVCharRun* MakeInsertionPoint(int32_t ACP, bool AReturnLeftPart);
  // Isolates the characters CP1..CP2 (inclusive) of CR; returns that run.
  TQMVCharRun* SplitAndInsertCR(TQMVCharRun* CR, int32_t CP1, int32_t CP2);
  void DoInheritCHPX(TQMVCharRun* ACR);

  // --- words and character classes ---
  bool FindNextWord(int32_t& CP) const;
  bool FindPrevWord(int32_t& CP) const;
  bool FindFirstCharOfCharType(TQMVCharType ACharType, int32_t& ACharPos) const;
  bool FindLastCharOfCharType(TQMVCharType ACharType, int32_t& ACharPos) const;
  bool WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2) const;
  bool WordAtPos(int32_t CP, int32_t& P1, int32_t& P2, TQMVCharRun*& CR1, TQMVCharRun*& CR2) const;

  // --- section properties ---
  // Replaces the section end: adopts ASEP when given, else makes one over
  // AMasterSEP (or the document's master record) typed AType.
  TQMVSEP* AddSEP(TQMVSEP* AMasterSEP, std::unique_ptr<TQMVSEP> ASEP, TQMVSEPType AType);
  void ClearSEP() { FSEP.reset(); }
  TQMVSEP* FindNextSEP() const;
  TQMVSEP* FindPrevSEP() const;

  // The search hand-off: the paragraph holds the state of a search that is
  // in it, so content operations can refresh it (InvalidateFind) and the
  // state goes with the paragraph. BeginFindText drops any previous state.
  void BeginFindText(const UString& AText, int32_t ACharPos, uint8_t AOptions);
  // The next match's 1-based position and length; false without a state or match.
  bool FindTextNext(int32_t& ACharPos, int32_t& ALen);
  void EndFindText();
  QMVLogParaFindData* FindData() const { return FFind.get(); }
  void InvalidateFind();

  // --- what the run list reports (it calls these as its owner) ---
  void DirtyCharRun(void* Sender);
  void CharRunChange(TQMVCharRun* ACR, TQMVCharRunChange AChange);

  // ===== content (QMVLogParaContent.cpp) =====
  // Positions at or beyond the end (QMVEndOfPara) append.
  void InsertText(const UString& S, int32_t ACP, bool InCRLeft = false);
  TQMVCharRun* InsertCharRun(int32_t ACP);
  // Adopts ACR / every run of ARuns (left empty), keeping their order.
  TQMVCharRun* InsertCharRun(int32_t ACP, std::unique_ptr<TQMVCharRun> ACR);
  void InsertCharRuns(int32_t ACP, TQMVCharRuns& ARuns);
  void InsertPlainText(int32_t ACharPos, const UString& AText);
  void InsertFileText(int32_t ACharPos, const UString& AText);
  void InsertFormattedText(const TQMVCHPX* ACHPX, int32_t ACharPos, const UString& AText);
  void InsertFormattedText(int32_t ACharPos, const UString& AText) { InsertFormattedText(nullptr, ACharPos, AText); }
  void AppendPlainText(const TQMVCHPX* ACHPX, const UString& AText);
  // The same, taking the text (a long line is held once).
  void AppendPlainText(const TQMVCHPX* ACHPX, UString&& AText);
  void AppendPlainText(const UString& AText);
  TQMVCharRun* AppendTextUncond(const TQMVCHPX* ACHPX, const UString& S);
  void AppendFormattedText(const TQMVCHPX* ACHPX, const UString& AText) { InsertFormattedText(ACHPX, QMVEndOfPara, AText); }
  void AppendFormattedText(const UString& AText) { InsertFormattedText(nullptr, QMVEndOfPara, AText); }
  void AppendTab(int32_t ACount = 1);
  TQMVCharRunTab* InsertTab(int32_t ACharPos);
  TQMVCharRunBreak* InsertBreak(TQMVCharRunBreakType ABreakType, int32_t ACharPos);
  TQMVCharRunBreak* AppendBreak(TQMVCharRunBreakType ABreakType) { return InsertBreak(ABreakType, QMVEndOfPara); }
  void AppendCharRun(std::unique_ptr<TQMVCharRun> ACR);
  void Append(const TQMVLogPara& Para);
  void Append(TQMVCharRuns& ARuns);  // adopts ARuns' runs

  // fields
  TQMVCharRunSimpleField* InsertField(const TQMVCHPX* ACHPX, int32_t ACP, const UString& AText, const UString& AInstr);
  TQMVCharRunSimpleField* AppendField(const UString& AText, const UString& AInstr);
  TQMVCharRunSimpleField* AppendField(const TQMVCHPX* ACHPX, const UString& AText, const UString& AInstr);
  TQMVCharRunFldChar* AppendComplexField(const UString& AText, const UString& ACode);
  TQMVCharRunFldChar* BeginTOC(const UString& AText, const UString& ACode);
  TQMVCharRunFldChar* EndTOC();

  // form fields; each returns the field (owned by its markers) or null
  std::unique_ptr<TQMVComplexField> DoCreateFormFieldText(TQMVComplexFieldType AType, const UString& AName,
                                                          const UString& ADefault, int32_t AMaxLength);
  std::unique_ptr<TQMVComplexField> DoCreateFormFieldCheckBox(const UString& AName, bool ADefault);
  std::unique_ptr<TQMVComplexField> DoCreateFormFieldComboBox(const UString& AName, const TStringList& AValues,
                                                              int32_t ADefault);
  TQMVComplexField* AppendFormFieldText(const TQMVCHPX* ACHPX, const UString& AName, int32_t AMaxLength,
                                        const UString& ADefault);
  TQMVComplexField* AppendFormFieldText(const UString& AName, int32_t AMaxLength, const UString& ADefault);
  TQMVComplexField* AppendFormFieldComboBox(const TQMVCHPX* ACHPX, const UString& AName, const TStringList& AValues,
                                            int32_t ADefault);
  TQMVComplexField* AppendFormFieldComboBox(const TQMVCHPX* ACHPX, const UString& AName, const UString& AValues,
                                            int32_t ADefault);
  TQMVComplexField* AppendFormFieldComboBox(const UString& AName, const UString& AValues, int32_t ADefault);
  TQMVComplexField* AppendFormFieldCheckBox(const TQMVCHPX* ACHPX, const UString& AName, bool ADefault);
  TQMVComplexField* AppendFormFieldCheckBox(const UString& AName, bool ADefault);
  TQMVComplexField* InsertFormFieldText(int32_t ACharPos, const UString& AName, int32_t AMaxLength,
                                        const UString& ADefault);
  TQMVComplexField* InsertFormFieldComboBox(int32_t ACharPos, const UString& AName, const TStringList& AValues,
                                            int32_t ADefault);
  TQMVComplexField* InsertFormFieldComboBox(int32_t ACharPos, const UString& AName, const UString& AValues,
                                            int32_t ADefault);
  TQMVComplexField* InsertFormFieldCheckBox(int32_t ACharPos, const UString& AName, bool ADefault);

  // bookmarks: null (and error 4100 reported) for a name already in the table
  TQMVBookmark* InsertBookmark(int32_t ACharPos, const UString& AName);
  TQMVBookmark* InsertBookmark(int32_t ACharPos, const UString& AName, const UString& AText);
  TQMVBookmark* InsertBookmark(int32_t ACharPos1, int32_t ACharPos2, const UString& AName);
  TQMVBookmark* AppendBookmark(const UString& AName) { return InsertBookmark(QMVEndOfPara, AName); }
  TQMVBookmark* AppendBookmark(const UString& AName, const UString& AText) {
    return InsertBookmark(QMVEndOfPara, AName, AText);
  }
  void EndBookmark(TQMVBookmark* ABookmark);

  // comments (the comment is owned by its markers)
  TQMVComment* AppendComment(const TQMVCHPX* ACHPX, const UString& AAuthor, const UString& AText);
  TQMVComment* AppendComment(const TQMVCHPX* ACHPX, const UString& AAuthor, const TStringList& AStrings);
  TQMVComment* AppendComment(const UString& AAuthor, const UString& AText) { return AppendComment(nullptr, AAuthor, AText); }
  void EndComment(TQMVComment* AComment);

  // hyperlinks (entries are owned by the document's table)
  TQMVHyperlink* InsertHyperlink(const TQMVCHPX* ACHPX, const UString& AAddress, const UString& AText, int32_t ACharPos);
  TQMVHyperlink* InsertHyperlink(const UString& AAddress, const UString& AText, int32_t ACharPos);
  TQMVCharRunHyperlink* InsertHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink, const UString& AText,
                                        int32_t ACharPos);
  TQMVCharRunHyperlink* InsertHyperlink(TQMVHyperlink* AHyperlink, const UString& AText, int32_t ACharPos);
  TQMVHyperlink* AppendHyperlink(const TQMVCHPX* ACHPX, const UString& AAddress, const UString& AText);
  TQMVHyperlink* AppendHyperlink(const UString& AAddress, const UString& AText);
  TQMVCharRunHyperlink* AppendHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink, const UString& AText);
  TQMVCharRunHyperlink* AppendHyperlink(TQMVHyperlink* AHyperlink, const UString& AText);
  // Gives ACR the named character style, or merges its properties in.
  void UseStyle(TQMVCharRun* ACR, const UString& AStyleName);

  // inline pictures, drawing objects and text boxes; the run owns the object
  TQMVGraphicObj* InsertGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic, int32_t ACharPos, bool AFullWidth);
  TQMVGraphicPicture* InsertPicture(TQMVPicture* APicture, int32_t ACharPos);
  // EQMVError when the file or stream cannot be read as a picture.
  TQMVGraphicPicture* InsertPicture(const UString& AFilename, int32_t ACharPos);
  TQMVGraphicPicture* InsertPicture(TStream* AStream, TQMVPictureType APictType, int32_t ACP);
  TQMVGraphicObj* InsertHorizontalLine(int32_t ACharPos, TQMVGrObjHorizAlignmentType AAlign, double AHeight);
  TQMVGraphicShape* InsertTextBox(int32_t ACharPos);
  TQMVGraphicPicture* AppendPicture(const UString& AFilename) { return InsertPicture(AFilename, QMVEndOfPara); }
  TQMVGraphicPicture* AppendPicture(TStream* AStream, TQMVPictureType APictType) {
    return InsertPicture(AStream, APictType, QMVEndOfPara);
  }
  TQMVGraphicPicture* AppendPicture(TQMVPicture* APicture) { return InsertPicture(APicture, QMVEndOfPara); }
  TQMVGraphicObj* AppendGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic) {
    return InsertGraphic(std::move(AGraphic), QMVEndOfPara, false);
  }
  TQMVGraphicObj* AppendHorizontalLine(TQMVGrObjHorizAlignmentType AAlign, double AHeight);
  TQMVCharRunGraphic* _AppendHorizontalLine(TQMVGrObjHorizAlignmentType AAlign, double AHeight);
  TQMVGraphicShape* AppendTextBox() { return InsertTextBox(QMVEndOfPara); }

  // floating objects (owned by the paragraph's object list)
  TQMVGraphicObj* AddGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic);
  TQMVGraphicPicture* AddPicture(TQMVPicture* APicture, bool ALeft);
  TQMVGraphicPicture* AddPicture(const UString& AFilename, bool ALeft);
  TQMVGraphicPicture* AddPicture(const UString& AFilename);
  TQMVGraphicShape* AddTextBox();
  // Hands AGraphic back to the caller; null when it is not a floating object here.
  std::unique_ptr<TQMVGraphicObj> SnatchGraphic(TQMVGraphicObj* AGraphic);

  // note marks (the caller links them to their note)
  TQMVCharRunFootnote* InsertFootnote(int32_t ACharPos);
  TQMVCharRunFootnote* InsertFootnoteRef(int32_t ACharPos);
  TQMVCharRunFootnote* FindNextFootnoteRef(int32_t ACP, bool AEndnote);

  // copies of another paragraph's runs ASrcCharPos1 up to ASrcCharPos2
  void Insert(int32_t ADestCharPos, TQMVLogPara& ASrcPara, int32_t ASrcCharPos1, int32_t ASrcCharPos2);

  // deleting and revision marking (ARevision is copied, never adopted)
  void DeleteText(int32_t ACharPos1, int32_t ACharPos2, const TQMVRevisionData* ARevision);
  void DeleteTextToEnd(int32_t ACharPos) { DeleteText(ACharPos, Len() + 1, nullptr); }
  // Every range [first, last) (in order, apart) replaced by AWith in one pass;
  // false, with nothing changed, where the runs need one replacement at a time
  // (see TQMVCharRuns::ReplaceInside).
  bool ReplaceEach(const std::vector<std::pair<int32_t, int32_t>>& ARanges, const UString& AWith);
  void ApplyRevision(const TQMVRevisionData& ARevision);
  void ApplyRevision(const TQMVRevisionData& ARevision, int32_t ACharPos1, int32_t ACharPos2);

  // ===== formatting, numbering, tabs (QMVLogParaFormat.cpp) =====
  void FormatRangeUncond(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2);
  bool FormatWord(const TQMVCHPX* ACHPX, int32_t ACharPos);
  TQMVPAPX* AddPAPX();

  void BeginBullet();
  void BeginNumbering(TQMVNumberingStyleType AListStyle);
  void BeginMultilevel(TQMVMultilevelListStyle AListStyle);
  void MakeNumbering(TQMVNumbering* ANumbering);
  void ChangeMultilevelLevel(int32_t ALevel);
  void EndBulletNumbering();
  void RemoveBulletNumbering();
  void CheckNumbering();

  TQMVTabStops* TabStops() const;
  TQMVTabStops* AddTabStops();
  void RemoveTabStops();
  // Tab positions in points up to APaperWidth.
  void GetTabs(double APaperWidth, std::vector<double>& ATabs) const;
  // The stop a tab reached at AWidth (pixels from the left indent) goes to;
  // APixelPos receives its position. Reads the model, never changes it.
  TQMVTabStop* MapTab(double AWidth, double& APixelPos, bool AIsFirstTabAndFirstRow) const;
  // The paragraph's resolved properties; ATablePAPX (in order; null outside
  // a styled table) are the table style's for the paragraph's cell, under
  // the paragraph's style and its own.
  void SetupParaData(TQMVParaData& AParaData, const std::vector<const TQMVPAPX*>* ATablePAPX = nullptr) const;

 private:
  // The placement rule of the insert operations: R is the run for ACharPos;
  // returns the index for the new run (Count() to append). AAtomBefore: the
  // new run goes before an atom R, else after it.
  int32_t PlaceIndex(int32_t ACharPos, bool AAtomBefore, TQMVCharRun** AR);
  // Places the atom AMake(index) makes at ACharPos (after an atom there),
  // taking that atom's character properties; returns the new atom.
  template <typename F>
  auto InsertAtomAt(int32_t ACharPos, F AMake) {
    TQMVCharRun* r = nullptr;
    auto* atom = AMake(PlaceIndex(ACharPos, false, &r));
    if (r && r->IsAtom()) atom->SetCHPX(r->CHPX());
    return atom;
  }
  void ApplyFormatRuns(const TQMVCHPX* ACHPX, TQMVCharRun* CR1, TQMVCharRun* CR2);
  void ApplyFormatPos(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2);
  void SetFormat(const TQMVCHPX* ACHPX, TQMVCharRun* CR1, TQMVCharRun* CR2);
  void Conclude();  // InvalidateFind, then the list's OnDirtyPara
  void FireDirtyPara();
  std::unique_ptr<TQMVFieldSelectionImpl> NewSelection(TQMVLogPara* AFirst, TQMVLogPara* ALast);
  TQMVComplexField* DoAppendFormField(const TQMVCHPX* ACHPX, std::unique_ptr<TQMVComplexField> AField,
                                      const UString& AText);
  TQMVComplexField* DoInsertFormField(int32_t ACharPos, std::unique_ptr<TQMVComplexField> AField,
                                      const UString& AText);
  bool BookmarkNameFree(const UString& AName);

  // TQMVCharRunsOwner
  void CharRunsDirty(TQMVCharRuns& ARuns) override { DirtyCharRun(&ARuns); }
  void LinkedCharRunDeleting(TQMVCharRun& ACR) override;
  void CharRunChanging(TQMVCharRun& ACR, TQMVCharRunChange AChange) override {
    if (AChange == acrcDeleted && FRows) FRows->ForgetRun(&ACR);
    CharRunChange(&ACR, AChange);
  }
  // A search here takes the text again, and keeps its position and match
  // inside it, once the run has gone: told before, they stayed past the end.
  void CharRunRemoved(TQMVCharRuns&) override { InvalidateFind(); }

  // What few paragraphs have.
  struct TRare {
    UString NumbText;
    UString Name;
    std::unique_ptr<TQMVParaFrame> Frame;
  };
  TRare& Rare();

  TQMVLogParaIterator* FIterator;
  // The parts are handed out by the const questions too, as when they were
  // held through pointers.
  mutable TQMVPAPX FPAPX;
  bool FPilcrow = false;
  std::unique_ptr<TQMVSEP> FSEP;
  std::unique_ptr<TQMVGraphicObjList> FGraphics;
  std::unique_ptr<TRare> FRare;
  mutable std::unique_ptr<TQMVPhyRows> FRows;
  std::unique_ptr<QMVLogParaFindData> FFind;
  // Last, so it is freed first: freeing runs never reaches back into a
  // half-freed paragraph.
  mutable TQMVCharRuns FCharRuns;
};

}  // namespace qmv
