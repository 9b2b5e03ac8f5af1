#include <gtest/gtest.h>

#include "foundation/QMVDocSettings.h"
#include "platform/text/QMVDateText.h"

using namespace qmv;

namespace {

TEST(DocSettings, DefaultsAndClear) {
  TQMVDOP dop;
  EXPECT_EQ(dop.GetColor(), 0xFFFFFFu);
  EXPECT_EQ(dop.GetTabWidth(), 65.2);
  EXPECT_EQ(dop.GetInterpageSpace(), 20);
  EXPECT_FALSE(dop.GetWebLayout());
  EXPECT_FALSE(dop.GetShowTableOutline());
  EXPECT_EQ(dop.GetHyperlinkMode(), adhsmCtrl);
  EXPECT_EQ(dop.GetScreenWidth(), 0);
  EXPECT_EQ(dop.GetProtection().GetEditing(), adpeNone);
  EXPECT_EQ(dop.GetDefTab().Position, 0);
  EXPECT_EQ(dop.GetDefTab().Alignment, atsaLeft);
  EXPECT_EQ(dop.GetDefTab().Leader, atslNone);
  EXPECT_EQ(dop.GetDefTab().Parent, nullptr);
  EXPECT_TRUE(dop.GetLanguage().empty());

  dop.SetWebLayout(true);
  EXPECT_EQ(dop.GetInterpageSpace(), 0);

  // Clear resets what it owns and keeps the rest.
  dop.SetColor(0x123456);
  dop.SetTabWidth(30);
  dop.SetShowTableOutline(true);
  dop.SetInterpageSpace(5);
  dop.SetHyperlinkMode(adhsmAlways);
  dop.SetScreenWidth(800);
  dop.SetWebHeight(600);
  dop.SetIsPrinting(true);
  dop.SetDefaultHdrsFtrs(true);
  dop.SetLanguage(u"de-DE");
  dop.GetProtection().Protect(adpeComments);
  dop.GetDefTab().Position = 36;
  dop.GetDefTab().Alignment = atsaRight;
  dop.GetDefTab().Leader = atslDot;
  dop.Clear();
  EXPECT_TRUE(dop.GetLanguage().empty());
  EXPECT_EQ(dop.GetDefTab().Position, 0);
  EXPECT_EQ(dop.GetDefTab().Alignment, atsaLeft);
  EXPECT_EQ(dop.GetDefTab().Leader, atslNone);
  EXPECT_EQ(dop.GetColor(), 0xFFFFFFu);
  EXPECT_EQ(dop.GetTabWidth(), 65.2);
  EXPECT_FALSE(dop.GetShowTableOutline());
  EXPECT_EQ(dop.GetInterpageSpace(), 20);
  EXPECT_FALSE(dop.GetWebLayout());
  EXPECT_EQ(dop.GetProtection().GetEditing(), adpeNone);
  EXPECT_EQ(dop.GetHyperlinkMode(), adhsmAlways);
  EXPECT_EQ(dop.GetScreenWidth(), 800);
  EXPECT_EQ(dop.GetWebHeight(), 600);
  EXPECT_TRUE(dop.GetIsPrinting());
  EXPECT_TRUE(dop.GetDefaultHdrsFtrs());
}

TEST(DocSettings, TabWidthIgnoresNonPositiveValues) {
  TQMVDOP dop;
  for (double v : {0.0, -5.0}) {
    dop.SetTabWidth(v);
    EXPECT_EQ(dop.GetTabWidth(), 65.2);
  }
  dop.SetTabWidth(0.5);
  EXPECT_EQ(dop.GetTabWidth(), 0.5);
}

TEST(DocProtection, ProtectAndPreparePassword) {
  TQMVDOPProtection p;
  p.PreparePassword();
  p.SetHash(u"verifier");
  p.SetSalt(u"salt");
  p.Protect(adpeComments);
  EXPECT_EQ(p.GetEditing(), adpeComments);
  EXPECT_FALSE(p.GetEnforcement());
  for (const UString* s : {&p.GetCryptProviderType(), &p.GetCryptAlgorithmClass(), &p.GetCryptAlgorithmType(),
                           &p.GetCryptAlgorithmSid(), &p.GetHash(), &p.GetSalt()})
    EXPECT_TRUE(s->empty());
  EXPECT_EQ(p.GetCryptSpinCount(), 0);

  p.SetHash(u"old");
  p.PreparePassword();
  EXPECT_EQ(p.GetEditing(), adpeReadOnly);
  EXPECT_TRUE(p.GetEnforcement());
  EXPECT_EQ(p.GetCryptProviderType(), u"rsaFull");
  EXPECT_EQ(p.GetCryptAlgorithmClass(), u"hash");
  EXPECT_EQ(p.GetCryptAlgorithmType(), u"typeAny");
  EXPECT_EQ(p.GetCryptAlgorithmSid(), u"4");
  EXPECT_EQ(p.GetCryptSpinCount(), 100000);
  EXPECT_TRUE(p.GetHash().empty());
  EXPECT_TRUE(p.GetSalt().empty());
}

TEST(DocProtection, FormEnabled) {
  struct Case {
    TQMVDOPProtectionEditing Editing;
    bool Enforced;
    bool Reads;
  };
  const Case cases[] = {
      {adpeForms, true, true},     {adpeForms, false, false},     {adpeReadOnly, true, false},
      {adpeNone, true, false},     {adpeTrackChanges, true, false},
  };
  for (const Case& c : cases) {
    TQMVDOPProtection p;
    p.SetEditing(c.Editing);
    p.SetEnforcement(c.Enforced);
    EXPECT_EQ(p.GetFormEnabled(), c.Reads) << int(c.Editing) << c.Enforced;
  }

  TQMVDOPProtection p;
  p.PreparePassword();
  EXPECT_FALSE(p.GetFormEnabled());
  p.SetFormEnabled(true);
  EXPECT_TRUE(p.GetFormEnabled());
  EXPECT_EQ(p.GetEditing(), adpeForms);
  p.SetFormEnabled(false);
  EXPECT_FALSE(p.GetFormEnabled());

  // Lifting form protection leaves other protection alone.
  p.PreparePassword();
  p.SetFormEnabled(false);
  EXPECT_EQ(p.GetEditing(), adpeReadOnly);
  EXPECT_TRUE(p.GetEnforcement());
}

TEST(DocumentProperties, ClearKeepsFileAndVersionAndStampsDates) {
  TQMVDocumentProperties d;
  EXPECT_EQ(d.GetCreated(), 0);
  EXPECT_TRUE(d.GetTitle().empty());
  d.SetTitle(u"T");
  d.SetAuthor(u"A");
  d.SetLastModifiedBy(u"L");
  d.SetRevision(u"3");
  d.SetTemplate(u"Normal.dotm");
  d.SetCompany(u"C");
  d.SetComment(u"c");
  d.SetTags(u"t");
  d.SetSubject(u"s");
  d.SetCategories(u"k");
  d.SetStatus(u"draft");
  d.SetHyperlinkBase(u"http://x/");
  d.SetApplication(u"app");
  d.SetAppVersion(u"1.0");
  d.SetFilename(u"a.docx");
  d.SetLastPrinted(40000);
  const double before = Now();
  d.Clear();
  const double after = Now();
  for (const UString& s : {d.GetTitle(), d.GetAuthor(), d.GetLastModifiedBy(), d.GetRevision(), d.GetTemplate(),
                           d.GetCompany(), d.GetComment(), d.GetTags(), d.GetSubject(), d.GetCategories(),
                           d.GetStatus(), d.GetHyperlinkBase(), d.GetApplication()})
    EXPECT_TRUE(s.empty());
  EXPECT_EQ(d.GetAppVersion(), u"1.0");
  EXPECT_EQ(d.GetFilename(), u"a.docx");
  EXPECT_EQ(d.GetLastPrinted(), 0);
  EXPECT_GE(d.GetCreated(), before);
  EXPECT_LE(d.GetCreated(), after);
  EXPECT_EQ(d.GetLastModified(), d.GetCreated());
  // A plausible date: after 2020-01-01 (43831).
  EXPECT_GT(d.GetCreated(), 43831);
}

}  // namespace
