// PDF output of "wordloom convert": the document is paginated and painted
// into PDF pages by the PDF export component. Passwords come from files
// (--user-password-file, --owner-password-file: the first line), never from
// the command line, where other users could read them.
#include "tools/wordloom/ConvertPdf.h"

#include <cstdio>

#include "component/QMVPdfPermissions.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVDocSettings.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "platform/crypto/QMVCrypto.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"

namespace wordloom {

int ParsePdfOption(const std::vector<std::string>& args, size_t& i, TPdfOptions& o) {
  const std::string& a = args[i];
  if (a == "--pdfa") {
    o.PDFA1 = true;
    return 1;
  }
  if (a == "--untagged") {
    o.Tagged = false;
    return 1;
  }
  if (a == "--pdfua") {
    o.PdfUA = true;
    return 1;
  }
  if (a == "--title") {
    if (i + 1 >= args.size()) return -1;
    o.Title = args[++i];
    return 1;
  }
  // The --pdf- names, and the first names that scripts may use.
  const bool user = a == "--pdf-user-password-file" || a == "--user-password-file";
  const bool owner = a == "--pdf-owner-password-file" || a == "--owner-password-file";
  if (!user && !owner && a != "--pdf-permissions" && a != "--permissions") return 0;
  if (i + 1 >= args.size()) return -1;
  const std::string& v = args[++i];
  if (user) {
    o.UserFile = v;
  } else if (owner) {
    o.OwnerFile = v;
  } else {
    o.PermissionsGiven = true;
    if (!qmv::QMVPdfPermissionsOfNames(v, o.Permissions, o.BadPermission)) return -1;
  }
  return 1;
}

std::string PdfOptionsUsage() {
  return "PDF output: [--pdfa] [--pdfua] [--untagged] [--title TEXT] [--pdf-user-password-file F]\n"
         "            [--pdf-owner-password-file F]\n"
         "            [--pdf-permissions print,modify,copy,annotate,fill-forms,extract,assemble,print-high]\n"
         "An encrypted file (128-bit RC4) grants printing and copying unless --pdf-permissions says otherwise.\n"
         "The PDF is tagged (headings, lists, tables, figures and links in a structure tree) unless\n"
         "--untagged. --pdfua writes PDF/UA-1: tagged, with a title (the document's or --title's).\n";
}

int WritePdf(qmv::TWordloom& w, const std::string& out, const TPdfOptions& o, qmv::TQMVOutputFileSet* AFiles,
             qmv::TQMVOutputFile* AFile) {
  if (!o.UserFile.empty() || !o.OwnerFile.empty()) HoldSecretToTheEnd();  // the PDF's keys live as long
  qmv::UString user = o.UserFile.empty() ? qmv::UString() : ReadPasswordFile(o.UserFile);
  qmv::UString owner = o.OwnerFile.empty() ? qmv::UString() : ReadPasswordFile(o.OwnerFile);
  struct Wipe {
    qmv::UString& a;
    qmv::UString& b;
    ~Wipe() {
      qmv::QMVCleanse(a.data(), a.size() * sizeof(char16_t));
      qmv::QMVCleanse(b.data(), b.size() * sizeof(char16_t));
    }
  } wipe{user, owner};
  if ((!o.UserFile.empty() || !o.OwnerFile.empty()) && user.empty() && owner.empty())
    throw qmv::EQMVError("the password files are empty");
  if (o.PdfUA && !o.Tagged) throw qmv::EQMVError("--pdfua writes a tagged PDF: leave out --untagged");
  qmv::TPdfEncryptionPermissions perms = o.PermissionsGiven ? o.Permissions : qmv::QMVPdfDefaultPermissions;
  // Screen readers may always take the text of an accessible file.
  if (o.PdfUA) perms |= 1u << qmv::epContentExtraction;
  const qmv::UString title = qmv::U8(o.Title);
  const qmv::TQMVDocumentProperties* props = w.Editor() ? w.Editor()->DocumentProps() : nullptr;
  if (o.PdfUA && qmv::Trim(title).empty() && (!props || qmv::Trim(props->GetTitle()).empty()))
    throw qmv::EQMVError("--pdfua needs a title: the document has none; give one with --title TEXT");
  int pages = 0;
  if (!AFile) {
    qmv::TMemoryStream s;
    pages = w.SaveToStreamPDF(s, o.PDFA1, user, owner, perms, o.Tagged, o.PdfUA, title);
    WriteStandardOutput(s.Bytes());
  } else {
    pages = w.SaveToStreamPDF(*AFile, o.PDFA1, user, owner, perms, o.Tagged, o.PdfUA, title);
    AFiles->Commit();
  }
  // Standard output holds the PDF: the summary goes to standard error then.
  const bool encrypted = !user.empty() || !owner.empty();
  std::string kind = o.PDFA1 ? (o.Tagged ? "/A-1a" : "/A-1b") : encrypted ? " (encrypted)" : "";
  if (o.PdfUA) kind += o.PDFA1 ? " and PDF/UA-1" : "/UA-1";
  std::fprintf(out == "-" ? stderr : stdout, "%s: %s written as PDF%s\n", out.c_str(), Plural(pages, "page").c_str(),
               kind.c_str());
  return 0;
}

}  // namespace wordloom
