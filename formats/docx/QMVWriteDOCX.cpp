#include "formats/docx/QMVWriteDOCX.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/props/QMVTableProps.h"
#include "xml/BndBase.h"
#include "xml/BndXmlConvert.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "package/ZipDeflater.h"

namespace qmv {

namespace {

// Text for element content or attribute values: escaped, and without the
// control characters XML 1.0 cannot hold.
std::string Esc(const UString& AText) {
  UString clean;
  clean.reserve(AText.size());
  for (char16_t c : AText)
    if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') clean += (c == 0xFFFE || c == 0xFFFF) ? u' ' : c;
  const std::string u = ToUtf8(clean);
  std::string out;
  out.reserve(u.size());
  for (char c : u) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The namespaces the drawing objects' text uses besides the main one's.
void DeclareDrawingNamespaces(TStringBndList& ARoot) {
  ARoot.AddNameValue(u"xmlns:wp", u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  ARoot.AddNameValue(u"xmlns:a", u"http://schemas.openxmlformats.org/drawingml/2006/main");  // a:hlinkClick of wp:docPr
  ARoot.AddNameValue(u"xmlns:v", u"urn:schemas-microsoft-com:vml");
  ARoot.AddNameValue(u"xmlns:o", u"urn:schemas-microsoft-com:office:office");
  ARoot.AddNameValue(u"xmlns:w10", u"urn:schemas-microsoft-com:office:word");
}

// A bound part into its package item.
template <typename TPart>
void WritePart(TOPC_DOCX& AOPC, TOPCItem* AItem, TPart& APart) {
  TMemoryStream s;
  APart.SaveToStream(s);
  AOPC.ItemWrite(AItem, s);
  AOPC.ItemClose(AItem);
}

// The index in the notes list of the item that holds APara (itself or a table it lies in).
int RootItemIndex(const TQMVLogParas& AList, const TQMVLogPara* APara) {
  const TQMVLogParaItem* item = APara;
  while (item && item->Paras() && item->Paras() != &AList) {
    const TQMVTableCell* c = item->Paras()->Cell();
    item = c ? c->Table() : nullptr;
  }
  return item && item->Paras() == &AList ? item->Index() : -1;
}

// The main body's pieces on their way from the thread that builds them to
// the part: helper threads serialise them (and free them) as they come, in
// any order; Next hands their bytes over in the order the pieces came. With
// no helper to be had, Next serialises each piece itself.
class TBodyPieces {
 public:
  explicit TBodyPieces(int AHelpers) {
    try {
      for (int i = 0; i < AHelpers; ++i) FHelpers.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      // Fewer helpers (a process at its limits): the ones started, or Next.
    }
  }
  ~TBodyPieces() {
    End(true);
    for (std::thread& t : FHelpers) t.join();
  }
  TBodyPieces(const TBodyPieces&) = delete;
  TBodyPieces& operator=(const TBodyPieces&) = delete;

  void Put(std::unique_ptr<wml::TCT_Body> APiece) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FTodo.emplace_back(FPut++, std::move(APiece));
    }
    FChanged.notify_all();
  }
  // No more pieces: Next returns false once the last is handed over.
  void Finish() { End(false); }
  // The builder failed: Next raises, so the part is not completed.
  void Abort() { End(true); }
  // The next piece's bytes into ABytes; false at the end.
  bool Next(std::string& ABytes) {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      if (FFault) std::rethrow_exception(FFault);
      if (FAborted) throw EQMVError("DOCX main part not completed");
      if (auto it = FDone.find(FNext); it != FDone.end()) {
        ABytes = std::move(it->second);
        FDone.erase(it);
        ++FNext;
        return true;
      }
      if (FFinished && FNext == FPut) return false;
      if (FHelpers.empty() && !FTodo.empty()) {
        RunOne(lock);
        continue;
      }
      FChanged.wait(lock);
    }
  }

 private:
  void End(bool AAborted) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      (AAborted ? FAborted : FFinished) = true;
    }
    FChanged.notify_all();
  }
  void Help() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FChanged.wait(lock, [this] { return FAborted || FFinished || !FTodo.empty(); });
      if (FAborted || FTodo.empty()) return;
      RunOne(lock);
    }
  }
  // Serialises the first waiting piece with the lock released.
  void RunOne(std::unique_lock<std::mutex>& ALock) {
    auto [index, piece] = std::move(FTodo.front());
    FTodo.pop_front();
    ALock.unlock();
    std::string bytes;
    std::exception_ptr fault;
    try {
      TMemoryStream s;
      {
        TBndWriteXML w;
        w.ContinueInside(s, {u"w:document", u"w:body"});
        piece->CheckAssigned();
        piece->Write(w);
      }
      piece.reset();
      bytes = s.TakeBytes();
    } catch (...) {
      fault = std::current_exception();
    }
    piece.reset();
    ALock.lock();
    if (fault && !FFault) FFault = fault;
    else FDone.emplace(index, std::move(bytes));
    FChanged.notify_all();
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::pair<int, std::unique_ptr<wml::TCT_Body>>> FTodo;
  std::map<int, std::string> FDone;
  std::exception_ptr FFault;
  int FPut = 0;
  int FNext = 0;
  bool FFinished = false;
  bool FAborted = false;
  std::vector<std::thread> FHelpers;  // last: started once the rest is made
};

// Points to twips, halves to even.
int32_t Tw(double APoints) { return static_cast<int32_t>(std::nearbyint(APoints * 20)); }

}  // namespace

std::string QMVDocxEsc(const UString& AText) { return Esc(AText); }

TQMVWriteDOCX::TQMVWriteDOCX(TQMVLogDocEditor* ADoc)
    : FManager(std::make_unique<TDocxManager>(ADoc->DOP(), ADoc->Numberings(), ADoc->Hyperlinks(), ADoc->Pictures())),
      FDoc(ADoc) {}

TQMVWriteDOCX::~TQMVWriteDOCX() = default;

void TQMVWriteDOCX::DoStyle(wml::TCT_Styles& AStyles, const TQMVStyle& y) {
  if (!AStyles.FStyleBndList) AStyles.Create_StyleBndList();
  wml::TCT_Style& w = *AStyles.FStyleBndList->Add();
  w.FType = y.Type_() == astCharRun    ? wml::ststCharacter
            : y.Type_() == astTable     ? wml::ststTable
            : y.Type_() == astNumbering ? wml::ststNumbering
                                        : wml::ststParagraph;
  if (y.GetDefault()) w.FDefault = wml::stoo1;
  w.FStyleId = y.GetId();
  w.Create_Name()->FVal = y.GetName().empty() ? y.GetId() : y.GetName();
  if (y.GetBasedOn()) w.Create_BasedOn()->FVal = y.GetBasedOn()->GetId();
  if (y.Type_() == astPara) {
    const auto& ps = static_cast<const TQMVParaStyle&>(y);
    if (ps.GetNext()) w.Create_Next()->FVal = ps.GetNext()->GetId();
    if (ps.GetLink()) w.Create_Link()->FVal = ps.GetLink()->GetId();
  }
  if (y.GetHidden()) w.Create_Hidden()->FVal = wml::stooOn;
  if (y.GetPriority() > 0) w.Create_UiPriority()->FVal = y.GetPriority();
  if (y.Type_() != astCharRun && y.GetPAPX()) DoPPrGeneral(*w.Create_PPr(), *y.GetPAPX());
  if (y.GetCHPX() && y.GetCHPX()->Count() > 0) DoRPr(*w.Create_RPr(), *y.GetCHPX());
  if (y.Type_() == astTable) {
    const auto& ts = static_cast<const TQMVTableStyle&>(y);
    if (ts.GetTAPX()) DoTAPX(*w.Create_TblPr()->FEG_TblPrBase, *ts.GetTAPX(), true);
    DoTblStylePr(w, ts);
  }
}

void TQMVWriteDOCX::DoStyles() {
  wml::TDocxStyles part;
  wml::TCT_Styles& root = *part.FRoot->Create_Styles();
  wml::TCT_DocDefaults& defs = *root.Create_DocDefaults();
  const TQMVCHP& chp = FDoc->MasterCHP();
  wml::TEG_RPrBase& r = *defs.Create_RPrDefault()->Create_RPr()->FEG_RPrBase;
  wml::TCT_Fonts& f = *r.Create_RFonts();
  f.FAscii = f.FHAnsi = f.FCs = chp.FontName;
  r.Create_Sz()->FVal = static_cast<int32_t>(std::nearbyint(chp.Size * 2));
  if (!FDoc->DOP()->GetLanguage().empty()) wml::BndUnionRead(FDoc->DOP()->GetLanguage(), r.Create_Lang()->FVal);
  const TQMVPAP& pap = FDoc->MasterPAP();
  wml::TCT_Spacing& sp = *defs.Create_PPrDefault()->Create_PPr()->FEG_PPrBase->Create_Spacing();
  sp.FBefore = static_cast<int32_t>(std::nearbyint(pap.SpaceBefore * 20));
  sp.FAfter = static_cast<int32_t>(std::nearbyint(pap.SpaceAfter * 20));
  if (pap.LineSpacingType == aplstExactly || pap.LineSpacingType == aplstAtLeast) {
    sp.FLine = static_cast<int32_t>(std::nearbyint(pap.LineSpacing * 20));
    sp.FLineRule = pap.LineSpacingType == aplstExactly ? wml::stlsrExact : wml::stlsrAtLeast;
  } else if (pap.LineSpacingType == aplstMultiple) {
    sp.FLine = static_cast<int32_t>(std::nearbyint(pap.LineSpacing * 240));
    sp.FLineRule = wml::stlsrAuto;
  }
  TQMVStyles& st = *FDoc->Styles();
  for (int i = 0; i < st.Count(); ++i) DoStyle(root, *st.GetStyle(i));
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* item = opc.CreateStyles();
  TMemoryStream s;
  part.SaveToStream(s);
  opc.ItemWrite(item, s);
  opc.ItemClose(item);
}

void TQMVWriteDOCX::DoNumbering() {
  TQMVNumberings& nums = *FDoc->Numberings();
  if (nums.Count() == 0) return;
  // The model's extended formats are the schema's, in its order.
  static_assert(static_cast<int>(wml::stnfThaiCounting) == 59);
  static const wml::TST_NumberFormat kStyle[] = {wml::stnfNone,        wml::stnfBullet,      wml::stnfDecimal,
                                                 wml::stnfDecimal,     wml::stnfLowerRoman,  wml::stnfUpperRoman,
                                                 wml::stnfLowerLetter, wml::stnfLowerLetter, wml::stnfUpperLetter};
  // The part is made first: the pictures of picture bullets are related from it.
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* item = opc.CreateNumbering();
  wml::TDocxNumbering part;
  DeclareDrawingNamespaces(part.FRoot->FRootAttributes);
  wml::TCT_Numbering& root = *part.FRoot->Create_Numbering();
  // The numbering's own pictures get names after the document's.
  TQMVPictures& bulletStore = nums.GetPictBullets();
  for (int i = 0; i < bulletStore.Count(); ++i) {
    bulletStore.Items(i)->SetTempName(UString());
    bulletStore.Items(i)->SetTempIndex(FDoc->Pictures()->Count() + 1 + i);
  }
  // One w:numPicBullet per picture and size: the size is the bullet's, not the level's.
  std::map<std::tuple<const TQMVPicture*, double, double>, int32_t> bulletIds;
  auto bulletOf = [&](const TQMVGraphicPicture& ABullet) {
    const auto [at, made] = bulletIds.emplace(std::make_tuple(ABullet.Picture(), ABullet.Width(), ABullet.Height()),
                                              static_cast<int32_t>(bulletIds.size()));
    if (made) {
      if (!root.FNumPicBulletBndList) root.Create_NumPicBulletBndList();
      wml::TCT_NumPicBullet& b = *root.FNumPicBulletBndList->Add();
      b.FNumPicBulletId = at->second;
      PictBullet(*b.Add_w_pict(), ABullet);
    }
    return at->second;
  };
  auto& abstracts = *root.Create_AbstractNumBndList();
  auto& instances = *root.Create_NumBndList();
  for (int i = 0; i < nums.Count(); ++i) {
    const TQMVNumberingsList* list = nums.GetItems(i);
    wml::TCT_AbstractNum& a = *abstracts.Add();
    a.FAbstractNumId = list->GetId();
    auto& levels = *a.Create_LvlBndList();
    for (int l = 0; l < list->Count(); ++l) {
      const TQMVNumbering* n = list->GetItems(l);
      wml::TCT_Lvl& lvl = *levels.Add();
      lvl.FIlvl = l;
      lvl.Create_Start()->FVal = n->GetStartVal();
      // A format beyond the simple ones (decimalZero, chineseCounting, ...) is
      // kept as the extended format of a decimal level, as the readers store it.
      const int ex = n->GetStyleEx();
      if (n->GetStyle() == anstDecimal && ex != anstxNone && ex < QMVNumberingStyleExTypeCount)
        lvl.Create_NumFmt()->FVal = static_cast<wml::TST_NumberFormat>(ex);
      else
        lvl.Create_NumFmt()->FVal = n->GetStyle() < std::size(kStyle) ? kStyle[n->GetStyle()] : wml::stnfDecimal;
      lvl.Create_Suff()->FVal = n->GetSuffix() == 1 ? wml::stlsSpace : n->GetSuffix() == 2 ? wml::stlsNothing : wml::stlsTab;
      lvl.Create_LvlText()->FVal = n->GetText();
      if (const TQMVGraphicPicture* bullet = n->GetPicture(); bullet && bullet->Picture())
        lvl.Create_LvlPicBulletId()->FVal = bulletOf(*bullet);
      lvl.Create_LvlJc()->FVal = n->GetAlign() == qmptaCenter ? wml::stjCenter
                                 : n->GetAlign() == qmptaRight ? wml::stjRight
                                                               : wml::stjLeft;
      if (n->GetPAPX()) DoPPrGeneral(*lvl.Create_PPr(), *n->GetPAPX());
      if (n->GetCHPX() && n->GetCHPX()->Count() > 0) DoRPr(*lvl.Create_RPr(), *n->GetCHPX());
    }
  }
  for (int i = 0; i < nums.Count(); ++i) {
    wml::TCT_Num& num = *instances.Add();
    num.FNumId = nums.GetItems(i)->GetId() + 1;
    num.Create_AbstractNumId()->FVal = nums.GetItems(i)->GetId();
  }
  TMemoryStream s;
  part.SaveToStream(s);
  opc.ItemWrite(item, s);
  opc.ItemClose(item);
}


// ---- story parts ----

template <typename TBlocks>
void TQMVWriteDOCX::Paras(TBlocks& AOut, const TQMVLogParas& AParas, int ALevel, int AFrom, int ATo) {
  const int to = ATo < 0 ? AParas.Count() : std::min(ATo, AParas.Count());
  for (int i = AFrom; i < to; ++i) {
    if (AParas.IsPara(i)) Para(*AOut.Add_w_p(), *AParas.GetParas(i));
    else if (ALevel < QMVMaxTableLevel) Table(*AOut.Add_w_tbl(), *static_cast<const TQMVTable*>(AParas.GetItems(i)), ALevel);
  }
}

void TQMVWriteDOCX::TextBox(wml::TCT_HdrFtr& AOut, const TQMVLogParas* AParas) {
  if (AParas) Paras(AOut, *AParas, 0);
  if (AOut.FContent.empty()) AOut.Add_w_p();  // a text box holds a paragraph at least
}

void TQMVWriteDOCX::Para(wml::TCT_P& AOut, const TQMVLogPara& APara) {
  DoPPr(*AOut.Create_PPr(), APara.PAPX(), APara.SEP(), APara.PAPX() ? APara.PAPX()->GetCHPX() : nullptr, APara.Frame(),
        true);
  bool allEmpty = true;
  for (int i = 0; i < APara.Count() && allEmpty; ++i)
    allEmpty = APara.GetItems(i)->Type_() == acrtText && APara.GetItems(i)->Text().empty();
  // Floating objects stand in runs of their own at the paragraph's start.
  if (const TQMVGraphicObjList* floating = APara.Graphics())
    for (int i = 0; i < floating->Count(); ++i) {
      wml::TCT_R holder(&FScratch);
      if (Graphic(holder, *floating->Items(i), false, APara)) {
        wml::TCT_R& r = *AOut.Add_w_r();
        for (auto& c : holder.FContent) r.FContent.push_back(std::move(c));
      }
    }
  TInline in{&AOut, nullptr};
  const TQMVHyperlink* openLink = nullptr;
  const TQMVSimpleField* openField = nullptr;
  // A deleted field is written whole inside one deletion: characters, code
  // and result, so that it reads back as the field it was.
  wml::TCT_RunTrackChange* openFieldDel = nullptr;
  auto fieldRun = [&]() { return openFieldDel ? openFieldDel->Add_w_r() : in.Do([](auto& c) { return c.Add_w_r(); }); };
  auto fieldChar = [&](wml::TST_FldCharType AType) {
    wml::TCT_FldChar& f = *fieldRun()->Add_w_fldChar();
    f.FFldCharType = AType;
    if (AType == wml::stfctEnd) openFieldDel = nullptr;
    return &f;
  };
  for (int i = 0; i < APara.Count(); ++i) {
    const TQMVCharRun* run = APara.GetItems(i);
    if (run->Type_() == acrtLinked) {
      // A bookmark's start and end markers; a point bookmark is both.
      auto& l = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(*run));
      // A simple field holds its result alone: markers stand after it.
      if (openField) {
        fieldChar(wml::stfctEnd);
        openField = nullptr;
      }
      if (RangeMarkup(in, l)) continue;
      const TQMVBookmark* b = l.LinkedType() == acrltBookmark ? l.GetFirst()->AsBookmark() : nullptr;
      if (!b) continue;
      const auto [it, made] = FBookmarkIds.try_emplace(b, static_cast<int>(FBookmarkIds.size()));
      (void)made;
      if (!l.LinkedPrev()) {
        wml::TCT_Bookmark& s = *in.Do([](auto& c) { return c.Add_w_bookmarkStart(); });
        s.FId = it->second;
        s.FName = b->Name();
      }
      if (!l.LinkedNext()) in.Do([](auto& c) { return c.Add_w_bookmarkEnd(); })->FId = it->second;
      continue;
    }
    const TQMVRevisionData* rev = run->Revision();
    const bool deleted = rev && (rev->GetRevType() == artDelete || rev->GetRevType() == artMoveFrom);
    // What the run holds, decided before any markup around it is written.
    UString t;
    std::unique_ptr<wml::TCT_R> graphic;  // a drawing's content, made before the markup around it
    const TQMVFootnoteItem* note = nullptr;
    switch (run->Type_()) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField:
        // The stored letters: capitals and small capitals are properties of the run.
        t = run->Type_() == acrtSimpleField ? run->Text() : run->RawText();
        // Empty runs carry nothing, but a paragraph of empty runs keeps its
        // last one, so that a header of it stays a header; a field with an
        // empty result is still a field.
        if (t.empty() && run->Type_() != acrtSimpleField &&
            (i + 1 < APara.Count() || (!allEmpty && (!run->CHPX() || run->CHPX()->Count() == 0))))
          continue;
        break;
      case acrtTab:
      case acrtBreak: break;
      case acrtFootnote:
      case acrtFootnoteRef:
        note = dynamic_cast<const TQMVFootnoteItem*>(static_cast<const TQMVCharRunFootnote*>(run)->Footnote());
        if (!note) continue;  // a mark without its note
        break;
      case acrtGraphic: {
        const TQMVGraphicObj* g = static_cast<const TQMVCharRunGraphic*>(run)->Graphic();
        graphic = std::make_unique<wml::TCT_R>(&FScratch);
        if (!g || !Graphic(*graphic, *g, true, APara)) continue;
        break;
      }
      default: continue;  // notes and markup are written by their own parts
    }
    const TQMVHyperlink* link =
        run->Type_() == acrtHyperlink ? static_cast<const TQMVCharRunHyperlink*>(run)->Hyperlink() : nullptr;
    // A simple field's runs stand between the begin, separator and end
    // characters of one field, inside the hyperlink they are part of. Written
    // so rather than as w:fldSimple, which some readers (pandoc) drop.
    const TQMVSimpleField* field =
        run->Type_() == acrtSimpleField ? static_cast<const TQMVCharRunSimpleField*>(run)->SimpField() : nullptr;
    if (openField && (field != openField || link != openLink)) {
      fieldChar(wml::stfctEnd);
      openField = nullptr;
    }
    if (link != openLink) {
      openLink = link;
      in.H = link ? Hyperlink(AOut, *link) : nullptr;
    }
    if (field && field != openField) {
      if (deleted) {
        openFieldDel = rev->GetRevType() == artMoveFrom ? in.Do([](auto& c) { return c.Add_w_moveFrom(); })
                                                        : in.Do([](auto& c) { return c.Add_w_del(); });
        openFieldDel->FId = FRevisionId++;
        openFieldDel->FAuthor = rev->GetAuthor();
        if (rev->GetDate() > 0) openFieldDel->FDate = rev->GetDate();
      }
      if (field->Locked()) fieldChar(wml::stfctBegin)->FFldLock = wml::stooTrue;
      else fieldChar(wml::stfctBegin);
      wml::TCT_R& codeRun = *fieldRun();
      wml::TCT_Text& code = deleted ? *codeRun.Add_w_delInstrText() : *codeRun.Add_w_instrText();
      code.FSpace = u"preserve";
      code.FText = u" " + field->InstrText() + u" ";
      fieldChar(wml::stfctSeparate);
      openField = field;
    }
    wml::TCT_R* r = nullptr;
    if (openFieldDel && field == openField) {
      r = openFieldDel->Add_w_r();  // the result inside its field's deletion
    } else if (rev && (rev->GetRevType() == artInsert || rev->GetRevType() == artMoveTo || deleted)) {
      wml::TCT_RunTrackChange* change = nullptr;
      switch (rev->GetRevType()) {
        case artInsert: change = in.Do([](auto& c) { return c.Add_w_ins(); }); break;
        case artDelete: change = in.Do([](auto& c) { return c.Add_w_del(); }); break;
        case artMoveFrom: change = in.Do([](auto& c) { return c.Add_w_moveFrom(); }); break;
        default: change = in.Do([](auto& c) { return c.Add_w_moveTo(); });
      }
      change->FId = FRevisionId++;
      change->FAuthor = rev->GetAuthor();
      if (rev->GetDate() > 0) change->FDate = rev->GetDate();
      r = change->Add_w_r();
    } else {
      r = in.Do([](auto& c) { return c.Add_w_r(); });
    }
    if (run->CHPX() && run->CHPX()->Count() > 0) DoRPr(*r->Create_RPr(), *run->CHPX());
    switch (run->Type_()) {
      case acrtTab: r->Add_w_tab(); break;
      case acrtBreak: {
        const auto* b = static_cast<const TQMVCharRunBreak*>(run);
        wml::TCT_Br& br = *r->Add_w_br();
        if (b->BreakType() == acrbtPageBreak) br.FType = wml::stbtPage;
        else if (b->BreakType() == acrbtColumn) br.FType = wml::stbtColumn;
        break;
      }
      case acrtFootnote:
      case acrtFootnoteRef: {
        const auto* mark = static_cast<const TQMVCharRunFootnote*>(run);
        if (!mark->IsRef()) {
          if (mark->GetIsEndnote()) r->Add_w_endnoteRef();
          else r->Add_w_footnoteRef();
        } else {
          (mark->GetIsEndnote() ? r->Add_w_endnoteReference() : r->Add_w_footnoteReference())->FId = note->Index() + 1;
        }
        break;
      }
      case acrtGraphic:
        for (auto& c : graphic->FContent) r->FContent.push_back(std::move(c));
        break;
      default: {
        // Line feeds inside a run are breaks; soft and non-breaking hyphens
        // and a symbol font's characters (read from w:sym) their own elements.
        // The font is looked up only for text that may hold a symbol character.
        const bool mayHoldSym = std::any_of(t.begin(), t.end(), [](char16_t c) { return c >= 0xF000 && c <= 0xF0FF; });
        const UString symFont = mayHoldSym && run->CHPX() && run->CHPX()->Assigned(qmciFontName)
                                    ? run->CHPX()->GetFontName()
                                    : UString();
        auto special = [&](char16_t c) {
          return c == u'\n' || c == u'\u00AD' || c == u'\u2011' || (!symFont.empty() && c >= 0xF000 && c <= 0xF0FF);
        };
        size_t from = 0;
        while (from <= t.size()) {
          size_t stop = from;
          while (stop < t.size() && !special(t[stop])) ++stop;
          if (stop > from) {
            wml::TCT_Text& x = deleted ? *r->Add_w_delText() : *r->Add_w_t();
            if (t[from] == u' ' || t[stop - 1] == u' ' || t[from] == u'\t') x.FSpace = u"preserve";
            if (from == 0 && stop == t.size()) {
              x.FText = std::move(t);  // the whole text in one piece, nearly every run
              break;
            }
            x.FText.assign(t, from, stop - from);
          }
          if (stop == t.size()) break;
          const char16_t c = t[stop];
          if (c == u'\n') r->Add_w_br();
          else if (c == u'\u00AD') r->Add_w_softHyphen();
          else if (c == u'\u2011') r->Add_w_noBreakHyphen();
          else {
            wml::TCT_Sym& sym = *r->Add_w_sym();
            sym.FFont = symFont;
            sym.FChar = c;
          }
          from = stop + 1;
        }
      }
    }
  }
  if (openField) fieldChar(wml::stfctEnd);
  in.H = nullptr;
  for (const TPermMark& m : FParaTail) {
    if (m.Start) {
      wml::TCT_PermStart& s = *AOut.Add_w_permStart();
      s.FId = m.Id;
      s.FColFirst = s.FColLast = m.Col;
    } else {
      AOut.Add_w_permEnd()->FId = m.Id;
    }
  }
  FParaTail.clear();
}

wml::TCT_Hyperlink* TQMVWriteDOCX::Hyperlink(wml::TCT_P& AOut, const TQMVHyperlink& ALink) {
  wml::TCT_Hyperlink& h = *AOut.Add_w_hyperlink();
  h.FHistory = wml::stoo1;
  if (ALink.Type_() == ahtBookmark) {
    h.FAnchor = ALink.Address();
    return &h;
  }
  UString id = ALink.Id();
  if (FCurrPart) {
    // A header, footer or notes part points through relationships of its own.
    auto [it, made] = FPartLinks.try_emplace({FCurrPart, &ALink});
    if (made) it->second = FManager->OPC().ItemCreateExternal(FCurrPart, OPCRelType(u"hyperlink"), ALink.Address())->GetId();
    id = it->second;
  }
  h.FR_Id = id;
  return &h;
}

void TQMVWriteDOCX::Table(wml::TCT_Tbl& AOut, const TQMVTable& T, int ALevel) {
  DoTAPX(*AOut.Create_TblPr()->FEG_TblPrBase, T.TAPX(), false);
  // The grid: the widest row's free columns before its cells and its cells, spans counted.
  int cols = 1;
  const TQMVTableRow* widest = nullptr;
  for (int r = 0; r < T.Count(); ++r) {
    int n = T.GetRows(r)->GridBefore();
    for (int c = 0; c < T.GetRows(r)->Count(); ++c) n += std::max(1, T.GetRows(r)->Cells(c)->GridSpan());
    if (n > cols || !widest) {
      cols = std::max(cols, n);
      widest = T.GetRows(r);
    }
  }
  auto& grid = *AOut.Create_TblGrid()->Create_GridColBndList();
  int done = 0;
  if (widest)
    for (const int before = widest->GridBefore(); done < before && done < cols; ++done)
      grid.Add()->FW = Tw(widest->WBefore() > 0 ? widest->WBefore() / before : 72);
  for (int c = 0; done < cols; ++c) {
    const TQMVTableCell* cell = widest && c < widest->Count() ? widest->Cells(c) : nullptr;
    const int span = cell ? std::max(1, cell->GridSpan()) : 1;
    const double w = cell ? cell->CalculatedWidth() / span : 72;
    for (int k = 0; k < span && done < cols; ++k, ++done) grid.Add()->FW = Tw(w > 0 ? w : 72);
  }
  for (int r = 0; r < T.Count(); ++r) {
    const TQMVTableRow* row = T.GetRows(r);
    wml::TCT_Row& tr = *AOut.Add_w_tr();
    DoRowPr(tr, *row);
    std::vector<UString> permIds;
    for (int c = 0; c < row->Count(); ++c) {
      const TQMVTableCell* cell = row->Cells(c);
      wml::TCT_Tc& tc = *tr.Add_w_tc();
      DoTcPr(*tc.Create_TcPr()->FEG_TcPrBase, *cell);
      // An editable row: each cell that may be edited gets a range over its
      // column, started in the first cell and ended in the last.
      if (row->Permission() && c == 0) {
        permIds.clear();
        std::vector<TPermMark> starts;
        for (int k = 0; k < row->Count(); ++k) {
          if (row->Cells(k)->ReadOnly()) continue;
          permIds.push_back(NextCellPermissionId());
          starts.push_back({true, permIds.back(), k});
        }
        if (cell->Paras().Count() > 0 && cell->Paras().IsPara(0)) FParaTail = starts;
        else permIds.clear();  // no paragraph to hold the starts: no ranges either
      }
      if (row->Permission() && c == row->Count() - 1 && cell->Paras().Count() > 0 && cell->Paras().IsPara(0))
        for (const UString& id : permIds) FParaTail.push_back({false, id, 0});
      Paras(tc, cell->Paras(), ALevel + 1);
      FParaTail.clear();
      // A cell ends with a paragraph.
      if (cell->Paras().Count() == 0 || !cell->Paras().IsPara(cell->Paras().Count() - 1)) tc.Add_w_p();
    }
    if (row->Count() == 0) tr.Add_w_tc()->Add_w_p();
  }
}

void TQMVWriteDOCX::HeadersFooters() {
  TOPC_DOCX& opc = FManager->OPC();
  int number = 0;
  auto part = [&](bool header, const char* kind, TQMVLogDocEditor* ed) {
    if (!ed) return;
    ++number;
    TOPCItem* item = header ? opc.CreateHeader(number) : opc.CreateFooter(number);
    FCurrPart = item;
    auto fill = [&](auto& APart, wml::TCT_HdrFtr& AStory) {
      DeclareDrawingNamespaces(APart.FRoot->FRootAttributes);
      Paras(AStory, ed->Paras(), 0);
      if (ed->Paras().Count() == 0 || !ed->Paras().IsPara(ed->Paras().Count() - 1)) AStory.Add_w_p();
      WritePart(opc, item, APart);
    };
    if (header) {
      wml::TDocxHeader p;
      fill(p, *p.FRoot->Create_Hdr());
    } else {
      wml::TDocxFooter p;
      fill(p, *p.FRoot->Create_Ftr());
    }
    FCurrPart = nullptr;
    ed->Set_RId(item->GetId());
    FHF.push_back({header, kind, item->GetId()});
  };
  for (bool header : {true, false}) {
    TQMVHeadersFooters* hf = header ? FDoc->Headers() : FDoc->Footers();
    if (!hf) continue;
    part(header, "default", hf->Default_());
    part(header, "first", hf->First());
    part(header, "even", hf->Even());
  }
}

void TQMVWriteDOCX::Notes(bool AEndnotes) {
  const TQMVLogDocEditor* area = AEndnotes ? FDoc->Endnotes() : FDoc->Footnotes();
  const TQMVFootnotesList* list = AEndnotes ? FDoc->EndnotesList() : FDoc->FootnotesList();
  if (!area || !list || list->Count() == 0 || area->Paras().Count() == 0) return;
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* part = AEndnotes ? opc.CreateEndnotes() : opc.CreateFootnotes();
  FCurrPart = part;
  auto fill = [&](auto& APart, TBndObjectList<wml::TCT_FtnEdn>& ANotes) {
    DeclareDrawingNamespaces(APart.FRoot->FRootAttributes);
    const wml::TST_FootnoteType kSep[] = {wml::stftSeparator, wml::stftContinuationSeparator};
    for (int i = 0; i < 2; ++i) {
      wml::TCT_FtnEdn& n = *ANotes.Add();
      n.FType = kSep[i];
      n.FId = i - 1;
      wml::TCT_P& p = *n.Add_w_p();
      wml::TCT_Spacing& sp = *p.Create_PPr()->FEG_PPrBase->Create_Spacing();
      sp.FAfter = 0;
      sp.FLine = 240;
      sp.FLineRule = wml::stlsrAuto;
      wml::TCT_R& r = *p.Add_w_r();
      if (i == 0) r.Add_w_separator();
      else r.Add_w_continuationSeparator();
    }
    const TQMVLogParas& paras = area->Paras();
    for (int i = 0; i < list->Count(); ++i) {
      const TQMVFootnoteItem* item = list->Items(i);
      wml::TCT_FtnEdn& n = *ANotes.Add();
      n.FId = i + 1;
      const int from = item->StartPara() ? RootItemIndex(paras, item->StartPara()) : -1;
      const int to = item->EndPara() ? RootItemIndex(paras, item->EndPara()) : -1;
      bool endsInPara = false;
      for (int k = std::max(from, 0); from >= 0 && k <= to; ++k) {
        if (paras.IsPara(k)) Para(*n.Add_w_p(), *paras.GetParas(k));
        else Table(*n.Add_w_tbl(), *static_cast<const TQMVTable*>(paras.GetItems(k)), 0);
        endsInPara = paras.IsPara(k);
      }
      if (!endsInPara) n.Add_w_p();  // a note ends with a paragraph
    }
    WritePart(opc, part, APart);
  };
  if (AEndnotes) {
    wml::TDocxEndnotes p;
    fill(p, *p.FRoot->Create_Endnotes()->Create_EndnoteBndList());
  } else {
    wml::TDocxFootnotes p;
    fill(p, *p.FRoot->Create_Footnotes()->Create_FootnoteBndList());
  }
  FCurrPart = nullptr;
}

void TQMVWriteDOCX::SaveToStream(TStream& AStream) {
  // The parts' trees come from an arena: a tree of a run's every property
  // is many small objects, and the heap's making and freeing them one by one
  // was a fifth of a save. Whatever thread frees the last of them frees the blocks.
  TBndLoadArena arena;
  FManager->SetDocumentProperties(FDoc->DocumentProps());
  FManager->SetTrackRevisions(FDoc->Revision().TrackChanges());
  FManager->SetEvenHeaders(!FDoc->DOP()->GetDefaultHdrsFtrs() &&
                           ((FDoc->Headers() && FDoc->Headers()->Even()) || (FDoc->Footers() && FDoc->Footers()->Even())));
  FManager->BeginSaveToStream(AStream);
  DoStyles();
  HeadersFooters();
  Notes(false);
  Notes(true);
  // The main part goes into the package as it is made: its body is built in
  // pieces of a few dozen blocks, each written out (and freed) on a thread of
  // its own while the next is built, its bytes deflated as they come. Most
  // of writing is that part's. The frame around the pieces (root, document,
  // background) is written by hand the way the whole tree writes it.
  auto frame = std::make_unique<wml::TDocxDocument>();
  DeclareDrawingNamespaces(frame->FRoot->FRootAttributes);
  wml::TCT_Document& document = *frame->FRoot->Create_Document();
  // The page colour; a white page writes none.
  if (const TQMVDOP* dop = FDoc->DOP(); dop && (dop->GetColor() & 0xFFFFFFu) != 0xFFFFFFu) {
    wml::TCT_Background& bg = *document.Add_w_background();
    bg.FColor.nVal = 1;
    bg.FColor.Val2 = static_cast<int32_t>(dop->GetColor() & 0xFFFFFFu);
  }
  wml::TCT_Body& body = *document.Create_Bodies()->Add();
  const TQMVLogParas& blocks = FDoc->Paras();
  std::unique_ptr<TStream> direct = FManager->MainDocumentStream();
  if (!direct || blocks.Count() == 0) {
    // Whole: no stream to go to, or an empty body (written as one empty tag).
    Paras(body, blocks, 0);
    DoSectPr(*body.Create_SectPr(), *FDoc->SEP());
    const bool streamed = direct != nullptr;
    if (streamed) {
      try {
        frame->SaveToStream(*direct);
      } catch (...) {
        if (auto* z = dynamic_cast<TZipDeflatingStream*>(direct.get())) z->Abandon(std::current_exception());
        throw;
      }
      direct.reset();  // the part is complete
    } else {
      TMemoryStream s;
      frame->SaveToStream(s);
      FManager->WriteMainDocument(s);
    }
    frame.reset();
    DoNumbering();
    Comments();
    if (streamed) FManager->CloseMainDocument();
    FManager->CommitSaveToStream();
    return;
  }
  // Two threads serialise the pieces: one kept pace with building only for
  // documents whose runs carry little formatting.
  constexpr int kPieceHelpers = 2;
  TBodyPieces pieces(kPieceHelpers);
  std::promise<void> written;
  auto writeMain = [&]() {
    try {
      TBndWriteXML w;
      w.SaveToStream(*direct);
      document.CheckAssigned();
      w.SetAttributes(BndRootAttributes(frame->FRoot->FRootAttributes, {bnsW, bnsR, bnsM, bnsW14}));
      w.BeginTag(u"w:document");
      for (const auto& it : document.FBackground)
        static_cast<const wml::TCT_Background*>(it.obj.get())->WriteElement(w, u"w:background");
      w.BeginTag(u"w:body");  // the body has blocks: never an empty tag here
      for (std::string bytes; pieces.Next(bytes);) direct->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      w.EndTag();
      w.EndTag();
      direct.reset();  // the part is complete
      written.set_value();
    } catch (...) {
      // A part cut short is no part: the package fails with it.
      if (auto* z = dynamic_cast<TZipDeflatingStream*>(direct.get())) z->Abandon(std::current_exception());
      direct.reset();
      written.set_exception(std::current_exception());
    }
  };
  std::thread writer;
  struct TJoin {
    std::thread& t;
    ~TJoin() {
      if (t.joinable()) t.join();
    }
  } join{writer};
  try {
    writer = std::thread(writeMain);
  } catch (const std::system_error&) {
    // No thread to be had (a process at its limits): written here, below.
  }
  try {
    constexpr int kPieceBlocks = 32;
    constexpr size_t kArenaBytes = 4 << 20;  // written pieces give their memory back arena by arena
    for (int from = 0; from < blocks.Count(); from += kPieceBlocks) {
      auto piece = std::make_unique<wml::TCT_Body>(frame.get());
      Paras(*piece, blocks, 0, from, from + kPieceBlocks);
      if (from + kPieceBlocks >= blocks.Count()) DoSectPr(*piece->Create_SectPr(), *FDoc->SEP());
      pieces.Put(std::move(piece));
      arena.Rotate(kArenaBytes);
    }
    pieces.Finish();
  } catch (...) {
    pieces.Abort();
    throw;
  }
  if (!writer.joinable()) writeMain();
  DoNumbering();
  Comments();
  if (writer.joinable()) writer.join();
  written.get_future().get();
  FManager->CloseMainDocument();
  FManager->CommitSaveToStream();
}

}  // namespace qmv
