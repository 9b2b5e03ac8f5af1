// The package manager: the settings part, pictures from inside and outside
// the package, parts a package lacks, the load budget, and the parts a save
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVDocxManager.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "package/OPC_DOCX.h"
#include "package/XLSZipArchiveIntf.h"

using namespace qmv;

namespace {

// Pairs a document with a package manager that works on the document's own settings, numberings,
// hyperlinks and pictures, so a test reads the effect of a load from doc. The manager exists as
// soon as Doc is constructed, which lets a test set the picture folder, the budget or the error
// list before calling Load. It is declared last so that it is destroyed before the document it
// points into. The stream in Load ends with the call, so later calls on m run without it.
struct Doc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  std::unique_ptr<TDocxManager> m;
  Doc() { m = std::make_unique<TDocxManager>(doc.DOP(), doc.Numberings(), doc.Hyperlinks(), doc.Pictures()); }
  void Load(const std::string& bytes) {
    TMemoryStream s(bytes);
    m->LoadFromStream(s);
  }
};

// Wraps the given elements in a settings root that declares the w prefix, beside a document of one
// empty paragraph, so differences between the tests come from the settings part.
std::string WithSettings(const std::string& inner) {
  docxtest::TPackage p;
  p.Document = docxtest::Document("<w:p/>");
  p.Settings = "<w:settings xmlns:w=\"" + docxtest::kW + "\">" + inner + "</w:settings>";
  return docxtest::Build(p);
}

// A 1x1 PNG.
const std::string kPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
    "c\xf8\xff\xff?\0\x05\xfe\x02\xfe\xa7\x35\x81\x84\0\0\0\0IEND\xae\x42\x60\x82",
    67);

}  // namespace

TEST(DocxManager, Settings) {
  {
    Doc d;
    // Read before the load, so the check says "unchanged" without fixing what the default width
    // is.
    const double tab = d.doc.DOP()->GetTabWidth();
    d.Load(WithSettings(""));
    EXPECT_FALSE(d.m->TrackRevisions());
    EXPECT_EQ(d.doc.DOP()->GetTabWidth(), tab);
    EXPECT_EQ(d.doc.DOP()->GetProtection().GetEditing(), adpeNone);
  }
  {
    Doc d;
    // Starts from true on purpose: the file's "false" must leave the value alone, and from a false
    // start that could not be told from switching it off.
    d.doc.DOP()->SetDefaultHdrsFtrs(true);
    d.Load(WithSettings("<w:trackRevisions/><w:defaultTabStop w:val=\"720\"/><w:documentProtection "
                        "w:enforcement=\"on\" w:cryptSpinCount=\"100000\" w:hash=\"h\"/>"
                        "<w:evenAndOddHeaders w:val=\"false\"/>"));
    EXPECT_TRUE(d.m->TrackRevisions());
    // 720 twips / 20 is 36 points.
    EXPECT_EQ(d.doc.DOP()->GetTabWidth(), 36);
    const TQMVDOPProtection& p = d.doc.DOP()->GetProtection();
    EXPECT_EQ(p.GetEditing(), adpeReadOnly);  // no w:edit
    EXPECT_FALSE(p.GetEnforcement());         // "on" is not "true" or "1"
    EXPECT_EQ(p.GetCryptSpinCount(), 100000);
    EXPECT_EQ(ToUtf8(p.GetHash()), "h");
    // Switched off explicitly: not present.
    EXPECT_TRUE(d.doc.DOP()->GetDefaultHdrsFtrs());
  }
  {
    Doc d;
    // Set beforehand to show that w:edit="none" does not overwrite a protection kind the document
    // already has.
    d.doc.DOP()->GetProtection().SetEditing(adpeComments);
    d.Load(WithSettings("<w:trackRevisions w:val=\"0\"/><w:documentProtection w:edit=\"none\"/>"));
    EXPECT_FALSE(d.m->TrackRevisions());
    EXPECT_EQ(d.doc.DOP()->GetProtection().GetEditing(), adpeComments);
  }
  {
    Doc d;
    d.Load(WithSettings("<w:documentProtection w:edit=\"trackedChanges\" w:enforcement=\"1\"/>"));
    EXPECT_EQ(d.doc.DOP()->GetProtection().GetEditing(), adpeTrackChanges);
    EXPECT_TRUE(d.doc.DOP()->GetProtection().GetEnforcement());
  }
}

// A picture outside the package is read only from the folder the host named.
TEST(DocxManager, ExternalPicturesNeedTheHostsFolder) {
  // The picture is offered from three places: inside the allowed folder, beside it, and through a
  // path that goes in and out again.
  QMVInstallLinuxPlatform();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wl_docx_ext";
  std::filesystem::create_directories(dir / "allowed");
  // Both files hold the same valid image, so a picture that is left out was refused for its place
  // and not for its content.
  WriteFileBytes((dir / "allowed" / "a.png").string(), kPng);
  WriteFileBytes((dir / "outside.png").string(), kPng);
  docxtest::TPackage p;
  p.Document = docxtest::Document("<w:p/>");
  p.Images["in"] = "file://" + (dir / "allowed" / "a.png").string();
  p.Images["out"] = "file://" + (dir / "outside.png").string();
  // This path begins with the allowed folder's name but ".." leads out of it, so comparing the
  // start of the unresolved text would not be enough.
  p.Images["up"] = "file://" + (dir / "allowed" / ".." / "outside.png").string();
  const std::string bytes = docxtest::Build(p);
  {
    Doc d;
    d.Load(bytes);
    // With no folder named, even the picture in "allowed" stays out, and the load itself still
    // succeeds.
    EXPECT_EQ(d.doc.Pictures()->Count(), 0);
  }
  {
    Doc d;
    // Has to come before Load, since the pictures are read during it.
    d.m->SetExternalImageFolder(U8((dir / "allowed").string()));
    d.Load(bytes);
    // Exactly one of the three gets in. The assertion is fatal because the next line indexes the
    // list.
    ASSERT_EQ(d.doc.Pictures()->Count(), 1);
    EXPECT_EQ(ToUtf8(d.doc.Pictures()->Items(0)->IdName()), "a.png");
  }
  std::filesystem::remove_all(dir);
  QMVUninstallLinuxPlatform();
}

// The 200 blanks alone take the document part over the limit of 100 bytes. The second load shows
// that a limit with enough room does not get in the way of a small package.
TEST(DocxManager, LoadBudget) {
  Doc d;
  d.m->SetMaxLoadBytes(100);
  EXPECT_THROW(d.Load(docxtest::BuildBody(std::string(200, ' ') + "<w:p/>")), EQMVError);
  Doc ok;
  ok.m->SetMaxLoadBytes(100000);
  ok.Load(docxtest::BuildBody("<w:p/>"));
}

// A save runs in a fixed order: the properties and flags are set, BeginSaveToStream opens the
// package, WriteMainDocument takes the finished body XML, and CommitSaveToStream completes it.
// Only then are the bytes reopened and the parts compared as text.
TEST(DocxManager, SaveWritesSettingsAndTheDocumentsProperties) {
  Doc d;
  d.doc.DOP()->SetTabWidth(36);
  d.doc.DOP()->GetProtection().SetEditing(adpeForms);
  d.doc.Hyperlinks()->Add(u"https://example.com/", ahtURL);
  // The same address a second time is a separate hyperlink, and the save must give it an id of its
  // own.
  d.doc.Hyperlinks()->Add(u"https://example.com/", ahtURL);
  d.doc.Hyperlinks()->Add(u"Mark", ahtBookmark);
  TQMVDocumentProperties props;
  props.SetTitle(u"Report");
  props.SetAuthor(u"Ann");
  d.m->SetDocumentProperties(&props);
  d.m->SetEvenHeaders(true);
  TMemoryStream out;
  d.m->BeginSaveToStream(out);
  // A second begin before the commit throws, yet the save already open must survive it, as the
  // lines below finish that one.
  EXPECT_THROW(d.m->BeginSaveToStream(out), EQMVError);  // "OPC workbook is open"
  TMemoryStream body(docxtest::Document("<w:p/>"));
  d.m->WriteMainDocument(body);
  d.m->CommitSaveToStream();
  EXPECT_EQ(ToUtf8(d.doc.Hyperlinks()->Items(0)->Id()) != ToUtf8(d.doc.Hyperlinks()->Items(1)->Id()), true);
  // A bookmark points inside the document and needs no relationship, so it gets no id.
  EXPECT_TRUE(d.doc.Hyperlinks()->Items(2)->Id().empty());

  TMemoryStream in(out.Bytes());
  TOPC_DOCX opc;
  opc.OpenRead(in);
  // Takes over the part's stream and returns its whole content as a string.
  auto text = [](std::unique_ptr<TStream> s) {
    std::string r(static_cast<size_t>(s->Size()), '\0');
    s->Read(r.data(), s->Size());
    return r;
  };
  const std::string settings = text(opc.ReadSettings());
  // 36 points go back to 720 twips. The search is for exact text, so even the blank before the
  // slash has to match what the writer puts out.
  EXPECT_NE(settings.find("<w:defaultTabStop w:val=\"720\" />"), std::string::npos) << settings;
  // The kind of protection was set but not its enforcement, so "0" is written.
  EXPECT_NE(settings.find("<w:documentProtection w:edit=\"forms\" w:enforcement=\"0\" />"), std::string::npos);
  EXPECT_NE(settings.find("<w:evenAndOddHeaders/>"), std::string::npos);
  EXPECT_NE(settings.find("<w:decimalSymbol w:val=\".\" />"), std::string::npos);
  const std::string core = text(opc.ReadDocPropsCore());
  EXPECT_NE(core.find("<dc:title>Report</dc:title>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:creator>Ann</dc:creator>"), std::string::npos);
  EXPECT_EQ(core.find("2014-11-26"), std::string::npos);
  EXPECT_NE(text(opc.ReadDocPropsApp()).find("<Application>Wordloom</Application>"), std::string::npos);
  // A theme part is written although nothing in the test supplied one.
  EXPECT_NE(text(opc.ReadTheme()).find("Calibri"), std::string::npos);
}

// A relationship to an optional part the package does not hold (settings,
// styles, a picture, a header) is a warning and the load
// goes on, as in other office programs; without its main document a package
// is refused.
TEST(DocxManager, MissingPartsAreWarningsExceptTheMainDocument) {
  QMVInstallLinuxPlatform();  // pictures are decoded
  // The complete package has one of each optional part, so that taking one away leaves the others
  // to prove that the load went on.
  docxtest::TPackage p;
  p.Settings = "<w:settings xmlns:w=\"" + docxtest::kW + "\"><w:trackRevisions/></w:settings>";
  p.Headers[1] = "<w:hdr xmlns:w=\"" + docxtest::kW + "\"><w:p><w:r><w:t>head</w:t></w:r></w:p></w:hdr>";
  p.Parts["word/styles.xml"] = {"styles", "<w:styles xmlns:w=\"" + docxtest::kW + "\"/>"};
  p.Parts["word/media/image1.png"] = {"image", kPng};
  p.Document = docxtest::Document(
      "<w:p><w:r><w:t>text</w:t></w:r></w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/></w:sectPr>");
  const std::string full = docxtest::Build(p);
  // The package less the named entries.
  auto without = [&](std::initializer_list<const char16_t*> ANames) {
    TMemoryStream in(full);
    TXLSZipArchiveIntfStd src;
    src.LoadFromStream(in);
    TMemoryStream out;
    TXLSZipArchiveIntfStd dst;
    dst.SaveToStream(out);
    // Entries are copied one by one and the relationship parts go along unchanged, so the
    // reference to a removed part stays and points at nothing.
    for (int i = 0; i < src.Count(); ++i) {
      const UString name = src.Zip().GetItems(i).GetName();
      if (std::find(ANames.begin(), ANames.end(), name) != ANames.end()) continue;
      std::unique_ptr<TStream> s = src.ReadStream(name);
      dst.Write(name, *s);
    }
    // Closing writes the archive's directory; the bytes are complete only after it.
    dst.Close();
    return out.Bytes();
  };
  for (const char16_t* missing : {u"word/settings.xml", u"word/styles.xml", u"word/media/image1.png",
                                  u"word/header1.xml"}) {
    SCOPED_TRACE(ToUtf8(missing));
    TStringList log;
    Doc d;
    // The list must be in place before Load, because that is when most of these warnings arise.
    d.m->SetErrorList(&log);
    ASSERT_NO_THROW(d.Load(without({missing})));
    bool warned = false;
    // Any message that contains the part's name will do, so the wording of the warnings stays
    // free.
    for (int i = 0; i < log.Count(); ++i) warned |= log[i].find(missing) != UString::npos;
    // A header is read on demand, by the reader.
    if (UString(missing) == u"word/header1.xml") {
      // The relationship is still there and supplies the id; reading the absent part returns null
      // and adds the warning, which is why the log is searched again.
      EXPECT_EQ(d.m->ReadHeader(d.m->OPC().Document()->FindByType(OPCRelType(u"header"))->GetId()), nullptr);
      for (int i = 0; i < log.Count(); ++i) warned |= log[i].find(missing) != UString::npos;
    }
    EXPECT_TRUE(warned);
    // The remaining parts must still take effect: revisions are tracked unless the settings were
    // removed, and the picture is there unless its own file was.
    EXPECT_EQ(d.m->TrackRevisions(), UString(missing) != u"word/settings.xml");
    EXPECT_EQ(d.doc.Pictures()->Count(), UString(missing) == u"word/media/image1.png" ? 0 : 1);
  }
  Doc d;
  EXPECT_THROW(d.Load(without({u"word/document.xml"})), EQMVError);
  QMVUninstallLinuxPlatform();
}
