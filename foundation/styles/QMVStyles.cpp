#include "foundation/styles/QMVStyles.h"

#include <algorithm>
#include <array>

#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// ---- TQMVStyle ---------------------------------------------------------------

TQMVStyle* TQMVStyle::CreateSame() const { throw EQMVError(u"__TODO__"); }

void TQMVStyle::Assign(const TQMVStyle& AStyle, TQMVStyles* AStyles) {
  if (&AStyle == this) return;
  if (AStyle.FBasedOn) FBasedOn = FStyles->Find(AStyle.FBasedOn->FId);
  FDefault = AStyle.FDefault;
  FPriority = AStyle.FPriority;
  FHidden = AStyle.FHidden;
  if (AStyle.Type_() == Type_()) DoAssign(AStyle, AStyles);
}

void TQMVStyle::CopyList(TQMVPropList& ATarget, const TQMVPropList* AList, TQMVStyles* AStyles) const {
  // Within one table every reference stays valid; between tables a numbering
  // level of the source document would dangle, so it is re-bound (MapObj).
  if (!AStyles || AStyles == FStyles)
    ATarget.Assign(AList, FStyles);
  else
    ATarget.Assign(AList, FStyles, AStyles);
}

bool WalkBasedOn(const TQMVStyle* AStyle, const std::function<bool(const TQMVStyle&)>& AVisit) {
  // Every styled property read walks a chain, and chains are short: the
  // first styles are kept in place, only a hostile chain spills to the heap.
  std::array<const TQMVStyle*, 16> first;
  size_t count = 0;
  std::vector<const TQMVStyle*> more;
  for (const TQMVStyle* s = AStyle; s; s = s->GetBasedOn()) {
    if (std::find(first.begin(), first.begin() + count, s) != first.begin() + count ||
        (!more.empty() && std::find(more.begin(), more.end(), s) != more.end()))
      return false;
    if (count < first.size())
      first[count++] = s;
    else
      more.push_back(s);
    if (AVisit(*s)) return true;
  }
  return false;
}

TQMVParaStyle::TQMVParaStyle(TQMVStyles* AStyles)
    : TQMVStyle(AStyles),
      FPAPX(std::make_unique<TQMVPAPX>(&AStyles->GetMasterPAP())),
      FCHPX(std::make_unique<TQMVCHPX>(&AStyles->GetMasterCHP())) {}

void TQMVParaStyle::DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) {
  const auto& src = static_cast<const TQMVParaStyle&>(AStyle);
  TQMVStyles* from = AStyles ? AStyles : GetStyles();
  if (src.FNext) FNext = GetStyles()->AddIfNotHas(*src.FNext, from);
  if (src.FLink) FLink = GetStyles()->AddIfNotHas(*src.FLink, from);
  CopyList(*FPAPX, src.FPAPX.get(), AStyles);
  CopyList(*FCHPX, src.FCHPX.get(), AStyles);
}

TQMVCharStyle::TQMVCharStyle(TQMVStyles* AStyles)
    : TQMVStyle(AStyles), FCHPX(std::make_unique<TQMVCHPX>(&AStyles->GetMasterCHP())) {}

void TQMVCharStyle::DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) {
  CopyList(*FCHPX, static_cast<const TQMVCharStyle&>(AStyle).FCHPX.get(), AStyles);
}

TQMVTableStyle::TQMVTableStyle(TQMVStyles* AStyles)
    : TQMVStyle(AStyles),
      FCHPX(std::make_unique<TQMVCHPX>(&AStyles->GetMasterCHP())),
      FPAPX(std::make_unique<TQMVPAPX>(&AStyles->GetMasterPAP())),
      FTAPX(std::make_unique<TQMVTAPX>(&AStyles->GetMasterTAP())) {}

TQMVTableStyle::~TQMVTableStyle() = default;

TQMVTableStyleProps* TQMVTableStyle::AddProps() {
  if (!FProps) FProps = std::make_unique<TQMVTableStyleProps>();
  return FProps.get();
}

TQMVTableCellProps* TQMVTableStyle::AddCellProps() {
  if (!FCellProps) FCellProps = std::make_unique<TQMVTableCellProps>();
  return FCellProps.get();
}

void TQMVTableStyle::DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) {
  const auto& src = static_cast<const TQMVTableStyle&>(AStyle);
  CopyList(*FPAPX, src.FPAPX.get(), AStyles);
  CopyList(*FTAPX, src.FTAPX.get(), AStyles);
  // The table's run properties are formatting like the rest: copied too.
  CopyList(*FCHPX, src.FCHPX.get(), AStyles);
  // Conditional formats and cell properties, deeply; AStyles is the source's
  // table as in CopyList.
  if (src.FProps)
    AddProps()->Assign(*src.FProps, *GetStyles(), AStyles);
  else
    FProps.reset();
  if (src.FCellProps)
    AddCellProps()->Assign(*src.FCellProps);
  else
    FCellProps.reset();
}

// ---- TQMVStyles --------------------------------------------------------------

TQMVStyles::TQMVStyles()
    : FMasterTAP(std::make_unique<TQMVTAP>()),
      FMasterPAP(std::make_unique<TQMVPAP>()),
      FMasterCHP(std::make_unique<TQMVCHP>()) {}

TQMVStyles::~TQMVStyles() {
  FIndex.clear();
  FItems.clear();  // before the masters the styles' lists refer to
}

UString TQMVStyles::Key(const UString& AId) { return AnsiLowerCase(AId); }

void TQMVStyles::Clear() {
  FIndex.clear();
  FItems.clear();
  FMasterTAP->Clear();
  FMasterPAP->Clear();
  FMasterCHP->Clear();
}

TQMVStyle* TQMVStyles::GetStyle(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[static_cast<size_t>(Index)].get();
}

std::unique_ptr<TQMVStyle> TQMVStyles::MakeStyle(TQMVStyleType AType) {
  switch (AType) {
    case astPara:
      return std::make_unique<TQMVParaStyle>(this);
    case astCharRun:
      return std::make_unique<TQMVCharStyle>(this);
    case astTable:
      return std::make_unique<TQMVTableStyle>(this);
    case astNumbering:
      break;
  }
  return std::make_unique<TQMVNumberingStyle>(this);
}

TQMVStyle* TQMVStyles::AddStyle(TQMVStyleType AType, const UString& AId, const UString& AName) {
  std::unique_ptr<TQMVStyle> style = MakeStyle(AType);
  style->FId = AId;
  style->FName = AName;
  TQMVStyle* result = style.get();
  FItems.push_back(std::move(style));
  FIndex.emplace(Key(AId), result);  // keeps the first style of an id
  return result;
}

UString TQMVStyles::UniqueId(const UString& AName) const {
  UString id = AName;
  while (Find(id)) id += u'1';
  return id;
}

TQMVParaStyle* TQMVStyles::AddPara(const UString& AName) { return AddPara(UniqueId(AName), AName); }
TQMVCharStyle* TQMVStyles::AddChar(const UString& AName) { return AddChar(UniqueId(AName), AName); }
TQMVTableStyle* TQMVStyles::AddTable(const UString& AName) { return AddTable(UniqueId(AName), AName); }
TQMVNumberingStyle* TQMVStyles::AddNumbering(const UString& AName) { return AddNumbering(UniqueId(AName), AName); }

TQMVParaStyle* TQMVStyles::AddPara(const UString& AId, const UString& AName) {
  return static_cast<TQMVParaStyle*>(AddStyle(astPara, AId, AName));
}
TQMVCharStyle* TQMVStyles::AddChar(const UString& AId, const UString& AName) {
  return static_cast<TQMVCharStyle*>(AddStyle(astCharRun, AId, AName));
}
TQMVTableStyle* TQMVStyles::AddTable(const UString& AId, const UString& AName) {
  return static_cast<TQMVTableStyle*>(AddStyle(astTable, AId, AName));
}
TQMVNumberingStyle* TQMVStyles::AddNumbering(const UString& AId, const UString& AName) {
  return static_cast<TQMVNumberingStyle*>(AddStyle(astNumbering, AId, AName));
}

TQMVStyle* TQMVStyles::AddIfNotHas(const TQMVStyle& AStyle, TQMVStyles* AStyles) {
  if (TQMVStyle* own = Find(AStyle.FId)) return own;
  // Made under the source's id (free here, or it would have been found) so
  // that the next lookup of that id finds it: an id made from the name would
  // never match, and styles whose Next or Link refer to each other would be
  // copied again and again.
  TQMVStyle* style = AddStyle(AStyle.Type_(), AStyle.FId, AStyle.FName);
  Fill(style, AStyle, AStyles);
  return style;
}

void TQMVStyles::Fill(TQMVStyle* AMade, const TQMVStyle& ASource, TQMVStyles* AFrom) {
  // A style made while another is being filled (its Next, Link or a style
  // its lists name) is only queued: filling it at once would nest one call
  // per style of a chain, and a file can chain any number of them. It is
  // found by id meanwhile, and filled before the outermost call returns.
  if (FPending) {
    FPending->push_back({AMade, &ASource, AFrom});
    return;
  }
  std::vector<TPendingFill> pending{{AMade, &ASource, AFrom}};
  FPending = &pending;
  struct TReset {
    std::vector<TPendingFill>*& P;
    ~TReset() { P = nullptr; }
  } reset{FPending};
  for (size_t i = 0; i < pending.size(); ++i) {
    const TPendingFill p = pending[i];  // by value: Assign may grow the queue
    p.Made->Assign(*p.Source, p.From);
  }
}

TQMVPropObject* TQMVStyles::MapObj(TQMVPropObject* AObj) const {
  auto* level = dynamic_cast<TQMVNumbering*>(AObj);
  if (!level || !FNumberings) return nullptr;
  // A level of this table's own document is already the target's (a copy
  // within one document, such as a selection copied for the clipboard).
  if (level->GetOwner() == FNumberings) return level;
  return FNumberings->Find(level->GetId(), level->GetLevel());
}

TQMVStyle* TQMVStyles::Find(const UString& AId) const {
  auto it = FIndex.find(Key(AId));
  return it == FIndex.end() ? nullptr : it->second;
}

namespace {

// AnsiLowerCase(A) == AnsiLowerCase(B) (which maps each code unit alone),
// without making the copies.
bool SameLowered(UStringView A, UStringView B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i] && CharLower(A[i]) != CharLower(B[i])) return false;
  return true;
}

}  // namespace

TQMVStyle* TQMVStyles::FindByName(const UString& AName, TQMVStyleType AType) const {
  // Compared in place: a lowered copy of every name per question was a third
  // of reading an RTF file whose style sheet names a few hundred styles.
  for (const auto& s : FItems)
    if (s->Type_() == AType && SameLowered(s->FName, AName)) return s.get();
  return nullptr;
}

TQMVStyle* TQMVStyles::DefaultOf(TQMVStyleType AType) const {
  TQMVStyle* first = nullptr;
  for (const auto& s : FItems) {
    if (s->Type_() != AType) continue;
    if (s->FDefault) return s.get();
    if (!first) first = s.get();
  }
  return first;
}

void TQMVStyles::SetDefault(TQMVStyle* AStyle) {
  if (!AStyle) return;
  for (const auto& s : FItems)
    if (s->Type_() == AStyle->Type_()) s->FDefault = false;
  AStyle->FDefault = true;
}

void TQMVStyles::GetAllStyles(TStringList& AList) const {
  AList.Clear();
  for (const auto& s : FItems) AList.Add(s->FId, reinterpret_cast<intptr_t>(s.get()));
}

void TQMVStyles::CopyStyles(const std::vector<const TQMVStyle*>& ASources) {
  std::vector<TQMVStyle*> made;
  made.reserve(ASources.size());
  for (const TQMVStyle* src : ASources) made.push_back(AddStyle(src->Type_(), src->FId, src->FName));
  // Each copy reads its references through the source's own table, so that
  // nothing of the source document is kept (a numbering level, say).
  for (size_t i = 0; i < made.size(); ++i) Fill(made[i], *ASources[i], ASources[i]->GetStyles());
}

void TQMVStyles::Assign(const TQMVStyles& AStyles) {
  if (&AStyles == this) return;
  FIndex.clear();
  FItems.clear();
  std::vector<const TQMVStyle*> sources;
  for (const auto& s : AStyles.FItems) sources.push_back(s.get());
  CopyStyles(sources);
  FMasterTAP->Assign(*AStyles.FMasterTAP, this);
  FMasterPAP->Assign(*AStyles.FMasterPAP);
  FMasterCHP->Assign(*AStyles.FMasterCHP);
  MajorFont = AStyles.MajorFont;
  MinorFont = AStyles.MinorFont;
}

void TQMVStyles::Append(const TQMVStyles& AStyles) {
  if (&AStyles == this) return;
  std::vector<const TQMVStyle*> sources;
  for (const auto& s : AStyles.FItems)
    if (!FindByName(s->FName, s->Type_())) sources.push_back(s.get());
  CopyStyles(sources);
}

bool TQMVStyles::IsStyleObj(const TQMVPropObject* AObj) const { return dynamic_cast<const TQMVStyle*>(AObj); }

TQMVPropObject* TQMVStyles::AddIfNotHasObj(TQMVPropObject* AStyle, TQMVStyleTable* ASrcStyles) {
  auto* style = dynamic_cast<TQMVStyle*>(AStyle);
  if (!style) throw EQMVError(u"Object is not a style");
  return AddIfNotHas(*style, dynamic_cast<TQMVStyles*>(ASrcStyles));
}

}  // namespace qmv
