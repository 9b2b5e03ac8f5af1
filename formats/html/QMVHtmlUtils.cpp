#include "formats/html/QMVHtmlUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/text/QMVCodePages.h"

namespace qmv {

bool HtmlIsOnlyWhitespace(UStringView AText) { return std::all_of(AText.begin(), AText.end(), IsHtmlWhitespace); }
bool HtmlIsOnlyWhitespaceOrCRLF(UStringView AText) {
  return std::all_of(AText.begin(), AText.end(), IsHtmlWhitespaceOrCRLF);
}

namespace {

std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

UString LowerU(UStringView S) {
  UString R(S);
  for (char16_t& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
  return R;
}

}  // namespace

int32_t QMVHtmlCodePageOfLabel(UStringView ALabel) {
  UString L = LowerU(ALabel);
  while (!L.empty() && (L.back() == ' ' || L.back() == '"' || L.back() == '\'')) L.pop_back();
  while (!L.empty() && (L.front() == ' ' || L.front() == '"' || L.front() == '\'')) L.erase(0, 1);
  static const struct {
    const char16_t* Label;
    int32_t CodePage;
  } kLabels[] = {
      {u"utf-8", 65001},       {u"utf8", 65001},         {u"unicode-1-1-utf-8", 65001},
      // HTML reads these three as Windows-1252.
      {u"windows-1252", 1252}, {u"iso-8859-1", 1252},    {u"us-ascii", 1252},
      {u"latin1", 1252},       {u"ascii", 1252},         {u"cp1252", 1252},
      {u"windows-1250", 1250}, {u"windows-1251", 1251},  {u"windows-1253", 1253},
      {u"windows-1254", 1254}, {u"windows-1255", 1255},  {u"windows-1256", 1256},
      {u"windows-1257", 1257}, {u"windows-1258", 1258},  {u"iso-8859-2", 28592},
      {u"iso-8859-5", 28595},  {u"iso-8859-7", 28597},   {u"iso-8859-9", 1254},
      {u"iso-8859-15", 28605}, {u"koi8-r", 20866},       {u"koi8-u", 21866},
      {u"shift_jis", 932},     {u"shift-jis", 932},      {u"gb2312", 936},
      {u"gbk", 936},           {u"big5", 950},           {u"euc-kr", 949},
      {u"euc-jp", 20932},      {u"utf-16", 1200},        {u"utf-16le", 1200},
      {u"utf-16be", 1201}};
  for (const auto& E : kLabels)
    if (L == E.Label) return E.CodePage;
  return 0;
}

int32_t QMVHtmlSniffCodePage(std::string_view ABytes) {
  if (ABytes.starts_with("\xEF\xBB\xBF")) return 65001;
  if (ABytes.starts_with("\xFF\xFE")) return 1200;
  if (ABytes.starts_with("\xFE\xFF")) return 1201;
  // The prescan of HTML, simplified: <meta charset=...> or a content
  // attribute holding "charset=" within the first 1024 bytes.
  const std::string Head = Lower(ABytes.substr(0, 1024));
  for (size_t P = Head.find("<meta"); P != std::string::npos; P = Head.find("<meta", P + 5)) {
    const size_t End = Head.find('>', P);
    const std::string Tag = Head.substr(P, End == std::string::npos ? std::string::npos : End - P);
    size_t C = Tag.find("charset");
    while (C != std::string::npos) {
      size_t V = C + 7;
      while (V < Tag.size() && Tag[V] == ' ') ++V;
      if (V < Tag.size() && Tag[V] == '=') {
        ++V;
        while (V < Tag.size() && (Tag[V] == ' ' || Tag[V] == '"' || Tag[V] == '\'')) ++V;
        size_t E = V;
        while (E < Tag.size() && Tag[E] != '"' && Tag[E] != '\'' && Tag[E] != ';' && Tag[E] != ' ' && Tag[E] != '/')
          ++E;
        UString Label;
        for (size_t I = V; I < E; ++I) Label += static_cast<char16_t>(static_cast<unsigned char>(Tag[I]));
        const int32_t CP = QMVHtmlCodePageOfLabel(Label);
        // A page that reached us as bytes is not UTF-16, whatever it says.
        if (CP != 0) return CP == 1200 || CP == 1201 ? 65001 : CP;
      }
      C = Tag.find("charset", C + 7);
    }
  }
  return 0;
}

UString QMVHtmlDecodeBytes(std::string_view ABytes, int32_t ACodePage) {
  UString R;
  const auto Utf16 = [&](std::string_view B, bool ABig) {
    UString T;
    T.reserve(B.size() / 2);
    for (size_t I = 0; I + 1 < B.size(); I += 2) {
      const auto Lo = static_cast<unsigned char>(B[I + (ABig ? 1 : 0)]);
      const auto Hi = static_cast<unsigned char>(B[I + (ABig ? 0 : 1)]);
      T += static_cast<char16_t>(Hi << 8 | Lo);
    }
    return T;
  };
  if (ABytes.starts_with("\xEF\xBB\xBF")) ACodePage = 65001, ABytes.remove_prefix(3);
  else if (ABytes.starts_with("\xFF\xFE")) return Utf16(ABytes.substr(2), false);
  else if (ABytes.starts_with("\xFE\xFF")) return Utf16(ABytes.substr(2), true);
  if (ACodePage == 1200 || ACodePage == 1201) return Utf16(ABytes, ACodePage == 1201);
  if (ACodePage == 0) ACodePage = QMVIsUtf8(ABytes) ? 65001 : 1252;
  if (!QMVTryFromCodePage(ACodePage, ABytes, R)) QMVTryFromCodePage(1252, ABytes, R);
  return R;
}

namespace {

int HexVal(char16_t C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// %XX escapes of a link as UTF-8 bytes, decoded.
UString PercentDecode(UStringView S) {
  std::string B = ToUtf8(S);
  std::string R;
  for (size_t I = 0; I < B.size(); ++I) {
    if (B[I] == '%' && I + 2 < B.size() && HexVal(static_cast<unsigned char>(B[I + 1])) >= 0 &&
        HexVal(static_cast<unsigned char>(B[I + 2])) >= 0) {
      R.push_back(static_cast<char>(HexVal(static_cast<unsigned char>(B[I + 1])) * 16 +
                                    HexVal(static_cast<unsigned char>(B[I + 2]))));
      I += 2;
    } else {
      R.push_back(B[I]);
    }
  }
  return U8(R);
}

}  // namespace

bool HtmlFindFileOnDisk(const UString& ABaseFile, const UString& ALink, UString& APath, bool AAllowAnyPath) {
  namespace fs = std::filesystem;
  APath.clear();
  UString Link = ALink;
  const size_t Cut = Link.find_first_of(u"?#");
  if (Cut != UString::npos) Link.resize(Cut);
  if (Link.empty()) return false;
  std::error_code E;
  fs::path Candidate;
  const UString Low = LowerU(Link.substr(0, 8));
  if (Low.starts_with(u"file:")) {
    if (!AAllowAnyPath) return false;
    UString P = Link.substr(5);
    while (P.starts_with(u"//")) P.erase(0, 1);  // file:///x -> /x
    Candidate = fs::path(ToUtf8(PercentDecode(P)));
  } else {
    // Any other scheme names no local file.
    const size_t Colon = Link.find(u':');
    const size_t Slash = Link.find(u'/');
    if (Colon != UString::npos && (Slash == UString::npos || Colon < Slash)) return false;
    const fs::path Rel(ToUtf8(PercentDecode(Link)));
    if (Rel.is_absolute() && !AAllowAnyPath) return false;
    const fs::path Base = fs::path(ToUtf8(ABaseFile)).parent_path();
    Candidate = Rel.is_absolute() ? Rel : (Base.empty() ? fs::path(".") : Base) / Rel;
    if (!AAllowAnyPath) {
      // Confined to the page's folder and below, symbolic links resolved.
      const fs::path Root = fs::weakly_canonical(Base.empty() ? fs::path(".") : Base, E);
      const fs::path Full = fs::weakly_canonical(Candidate, E);
      if (E) return false;
      auto R = Root.begin();
      auto F = Full.begin();
      for (; R != Root.end(); ++R, ++F)
        if (F == Full.end() || *R != *F) return false;
      Candidate = Full;
    }
  }
  if (!fs::is_regular_file(Candidate, E)) return false;
  APath = U8(Candidate.string());
  return true;
}

uint32_t HtmlCssColorToColor(UStringView AText) {
  const UString T = LowerU(AText);
  if (T.starts_with(u"#")) {
    UString D = T.substr(1);
    if (D.size() == 3) D = UString{D[0], D[0], D[1], D[1], D[2], D[2]};
    uint32_t V = 0;
    for (char16_t C : D) {
      const int H = HexVal(C);
      if (H < 0 || V > 0x0FFFFFFF) return 0;
      V = V * 16 + static_cast<uint32_t>(H);
    }
    return V;
  }
  if (T.starts_with(u"rgb(") || T.starts_with(u"rgba(")) {
    UString In = T.substr(T.find(u'(') + 1);
    if (!In.empty()) In.pop_back();
    uint32_t V = 0;
    int N = 0;
    size_t Start = 0;
    while (N < 3 && Start <= In.size()) {
      size_t Comma = In.find(u',', Start);
      if (Comma == UString::npos) Comma = In.size();
      const UString Part = Trim(In.substr(Start, Comma - Start));
      Start = Comma + 1;
      int64_t I = 0;
      uint32_t C = 0;
      if (!Part.empty() && Part.back() == u'%') {
        if (!TryStrToInt(Part.substr(0, Part.size() - 1), I) || I < 0 || I > 100) break;
        C = static_cast<uint32_t>(std::nearbyint(static_cast<double>(I) / 100 * 255));
      } else {
        if (!TryStrToInt(Part, I) || I < 0 || I > 255) break;
        C = static_cast<uint32_t>(I);
      }
      V = V * 256 + C;
      ++N;
      if (Comma >= In.size()) break;
    }
    return V;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// URLs

void TQMVURLParts::SetAsString(UStringView AURL) {
  FValid = false;
  FScheme.clear(), FHostName.clear(), FUserName.clear(), FPassword.clear(), FUrlPath.clear(), FExtraInfo.clear();
  const UString U = Trim(AURL);
  const size_t Colon = U.find(u':');
  if (Colon == UString::npos || Colon == 0) return;
  for (size_t I = 0; I < Colon; ++I) {
    const char16_t C = U[I];
    const bool Ok = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (I > 0 && ((C >= '0' && C <= '9') ||
                                                                                     C == '+' || C == '-' || C == '.'));
    if (!Ok) return;
  }
  FScheme = LowerU(U.substr(0, Colon));
  UString Rest = U.substr(Colon + 1);
  const size_t Extra = Rest.find_first_of(u"?#");
  if (Extra != UString::npos) {
    FExtraInfo = Rest.substr(Extra);
    Rest.resize(Extra);
  }
  if (Rest.starts_with(u"//")) {
    Rest.erase(0, 2);
    const size_t Slash = Rest.find(u'/');
    UString Authority = Rest.substr(0, Slash);
    FUrlPath = Slash == UString::npos ? UString() : Rest.substr(Slash);
    const size_t At = Authority.rfind(u'@');
    if (At != UString::npos) {
      const UString User = Authority.substr(0, At);
      const size_t C2 = User.find(u':');
      FUserName = User.substr(0, C2);
      if (C2 != UString::npos) FPassword = User.substr(C2 + 1);
      Authority.erase(0, At + 1);
    }
    FHostName = Authority;
  } else {
    FUrlPath = Rest;
  }
  FValid = FScheme == u"http" || FScheme == u"https" || FScheme == u"file";
}

UString TQMVURLParts::GetAsString() const { return FScheme + u"://" + FHostName + FUrlPath + FExtraInfo; }

namespace {

// RFC 3986 5.2.4.
UString RemoveDotSegments(UStringView APath) {
  UString In(APath), Out;
  while (!In.empty()) {
    if (In.starts_with(u"../")) In.erase(0, 3);
    else if (In.starts_with(u"./")) In.erase(0, 2);
    else if (In.starts_with(u"/./")) In.erase(0, 2);
    else if (In == u"/.") In = u"/";
    else if (In.starts_with(u"/../") || In == u"/..") {
      In = In.size() == 3 ? UString(u"/") : In.substr(3);
      const size_t L = Out.rfind(u'/');
      Out.resize(L == UString::npos ? 0 : L);
    } else if (In == u"." || In == u"..") {
      In.clear();
    } else {
      const size_t Next = In.find(u'/', In[0] == '/' ? 1 : 0);
      Out += In.substr(0, Next);
      In = Next == UString::npos ? UString() : In.substr(Next);
    }
  }
  return Out;
}

struct TRef {
  UString Scheme, Authority, Path, Query, Fragment;
  bool HasScheme = false, HasAuthority = false, HasQuery = false, HasFragment = false;
};

TRef ParseRef(UStringView S) {
  TRef R;
  UString U(S);
  const size_t Hash = U.find(u'#');
  if (Hash != UString::npos) R.HasFragment = true, R.Fragment = U.substr(Hash + 1), U.resize(Hash);
  const size_t Q = U.find(u'?');
  if (Q != UString::npos) R.HasQuery = true, R.Query = U.substr(Q + 1), U.resize(Q);
  const size_t Colon = U.find(u':');
  const size_t Slash = U.find(u'/');
  if (Colon != UString::npos && Colon > 0 && (Slash == UString::npos || Colon < Slash)) {
    R.HasScheme = true;
    R.Scheme = U.substr(0, Colon);
    U.erase(0, Colon + 1);
  }
  if (U.starts_with(u"//")) {
    const size_t E = U.find(u'/', 2);
    R.HasAuthority = true;
    R.Authority = U.substr(2, E == UString::npos ? UString::npos : E - 2);
    U = E == UString::npos ? UString() : U.substr(E);
  }
  R.Path = U;
  return R;
}

}  // namespace

UString QMVJoinURL(UStringView ABase, UStringView AReference) {
  const TRef R = ParseRef(Trim(AReference));
  if (R.HasScheme || ABase.empty()) return UString(Trim(AReference));
  const TRef B = ParseRef(ABase);
  TRef T;
  T.Scheme = B.Scheme;
  if (R.HasAuthority) {
    T.HasAuthority = true, T.Authority = R.Authority, T.Path = RemoveDotSegments(R.Path);
    T.HasQuery = R.HasQuery, T.Query = R.Query;
  } else {
    T.HasAuthority = B.HasAuthority, T.Authority = B.Authority;
    if (R.Path.empty()) {
      T.Path = B.Path;
      T.HasQuery = R.HasQuery || B.HasQuery;
      T.Query = R.HasQuery ? R.Query : B.Query;
    } else {
      if (R.Path.starts_with(u"/")) {
        T.Path = RemoveDotSegments(R.Path);
      } else {
        UString Merged;
        if (B.HasAuthority && B.Path.empty()) Merged = u"/" + R.Path;
        else {
          const size_t L = B.Path.rfind(u'/');
          Merged = (L == UString::npos ? UString() : B.Path.substr(0, L + 1)) + R.Path;
        }
        T.Path = RemoveDotSegments(Merged);
      }
      T.HasQuery = R.HasQuery, T.Query = R.Query;
    }
  }
  UString Out = T.Scheme + u":";
  if (T.HasAuthority) Out += u"//" + T.Authority;
  Out += T.Path;
  if (T.HasQuery) Out += u"?" + T.Query;
  if (R.HasFragment) Out += u"#" + R.Fragment;
  return Out;
}

}  // namespace qmv
