#include "formats/docx/QMVDocxManager.h"

#include <cmath>
#include <filesystem>

#include "bindings/drawingml/DmlTheme.h"
#include "bindings/wordml/WmlStyles.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "formats/docx/QMVDocxXml.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// The extension of a target's file name, without the dot ("" when none).
UString TargetExt(const UString& ATarget) {
  const size_t slash = ATarget.find_last_of(u"/\\");
  const size_t dot = ATarget.find_last_of(u'.');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return ATarget.substr(dot + 1);
}

UString TargetName(const UString& ATarget) {
  const size_t slash = ATarget.find_last_of(u"/\\");
  return slash == UString::npos ? ATarget : ATarget.substr(slash + 1);
}

// "%XX" escapes of a file URL's path decoded (invalid escapes stay as they are).
std::string DecodePercent(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

TDocxManager::TDocxManager(TQMVDOP* ADOP, TQMVNumberings* ANumberings, TQMVHyperlinks* AHyperlinks,
                           TQMVPictures* APictures)
    : FDocPropsCore(std::make_unique<TBndSimpleDOM>()),
      FDocPropsApp(std::make_unique<TBndSimpleDOM>()),
      FDOP(ADOP),
      FNumberings(ANumberings),
      FHyperlinks(AHyperlinks),
      FPictures(APictures) {}

template <typename TPart>
std::unique_ptr<TPart> TDocxManager::LoadBound(std::unique_ptr<TStream> AStream, bool AReport) {
  if (!AStream) return nullptr;
  auto part = std::make_unique<TPart>();
  part->LoadFromStream(*AStream);
  for (int i = 0; AReport && i < part->Errors().Count(); ++i) ErrorError(part->Errors().Items(i));
  return part;
}

std::unique_ptr<wml::TDocxStyles> TDocxManager::TakeStyles() { return std::move(FStyles); }
std::unique_ptr<wml::TDocxNumbering> TDocxManager::TakeNumbering() { return std::move(FNumbering); }

TDocxManager::~TDocxManager() {
  // An unfinished save leaves its archive unwritten; closing must not throw here.
  try {
    if (FOPC.State() == opcsRead) FOPC.Close();
  } catch (...) {
  }
}

std::unique_ptr<TStream> TDocxManager::Budget(std::unique_ptr<TStream> AStream) {
  if (!AStream) return AStream;
  FLoadedBytes += AStream->Size();
  if (FLoadedBytes > FMaxLoadBytes) throw EQMVError(u"DOCX package is too large");
  AStream->SetPosition(0);
  return AStream;
}

void TDocxManager::ErrorError(const UString& AText) {
  if (FErrorList) FErrorList->Add(AText);
}

void TDocxManager::LoadFromFile(const UString& AFileName) {
  TFileStream f(ToUtf8(AFileName), TFileMode::fmOpenRead);
  // The container reads parts lazily from the stream, so the whole load runs inside.
  LoadFromStream(f);
}

void TDocxManager::LoadFromStream(TStream& AStream) {
  FLoadedBytes = 0;
  FOPC.OpenRead(AStream, FUseAltZip);
  FDocumentPart = Budget(FOPC.ReadDocument());
  if (!FDocumentPart) throw EQMVError(u"Can not find document in OPC");

  if (FOPC.ReadDocImages()) {
    TOPCItemList items;
    for (int i = 0; i < FOPC.ResultList().Count(); ++i) items.Add(FOPC.ResultList().GetItems(i));
    for (int i = 0; i < items.Count(); ++i) AddPicture(items.GetItems(i));
  }
  if (FOPC.ReadHeaderFooterImages()) {
    TOPCItemList items;
    for (int i = 0; i < FOPC.ResultList().Count(); ++i) items.Add(FOPC.ResultList().GetItems(i));
    for (int i = 0; i < items.Count(); ++i)
      if (!FPictures->FindByTarget(items.GetItems(i)->GetTarget())) AddPicture(items.GetItems(i));
  }
  if (auto s = Budget(FOPC.ReadSettings())) ReadSettings(*s);
  FDocxTheme = LoadBound<dml::TDmlThemeDocument>(Budget(FOPC.ReadTheme()), false);
  FStyles = LoadBound<wml::TDocxStyles>(Budget(FOPC.ReadStyles()), true);
  FNumbering = LoadBound<wml::TDocxNumbering>(Budget(FOPC.ReadNumbering()), true);
  if (FNumbering) ReadNumberingImages();
  if (auto s = Budget(FOPC.ReadDocPropsCore())) FDocPropsCore->LoadFromStream(*s);
  if (auto s = Budget(FOPC.ReadDocPropsApp())) FDocPropsApp->LoadFromStream(*s);
  TStringList links;
  if (FOPC.ReadHyperlinks(links)) FHyperlinks->Add(links);
}

void TDocxManager::ReadSettings(TStream& AStream) {
  FDocxSettings = std::make_unique<TBndSimpleDOM>();
  FDocxSettings->LoadFromStream(AStream);
  const TBndDOMNode* root = DocxRootElement(*FDocxSettings, u"settings");
  if (!root) return;
  // On/off elements: present and not switched off ("0", "false", "off").
  FTrackRevisions = DocxIsOn(DocxChild(root, u"trackRevisions"));
  if (const TBndDOMNode* tab = DocxChild(root, u"defaultTabStop"))
    FDOP->SetTabWidth(DocxAttrInt(tab, u"val", 0) / 20.0);
  if (const TBndDOMNode* prot = DocxChild(root, u"documentProtection")) {
    TQMVDOPProtection& p = FDOP->GetProtection();
    const UString edit = DocxAttr(prot, u"edit");
    if (edit != u"none") {
      TQMVDOPProtectionEditing e = adpeReadOnly;
      if (edit == u"comments") e = adpeComments;
      else if (edit == u"forms") e = adpeForms;
      // The schema's value is "trackedChanges"; "trackChanges" is read as well.
      else if (edit == u"trackedChanges" || edit == u"trackChanges") e = adpeTrackChanges;
      p.SetEditing(e);
    }
    const UString enf = LowerCase(DocxAttr(prot, u"enforcement"));
    p.SetEnforcement(enf == u"true" || enf == u"1");
    p.SetCryptProviderType(DocxAttr(prot, u"cryptProviderType"));
    p.SetCryptAlgorithmClass(DocxAttr(prot, u"cryptAlgorithmClass"));
    p.SetCryptAlgorithmType(DocxAttr(prot, u"cryptAlgorithmType"));
    p.SetCryptAlgorithmSid(DocxAttr(prot, u"cryptAlgorithmSid"));
    p.SetCryptSpinCount(DocxAttrInt(prot, u"cryptSpinCount", 0));
    p.SetHash(DocxAttr(prot, u"hash"));
    p.SetSalt(DocxAttr(prot, u"salt"));
  }
  if (FDOP->GetDefaultHdrsFtrs() && DocxIsOn(DocxChild(root, u"evenAndOddHeaders"))) FDOP->SetDefaultHdrsFtrs(false);
}

void TDocxManager::ReadNumberingImages() {
  if (!FOPC.ReadNumberingImages()) return;
  TOPCItemList items;
  for (int i = 0; i < FOPC.ResultList().Count(); ++i) items.Add(FOPC.ResultList().GetItems(i));
  for (int i = 0; i < items.Count(); ++i) {
    TOPCItem* item = items.GetItems(i);
    if (item->FTargetMode == otmExternal) continue;  // bullets come from the package only
    std::unique_ptr<TStream> s = Budget(FOPC.ItemReadStream(item));
    if (!s) continue;
    if (TQMVPicture* p = FNumberings->GetPictBullets().AddPicture(*s, LowerCase(TargetExt(item->GetTarget()))))
      p->SetRId(item->GetId());
  }
}

bool TDocxManager::ExternalImageAllowed(const UString& ATarget, std::string& APath) const {
  if (FExternalImageFolder.empty()) return false;
  std::string t = ToUtf8(ATarget);
  if (t.rfind("file:///", 0) == 0) t = t.substr(7);  // keeps the leading "/"
  else if (t.rfind("file://", 0) == 0) return false;  // a host name: never
  t = DecodePercent(t);
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(ToUtf8(FExternalImageFolder), ec);
  if (ec) return false;
  std::filesystem::path file = t;
  if (file.is_relative()) file = root / file;
  file = std::filesystem::canonical(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return false;
  // Inside the folder after every link is resolved.
  const auto rel = file.lexically_relative(root);
  if (rel.empty() || rel.native().rfind("..", 0) == 0) return false;
  APath = file.string();
  return true;
}

void TDocxManager::AddPicture(TOPCItem* AItem) {
  const UString target = AItem->GetTarget();
  TQMVPicture* p = nullptr;
  if (AItem->FTargetMode == otmExternal) {
    std::string path;
    if (!ExternalImageAllowed(target, path)) return;
    const std::string bytes = ReadFileBytes(path);
    FLoadedBytes += static_cast<int64_t>(bytes.size());
    if (FLoadedBytes > FMaxLoadBytes) throw EQMVError(u"DOCX package is too large");
    TMemoryStream s(bytes);
    p = FPictures->AddPicture(s, TargetExt(target));
  } else {
    std::unique_ptr<TStream> s = Budget(FOPC.ItemReadStream(AItem));
    if (s) p = FPictures->AddPicture(*s, TargetExt(target));
  }
  if (!p) return;
  p->SetIdName(TargetName(target));
  p->SetRId(AItem->GetId());
  p->SetTarget(target);
}

std::unique_ptr<TStream> TDocxManager::ReadHeader(const UString& ARId) { return Budget(FOPC.ReadHeader(ARId)); }
std::unique_ptr<TStream> TDocxManager::ReadFooter(const UString& ARId) { return Budget(FOPC.ReadFooter(ARId)); }
std::unique_ptr<TStream> TDocxManager::ReadFootnotes() { return Budget(FOPC.ReadFootnotes()); }
std::unique_ptr<TStream> TDocxManager::ReadEndnotes() { return Budget(FOPC.ReadEndnotes()); }
std::unique_ptr<TStream> TDocxManager::ReadComments() { return Budget(FOPC.ReadComments()); }

void TDocxManager::SaveNotesOPCItem(bool AEndnotes) {
  FCurrOPCItem = FOPC.Document() ? FOPC.Document()->FindByType(OPCRelType(AEndnotes ? u"endnotes" : u"footnotes")) : nullptr;
}

UString TDocxManager::FindPictTargetByRId(const UString& ARId) const {
  const TOPCItem* src = FCurrOPCItem ? FCurrOPCItem : FOPC.Document();
  return src ? src->FindTarget(ARId) : UString();
}

void TDocxManager::Clear() {
  FDocPropsCore->Clear();
  FDocPropsApp->Clear();
  FDocxSettings.reset();
  FDocxTheme.reset();
  FDocumentPart.reset();
  FStyles.reset();
  FNumbering.reset();
  FOPC.Clear();
}

// ---- saving ----

void TDocxManager::BeginSaveToStream(TStream& AStream) {
  if (FOPC.Document()) throw EQMVError(u"OPC workbook is open");
  FOPC.OpenWrite(AStream, FUseAltZip);
  FOPCDoc = FOPC.CreateDocument();
  WriteDocPropsCore();
  WriteDocPropsApp();
  WriteSettings();
  WriteImages();
  WriteTheme();
  WriteHyperlinks();
}

void TDocxManager::CommitSaveToStream() { FOPC.Close(); }

void TDocxManager::WriteMainDocument(TStream& AData) {
  FOPC.ItemWrite(FOPCDoc, AData);
  FOPC.ItemClose(FOPCDoc);
}

UString TDocxManager::WriteImage(TQMVPicture& APicture) {
  TOPCItem* item = nullptr;
  if (!APicture.TempName().empty()) {
    item = FOPC.AddImage(APicture.TempIndex(), APicture.Ext(), nullptr);
  } else {
    APicture.OrigData().SetPosition(0);
    item = FOPC.AddImage(APicture.TempIndex(), APicture.Ext(), &APicture.OrigData());
    APicture.SetTempName(u"Done");
    APicture.OrigData().SetPosition(0);
  }
  return item->GetId();
}

void TDocxManager::WriteImages() {
  for (int i = 0; i < FPictures->Count(); ++i) {
    FPictures->Items(i)->SetTempName(UString());
    FPictures->Items(i)->SetTempIndex(i + 1);
  }
}

void TDocxManager::WriteHyperlinks() {
  for (int i = 0; i < FHyperlinks->Count(); ++i) {
    TQMVHyperlink* h = FHyperlinks->Items(i);
    if (h->Type_() != ahtURL) continue;
    TOPCItem* item = FOPC.ItemCreateExternal(FOPCDoc, OPCRelType(u"hyperlink"), h->Address());
    h->SetId(item->GetId());
  }
}

void TDocxManager::WriteSettings() {
  TBndSimpleDOM dom;
  dom.LoadFromString(U8(kDocxTemplateSettings));
  TBndDOMNode* root = dom.Root()->Items(0);
  const TQMVDOPProtection& p = FDOP->GetProtection();
  if (p.GetEditing() != adpeNone) {
    TBndDOMNode* n = root->AddChild(u"w:documentProtection");
    static const char16_t* const kEdit[] = {u"", u"readOnly", u"comments", u"forms", u"trackedChanges"};
    n->AddAttribute(u"w:edit", kEdit[p.GetEditing()]);
    // One attribute per element: enforcement on wins over the forms default.
    if (p.GetEnforcement()) n->AddAttribute(u"w:enforcement", u"1");
    else if (p.GetEditing() == adpeForms) n->AddAttribute(u"w:enforcement", u"0");
    if (!p.GetCryptProviderType().empty()) n->AddAttribute(u"w:cryptProviderType", p.GetCryptProviderType());
    if (!p.GetCryptAlgorithmClass().empty()) n->AddAttribute(u"w:cryptAlgorithmClass", p.GetCryptAlgorithmClass());
    if (!p.GetCryptAlgorithmType().empty()) n->AddAttribute(u"w:cryptAlgorithmType", p.GetCryptAlgorithmType());
    if (!p.GetCryptAlgorithmSid().empty()) n->AddAttribute(u"w:cryptAlgorithmSid", p.GetCryptAlgorithmSid());
    if (p.GetCryptSpinCount() > 0) n->AddAttribute(u"w:cryptSpinCount", p.GetCryptSpinCount());
    if (!p.GetHash().empty()) n->AddAttribute(u"w:hash", p.GetHash());
    if (!p.GetSalt().empty()) n->AddAttribute(u"w:salt", p.GetSalt());
  }
  if (TBndDOMNode* n = root->Find(u"w:decimalSymbol", false))
    n->Attributes().Update(u"w:val", UString(1, FFormatSettings.DecimalSeparator));
  if (TBndDOMNode* n = root->Find(u"w:listSeparator", false))
    n->Attributes().Update(u"w:val", UString(1, FFormatSettings.ListSeparator));
  if (TBndDOMNode* n = root->Find(u"w:defaultTabStop", false))
    n->Attributes().Update(u"w:val", static_cast<int32_t>(std::nearbyint(FDOP->GetTabWidth() * 20)));
  if (FEvenHeaders) root->AddChild(u"w:evenAndOddHeaders");
  if (FTrackRevisions) root->AddChild(u"w:trackRevisions");
  TMemoryStream s;
  dom.SaveToStream(s);
  FOPC.AddSettings(s);
}

void TDocxManager::WriteTheme() {
  TBndSimpleDOM dom;
  dom.LoadFromString(U8(kDocxTemplateTheme));
  TMemoryStream s;
  dom.SaveToStream(s);
  FOPC.AddTheme(s);
}

}  // namespace qmv
