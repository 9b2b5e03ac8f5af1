/*
 * Moves a DOCX package's parts between the container FOPC and the document's tables. Loading runs
 * once through LoadFromStream: each part's stream passes Budget before it is parsed, pictures and
 * links go straight into the shared tables, and the remaining parts wait in members until they are
 * taken. Headers, footers, notes and comments are fetched later through ReadOnDemand, with
 * FCurrOPCItem choosing whose relationships resolve picture ids. Saving starts with
 * BeginSaveToStream, which creates the main document item and resets the picture marks that
 * WriteImage relies on, and ends with CommitSaveToStream.
 */
#include "formats/docx/QMVDocxManager.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "bindings/drawingml/DmlTheme.h"
#include "bindings/wordml/WmlSettings.h"
#include "bindings/wordml/WmlStyles.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// What the binding holds in an integer attribute the file left out.
constexpr int32_t kBndUnsetInt = 0x7FFFFFF0;

// The extension of a target's file name, without the dot ("" when none).
UString TargetExt(const UString& ATarget) {
  // The dot counts only after the last separator: "media/image1.PNG" gives "PNG", while
  // "media.v1/pic" gives "" because its dot (5) lies before the slash (8). The case is kept, so a
  // caller that needs lower case converts it itself.
  const size_t slash = ATarget.find_last_of(u"/\\");
  const size_t dot = ATarget.find_last_of(u'.');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return ATarget.substr(dot + 1);
}

// Both kinds of slash separate; a target without one is returned whole, and one that ends in a
// slash gives an empty name.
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
    // Both digits must exist and be hexadecimal, so a trailing "%4" is copied as it stands.
    // "a%20b" gives 2 * 16 + 0 = 32, a space. Each escape yields one raw byte, so a UTF-8
    // character written as several escapes comes out whole.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// The two property DOMs exist from the start because DocPropsCore and DocPropsApp dereference them
// even when nothing was loaded. The four table pointers are borrowed and never freed here.
TDocxManager::TDocxManager(TQMVDOP* ADOP, TQMVNumberings* ANumberings, TQMVHyperlinks* AHyperlinks,
                           TQMVPictures* APictures)
    : FDocPropsCore(std::make_unique<TBndSimpleDOM>()),
      FDocPropsApp(std::make_unique<TBndSimpleDOM>()),
      FDOP(ADOP),
      FNumberings(ANumberings),
      FHyperlinks(AHyperlinks),
      FPictures(APictures) {}

// An absent part (null stream) gives a null tree, which callers must test for. With AReport false,
// parse messages are discarded together with no trace in the error list.
template <typename TPart>
std::unique_ptr<TPart> TDocxManager::LoadBound(std::unique_ptr<TStream> AStream, bool AReport,
                                               std::vector<TBNDDocBase::TDropped> ADropped) {
  if (!AStream) return nullptr;
  auto part = std::make_unique<TPart>();
  // Has to be set before the load, since it names the elements the parser is to leave out of the
  // tree.
  part->Dropped = std::move(ADropped);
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

// A null stream passes through uncounted, so calls can be chained on optional parts. The total
// grows over the whole load and on-demand reads, and a total exactly equal to the limit is still
// accepted. The position is set back to 0 so that the parser starts at the first byte.
std::unique_ptr<TStream> TDocxManager::Budget(std::unique_ptr<TStream> AStream) {
  if (!AStream) return AStream;
  FLoadedBytes += AStream->Size();
  if (FLoadedBytes > FMaxLoadBytes) throw EQMVError(ekLimit, u"DOCX package is too large");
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
  // The budget starts afresh with each load; later on-demand reads add to this same total.
  FLoadedBytes = 0;
  FOPC.OpenRead(AStream, FUseAltZip);
  FDocumentPart = Budget(FOPC.ReadDocument());
  if (!FDocumentPart) throw EQMVError(u"Can not find document in OPC");

  if (FOPC.ReadDocImages()) {
    // The items are copied out first, so that the loop does not depend on the container's result
    // list while AddPicture calls back into the container.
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
  ReadSettings(Budget(FOPC.ReadSettings()));
  FDocxTheme = LoadBound<dml::TDmlThemeDocument>(Budget(FOPC.ReadTheme()), false);
  // The latent styles (Word's gallery flags, three quarters of a styles
  // part) have no place in the model.
  FStyles = LoadBound<wml::TDocxStyles>(Budget(FOPC.ReadStyles()), true, {{bnsW, "latentStyles"}});
  FNumbering = LoadBound<wml::TDocxNumbering>(Budget(FOPC.ReadNumbering()), true);
  // Picture bullets are looked up only when a numbering part was parsed, as nothing else refers to
  // them.
  if (FNumbering) ReadNumberingImages();
  if (auto s = Budget(FOPC.ReadDocPropsCore())) FDocPropsCore->LoadFromStream(*s);
  if (auto s = Budget(FOPC.ReadDocPropsApp())) FDocPropsApp->LoadFromStream(*s);
  TStringList links;
  if (FOPC.ReadHyperlinks(links)) FHyperlinks->Add(links);
  // Runs last so that one pass covers whatever the reads above found missing. FMissingReported
  // stays where it stopped, so a later call from ReadOnDemand adds only new entries.
  ReportMissingParts();
}

void TDocxManager::ReportMissingParts() {
  // As other office programs do, a missing optional part (settings, a
  // picture, the properties) leaves its data at the defaults and the load
  // goes on; only a missing main document refuses the file.
  for (; FMissingReported < FOPC.MissingParts().size(); ++FMissingReported)
    ErrorError(u"Warning: the part \"" + FOPC.MissingParts()[FMissingReported] + u"\" is missing from the package");
}

void TDocxManager::ReadSettings(std::unique_ptr<TStream> AStream) {
  FDocxSettings = LoadBound<wml::TDocxSettings>(std::move(AStream), false);
  // The fallback is set before any early return, so a file without settings, or with an unusable
  // mode, reads as 11.
  FCompatibilityMode = 11;
  const wml::TCT_Settings* st = FDocxSettings ? FDocxSettings->Settings() : nullptr;
  if (!st) return;
  if (const wml::TCT_Compat* c = st->FCompat.get(); c && c->FCompatSettingBndList)
    for (int i = 0; i < c->FCompatSettingBndList->Count(); ++i) {
      const wml::TCT_CompatSetting& s = *c->FCompatSettingBndList->Items(i);
      if (s.FName != u"compatibilityMode") continue;
      const std::string v = ToUtf8(s.FVal);
      int mode = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), mode);
      // The whole text must be a number from 1 to 999: "15" sets 15, while "15a", "0" and "1000"
      // are ignored. The loop goes on, so the last valid entry wins.
      if (r.ec == std::errc() && r.ptr == v.data() + v.size() && mode > 0 && mode < 1000) FCompatibilityMode = mode;
    }
  // On/off elements: present and not switched off ("0", "false", "off").
  FTrackRevisions = st->FTrackRevisions && st->FTrackRevisions->IsOn();
  // The file holds twentieths of a point: 720 becomes 36.0. An element without a value keeps the
  // document's tab width.
  if (st->FDefaultTabStop && st->FDefaultTabStop->FVal != kBndUnsetInt)
    FDOP->SetTabWidth(st->FDefaultTabStop->FVal / 20.0);
  if (const wml::TCT_DocProtect* prot = st->FDocumentProtection.get()) {
    TQMVDOPProtection& p = FDOP->GetProtection();
    if (prot->FEdit != wml::stdprNone) {
      // Read-only is the fallback for an edit value not matched below, so a restriction is kept
      // rather than lost.
      TQMVDOPProtectionEditing e = adpeReadOnly;
      if (prot->FEdit == wml::stdprComments) e = adpeComments;
      else if (prot->FEdit == wml::stdprForms) e = adpeForms;
      // The schema's value is "trackedChanges"; "trackChanges" is read as well.
      else if (prot->FEdit == wml::stdprTrackedChanges) e = adpeTrackChanges;
      p.SetEditing(e);
    }
    p.SetEnforcement(prot->FEnforcement == wml::stooTrue || prot->FEnforcement == wml::stoo1);
    p.SetCryptProviderType(prot->FCryptProviderType);
    p.SetCryptAlgorithmClass(prot->FCryptAlgorithmClass);
    p.SetCryptAlgorithmType(prot->FCryptAlgorithmType);
    p.SetCryptAlgorithmSid(prot->FCryptAlgorithmSid);
    // An attribute left out becomes 0, which WriteSettings in turn leaves out again.
    p.SetCryptSpinCount(prot->FCryptSpinCount == kBndUnsetInt ? 0 : prot->FCryptSpinCount);
    p.SetHash(prot->FHash);
    p.SetSalt(prot->FSalt);
  }
  // Only ever switches the flag off; a file without the element leaves the document's value alone.
  if (FDOP->GetDefaultHdrsFtrs() && st->FEvenAndOddHeaders && st->FEvenAndOddHeaders->IsOn())
    FDOP->SetDefaultHdrsFtrs(false);
}

void TDocxManager::ReadNumberingImages() {
  if (!FOPC.ReadNumberingImages()) return;
  TOPCItemList items;
  for (int i = 0; i < FOPC.ResultList().Count(); ++i) items.Add(FOPC.ResultList().GetItems(i));
  for (int i = 0; i < items.Count(); ++i) {
    TOPCItem* item = items.GetItems(i);
    if (item->FTargetMode == otmExternal) continue;  // bullets come from the package only
    if (!FOPC.HasPart(item)) continue;
    std::unique_ptr<TStream> s = Budget(FOPC.ItemReadStream(item));
    if (!s) continue;
    // The extension is lowered here because TargetExt keeps the file's case. The relationship id
    // is stored on the bullet so that it can be matched with the numbering part's references.
    if (TQMVPicture* p = FNumberings->GetPictBullets().AddPicture(*s, LowerCase(TargetExt(item->GetTarget()))))
      p->SetRId(item->GetId());
  }
}

bool TDocxManager::ExternalImageAllowed(const UString& ATarget, std::string& APath) const {
  if (FExternalImageFolder.empty()) return false;
  std::string t = ToUtf8(ATarget);
  if (t.rfind("file:///", 0) == 0) t = t.substr(7);  // keeps the leading "/"
  else if (t.rfind("file://", 0) == 0) return false;  // a host name: never
  // Must come before the path is resolved, or an escaped ".." would be taken for an ordinary name.
  t = DecodePercent(t);
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(ToUtf8(FExternalImageFolder), ec);
  if (ec) return false;
  std::filesystem::path file = t;
  // Relative targets count from the permitted folder, not from the process's working directory.
  if (file.is_relative()) file = root / file;
  // Resolves links and ".." and fails when the file does not exist, which also refuses it.
  file = std::filesystem::canonical(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return false;
  // Inside the folder after every link is resolved.
  const auto rel = file.lexically_relative(root);
  // A path outside the root starts with "..", and an empty one means that no relative path exists.
  if (rel.empty() || rel.native().rfind("..", 0) == 0) return false;
  APath = file.string();
  return true;
}

// Adds one picture from the package or, if permitted, from disk. A refused external target leaves
// no table entry and no message.
void TDocxManager::AddPicture(TOPCItem* AItem) {
  const UString target = AItem->GetTarget();
  TQMVPicture* p = nullptr;
  if (AItem->FTargetMode == otmExternal) {
    std::string path;
    if (!ExternalImageAllowed(target, path)) return;
    const std::string bytes = ReadFileBytes(path);
    // This file does not come through Budget, so its bytes are added to the same total by hand.
    FLoadedBytes += static_cast<int64_t>(bytes.size());
    if (FLoadedBytes > FMaxLoadBytes) throw EQMVError(ekLimit, u"DOCX package is too large");
    TMemoryStream s(bytes);
    p = FPictures->AddPicture(s, TargetExt(target));
  } else {
    if (!FOPC.HasPart(AItem)) return;  // reported with the other missing parts
    std::unique_ptr<TStream> s = Budget(FOPC.ItemReadStream(AItem));
    if (s) p = FPictures->AddPicture(*s, TargetExt(target));
  }
  if (!p) return;
  p->SetIdName(TargetName(target));
  p->SetRId(AItem->GetId());
  // The full target is the key that FindByTarget uses for header and footer pictures, so it must
  // stay exactly as the relationship gives it.
  p->SetTarget(target);
}

// The argument is read from the container before this body runs, so a part just found missing is
// already in the list when it is reported.
std::unique_ptr<TStream> TDocxManager::ReadOnDemand(std::unique_ptr<TStream> AStream) {
  ReportMissingParts();
  return Budget(std::move(AStream));
}

std::unique_ptr<TStream> TDocxManager::ReadHeader(const UString& ARId) { return ReadOnDemand(FOPC.ReadHeader(ARId)); }
std::unique_ptr<TStream> TDocxManager::ReadFooter(const UString& ARId) { return ReadOnDemand(FOPC.ReadFooter(ARId)); }
std::unique_ptr<TStream> TDocxManager::ReadFootnotes() { return ReadOnDemand(FOPC.ReadFootnotes()); }
std::unique_ptr<TStream> TDocxManager::ReadEndnotes() { return ReadOnDemand(FOPC.ReadEndnotes()); }
std::unique_ptr<TStream> TDocxManager::ReadComments() { return ReadOnDemand(FOPC.ReadComments()); }

// FCurrOPCItem becomes null when the main document has no such relationship, and lookups then fall
// back to the main document.
void TDocxManager::SaveNotesOPCItem(bool AEndnotes) {
  FCurrOPCItem = FOPC.Document() ? FOPC.Document()->FindByType(OPCRelType(AEndnotes ? u"endnotes" : u"footnotes")) : nullptr;
}

// Ids are unique only within one part, so the same id can give another picture in a header than in
// the body. The current item must therefore match the part being converted.
UString TDocxManager::FindPictTargetByRId(const UString& ARId) const {
  const TOPCItem* src = FCurrOPCItem ? FCurrOPCItem : FOPC.Document();
  return src ? src->FindTarget(ARId) : UString();
}

// The property DOMs are emptied but kept, since their accessors dereference them; the other parts
// are freed and read as null afterwards.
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

// Writes the part in one go and closes it, so CloseMainDocument belongs only to the route through
// MainDocumentStream.
void TDocxManager::WriteMainDocument(TStream& AData) {
  FOPC.ItemWrite(FOPCDoc, AData);
  FOPC.ItemClose(FOPCDoc);
}

std::unique_ptr<TStream> TDocxManager::MainDocumentStream() { return FOPC.ItemEntryStream(FOPCDoc); }

void TDocxManager::CloseMainDocument() { FOPC.ItemClose(FOPCDoc); }

// A non-empty TempName marks data already stored. The first use passes the bytes; later ones pass
// null with the same index, so that only a relationship id for the current part is obtained. The
// data is rewound before and after, as writing moves its position.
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

// Clears the marks left by an earlier save, without which WriteImage would take the data as
// already stored. Indexes start at 1 and follow the table order.
void TDocxManager::WriteImages() {
  for (int i = 0; i < FPictures->Count(); ++i) {
    FPictures->Items(i)->SetTempName(UString());
    FPictures->Items(i)->SetTempIndex(i + 1);
  }
}

void TDocxManager::WriteHyperlinks() {
  for (int i = 0; i < FHyperlinks->Count(); ++i) {
    TQMVHyperlink* h = FHyperlinks->Items(i);
    // Only URL links get an external relationship here; the other types keep the id they have.
    if (h->Type_() != ahtURL) continue;
    TOPCItem* item = FOPC.ItemCreateExternal(FOPCDoc, OPCRelType(u"hyperlink"), h->Address());
    h->SetId(item->GetId());
  }
}

void TDocxManager::WriteSettings() {
  // The tree is written in schema order whatever is set.
  wml::TDocxSettings part;
  wml::TCT_Settings& st = *part.FRoot->Create_Settings();
  st.Create_Zoom()->FPercent = u"100";
  if (FTrackRevisions) st.Create_TrackRevisions();
  const TQMVDOPProtection& p = FDOP->GetProtection();
  if (p.GetEditing() != adpeNone) {
    wml::TCT_DocProtect* n = st.Create_DocumentProtection();
    // Indexed by the document's editing value, so the entries must stay in the order of that
    // enumeration.
    static const wml::TST_DocProtect kEdit[] = {wml::stdprNone, wml::stdprReadOnly, wml::stdprComments,
                                                wml::stdprForms, wml::stdprTrackedChanges};
    n->FEdit = kEdit[p.GetEditing()];
    // One attribute per element: enforcement on wins over the forms default.
    if (p.GetEnforcement()) n->FEnforcement = wml::stoo1;
    else if (p.GetEditing() == adpeForms) n->FEnforcement = wml::stoo0;
    n->FCryptProviderType = p.GetCryptProviderType();
    n->FCryptAlgorithmClass = p.GetCryptAlgorithmClass();
    n->FCryptAlgorithmType = p.GetCryptAlgorithmType();
    n->FCryptAlgorithmSid = p.GetCryptAlgorithmSid();
    // Left out when 0, the value ReadSettings gives for a missing count.
    if (p.GetCryptSpinCount() > 0) n->FCryptSpinCount = p.GetCryptSpinCount();
    n->FHash = p.GetHash();
    n->FSalt = p.GetSalt();
  }
  // The inverse of ReadSettings: 36.0 points become 720. Rounding keeps a product such as 719.9999
  // from being cut to 719.
  st.Create_DefaultTabStop()->FVal = static_cast<int32_t>(std::nearbyint(FDOP->GetTabWidth() * 20));
  st.Create_HyphenationZone()->FVal = 425;
  if (FEvenHeaders) st.Create_EvenAndOddHeaders();
  st.Create_CharacterSpacingControl()->FVal = wml::stcspDoNotCompress;
  st.Create_Compat();
  wml::TST_Lang lang;
  lang.nVal = 1;
  lang.Val2 = u"sv-SE";
  st.Create_ThemeFontLang()->FVal = lang;
  wml::TCT_ColorSchemeMapping& map = *st.Create_ClrSchemeMapping();
  map.FBg1 = wml::stcsiLight1;
  map.FT1 = wml::stcsiDark1;
  map.FBg2 = wml::stcsiLight2;
  map.FT2 = wml::stcsiDark2;
  map.FAccent1 = wml::stcsiAccent1;
  map.FAccent2 = wml::stcsiAccent2;
  map.FAccent3 = wml::stcsiAccent3;
  map.FAccent4 = wml::stcsiAccent4;
  map.FAccent5 = wml::stcsiAccent5;
  map.FAccent6 = wml::stcsiAccent6;
  map.FHyperlink = wml::stcsiHyperlink;
  map.FFollowedHyperlink = wml::stcsiFollowedHyperlink;
  st.Create_DecimalSymbol()->FVal = UString(1, FFormatSettings.DecimalSeparator);
  st.Create_ListSeparator()->FVal = UString(1, FFormatSettings.ListSeparator);
  TMemoryStream s;
  part.SaveToStream(s);
  FOPC.AddSettings(s);
}

void TDocxManager::WriteTheme() {
  // The fixed theme, read into its bound tree and written by the binding.
  dml::TDmlThemeDocument theme;
  TMemoryStream in{std::string(kDocxTemplateTheme)};
  theme.LoadFromStream(in);
  TMemoryStream s;
  theme.SaveToStream(s);
  FOPC.AddTheme(s);
}

}  // namespace qmv
