/*
 * Implements the Python document object on top of TWordloom: Open reads a source into a new
 * object, and the other methods export, render or describe it. Calls on a loaded document take a
 * TBusy first, then check arguments and options, and only then start the work. That work runs in
 * lambdas handed to Unlocked, which touch C++ values alone; Python objects are built from the
 * results after it returns. Keep that split when adding a method. Passwords travel in TSecret, so
 * they are wiped on every way out, exceptions included.
 */
#include "python/src/Document.h"

#include <new>

#include "component/QMVDocumentInfo.h"
#include "component/QMVFileFormats.h"
#include "component/QMVPageCount.h"
#include "component/QMVPdfPermissions.h"
#include "document/editor/QMVLogEditor.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVPasswordFile.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"
#include "toolkit/printing/QMVPrinterPNG.h"
#include "python/src/Errors.h"

namespace py = pybind11;

namespace wordloom::python {

namespace {

// A password held only as long as a call needs it, wiped when it goes.
struct TSecret {
  // Not copyable, so that no second copy is left unwiped; functions take a TSecret by reference.
  qmv::UString Value;
  TSecret() = default;
  TSecret(const TSecret&) = delete;
  TSecret& operator=(const TSecret&) = delete;
  ~TSecret() { Wipe(); }
  void Wipe() {
    // Has to run before clear(), which sets the size to 0 and would leave nothing to overwrite.
    // The size is in bytes, two for each code unit.
    qmv::QMVCleanse(Value.data(), Value.size() * sizeof(char16_t));
    Value.clear();
  }
};

// A password given as str or bytes (UTF-8); None leaves ASecret empty.
void TakePassword(py::handle APassword, const char* AName, TSecret& ASecret) {
  if (APassword.is_none()) return;
  std::string bytes;
  if (py::isinstance<py::str>(APassword) || py::isinstance<py::bytes>(APassword))
    bytes = py::cast<std::string>(APassword);
  else
    throw py::type_error(std::string(AName) + " must be str or bytes");
  ASecret.Value = qmv::U8(bytes);
  // The UTF-8 copy is wiped as soon as it is converted; ASecret then wipes the UTF-16 one.
  qmv::QMVCleanse(bytes);
}

std::string PathOf(py::handle APath) {
  // os.fspath accepts str, bytes and path objects and raises TypeError for others, which Open
  // rewords; os.fsdecode then turns a bytes path into str.
  py::module_ os = py::module_::import("os");
  return py::cast<std::string>(os.attr("fsdecode")(os.attr("fspath")(APath)));
}

std::string FormatName(qmv::TQMVFileType AType) {
  const qmv::TQMVFileFormat* f = qmv::QMVFileFormat(AType);
  return f ? qmv::ToUtf8(f->Name) : std::string();
}

// The type a format name given by the caller stands for, written or read.
qmv::TQMVFileType GivenType(const std::string& AName, bool AWrite) {
  // The same mistake raises a different error by direction: ValueError when writing, the format
  // error when reading. A known format may still work in one direction only, hence the two checks
  // at the end.
  const qmv::TQMVFileType type = qmv::QMVFileTypeOfFormatName(qmv::U8(AName));
  if (type == qmv::aftUnknown) {
    if (AWrite) throw py::value_error("unknown format '" + AName + "'");
    RaiseFormatError("unknown format '" + AName + "'");
  }
  const qmv::TQMVFileFormat* f = qmv::QMVFileFormat(type);
  if (AWrite && !f->Write) throw py::value_error("the format '" + AName + "' is not written");
  if (!AWrite && !f->Read) RaiseFormatError("the format '" + AName + "' is not read");
  return type;
}

}  // namespace

// The keyword options of one save, filled by ParseOptionsOf and read by Write. The defaults here
// are what a call without options gets.
struct TPyDocument::TSaveOptions {
  bool PDFA = false;
  bool Tagged = true;  // a structure tree for screen readers unless tagged=False
  bool PdfUA = false;  // PDF/UA-1: tagged, with a title
  qmv::UString Title;  // over the document's own
  TSecret User, Owner, DocxPassword;
  // Tells permissions that were given and come to 0 from none given, for which Write takes the
  // default set.
  bool PermissionsGiven = false;
  qmv::TQMVPdfEncryptionPermissions Permissions = 0;
};

TPyDocument::TBusy::TBusy(TPyDocument& ADoc) : FDoc(ADoc) {
  // The exchange sets the flag and reads the old value in one step, so of two calls at once only
  // one gets in. It also refuses a nested call from the same thread, so a method that holds a
  // TBusy must not call another that takes one. Throwing here means no destructor runs for the
  // refused TBusy, so the flag of the call in progress stays set.
  if (FDoc.FBusy.exchange(true))
    RaiseError("the document is in use by another thread (a document belongs to one thread at a time)");
}

// FW is read from FOwned, so FOwned has to be declared before FW in the class.
TPyDocument::TPyDocument() : FOwned(std::make_unique<qmv::TWordloom>()), FW(FOwned.get()) {}
// Borrows a TWordloom that belongs to something else; holding AOwner keeps that owner alive as
// long as this object.
TPyDocument::TPyDocument(std::shared_ptr<void> AOwner, qmv::TWordloom& AOutput)
    : FOwner(std::move(AOwner)), FW(&AOutput), FType(qmv::aftDOCX) {}
TPyDocument::~TPyDocument() = default;

std::unique_ptr<TPyDocument> TPyDocument::Open(py::object ASource, std::optional<std::string> AFormat,
                                               py::object APassword, py::object APasswordFile) {
  TSecret password;
  TakePassword(APassword, "password", password);
  std::string passwordFile;
  if (!APasswordFile.is_none()) passwordFile = PathOf(APasswordFile);
  // An empty password counts as not given, so it may stand beside a password file.
  if (!password.Value.empty() && !passwordFile.empty())
    throw py::value_error("give password or password_file, not both");

  // The source: a path, bytes-like data, or a file object read whole.
  std::optional<std::string> path, data;
  std::string name;  // the name whose extension tells the format
  if (py::isinstance<py::bytes>(ASource) || py::isinstance<py::bytearray>(ASource) ||
      py::isinstance<py::memoryview>(ASource)) {
    // PyBytes_FromObject returns a new reference, or null with the Python error set;
    // reinterpret_steal takes that reference over, so it is released.
    PyObject* bytes = PyBytes_FromObject(ASource.ptr());
    if (!bytes) throw py::error_already_set();
    data = py::cast<std::string>(py::reinterpret_steal<py::bytes>(bytes));
  } else if (py::hasattr(ASource, "read")) {
    py::object bytes = ASource.attr("read")();
    // A file opened in text mode returns str from read() and is refused here.
    if (!py::isinstance<py::bytes>(bytes)) throw py::type_error("the file object must be opened in binary mode");
    data = py::cast<std::string>(bytes);
    // The name of a Python file object can also be a number, as for one opened from a descriptor,
    // so only a str is used.
    if (py::hasattr(ASource, "name") && py::isinstance<py::str>(ASource.attr("name")))
      name = py::cast<std::string>(ASource.attr("name"));
  } else {
    try {
      path = PathOf(ASource);
    } catch (const py::error_already_set& e) {
      // Only the TypeError of an unsuitable source is reworded; other Python errors go to the
      // caller unchanged.
      if (!e.matches(PyExc_TypeError)) throw;
      throw py::type_error("source must be a path, bytes or a binary file object");
    }
    name = *path;
  }

  auto doc = std::make_unique<TPyDocument>();
  qmv::TQMVFileType type = AFormat ? GivenType(*AFormat, false) : qmv::QMVFileTypeOfName(qmv::U8(name));
  // GivenType has already made this check for a format given by name; here it catches one that the
  // file name led to.
  if (type != qmv::aftUnknown && !qmv::QMVFileFormat(type)->Read)
    RaiseFormatError("the format '" + FormatName(type) + "' is not read");
  // LoadFromFile takes no type, so it serves only when the path itself told the format. A given
  // format, or one still unknown, goes through a stream and LoadFromStream with the type.
  const bool byName = !AFormat && path && type != qmv::aftUnknown;
  // Captures two locals by reference, so it must not outlive this call: it is reset after the
  // load. Should the load throw, doc was declared after both and is destroyed before them.
  // Returning false means there is no password to offer.
  doc->FW->OnPassword = [&password, &passwordFile](qmv::UString& AValue) {
    if (!password.Value.empty()) AValue = password.Value;
    else if (!passwordFile.empty()) AValue = qmv::QMVReadPasswordFile(passwordFile);
    else return false;
    return true;
  };
  bool unknown = false;
  Unlocked(true, [&] {
    if (byName) {
      doc->FW->LoadFromFile(qmv::U8(*path));
      return;
    }
    std::unique_ptr<qmv::TStream> stream;
    if (path) stream = std::make_unique<qmv::TFileStream>(*path, qmv::TFileMode::fmOpenRead);
    else stream = std::make_unique<qmv::TMemoryStream>(std::move(*data));
    // Changes the type outside the lambda, so FType below records the format that was found.
    if (type == qmv::aftUnknown) type = qmv::QMVFileTypeOfContent(*stream);
    if (type == qmv::aftUnknown) {
      // Only a flag is set here; the Python error is raised once Unlocked has returned.
      unknown = true;
      return;
    }
    doc->FW->LoadFromStream(*stream, type);
  });
  doc->FW->OnPassword = nullptr;
  if (unknown) RaiseFormatError("cannot tell the format of " + (path ? *path : std::string("the data")) +
                                ": give format=");
  doc->FType = type;
  // What the load reported without failing is kept as warnings, converted to UTF-8.
  for (const auto& e : doc->FW->Errors().Text().Items()) doc->FWarnings.push_back(qmv::ToUtf8(e.Str));
  return doc;
}

std::string TPyDocument::Format() const { return FormatName(FType); }

py::str TPyDocument::Text() {
  TBusy busy(*this);
  std::string text;
  Unlocked(false, [&] {
    qmv::TMemoryStream s;
    FW->SaveToStream(s, qmv::aftTXT);
    text = s.TakeBytes();
  });
  // A lone surrogate of the document stays one in the str, so nothing is lost.
  PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass");
  // Null means that Python has already set the error, which is passed on as it is.
  if (!str) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(str);
}

void TPyDocument::ParseOptions(qmv::TQMVFileType AType, const py::kwargs& AOptions, TSaveOptions& o) const {
  try {
    ParseOptionsOf(AType, AOptions, o);
  } catch (const qmv::EQMVError& e) {
    Raise(e, false);  // a password file that cannot be read
  }
}

// Each key is tested together with the output type, so an option of another format ends in the
// TypeError: pdfa is refused for DOCX, and set_password for PDF.
void TPyDocument::ParseOptionsOf(qmv::TQMVFileType AType, const py::kwargs& AOptions, TSaveOptions& o) const {
  for (auto [key, value] : AOptions) {
    const std::string k = py::cast<std::string>(key);
    if (AType == qmv::aftPDF && k == "pdfa") {
      o.PDFA = py::cast<bool>(value);
    } else if (AType == qmv::aftPDF && k == "tagged") {
      o.Tagged = py::cast<bool>(value);
    } else if (AType == qmv::aftPDF && k == "pdfua") {
      o.PdfUA = py::cast<bool>(value);
    } else if (AType == qmv::aftPDF && k == "title") {
      if (!value.is_none()) o.Title = qmv::U8(py::cast<std::string>(value));
    } else if (AType == qmv::aftPDF && (k == "user_password" || k == "owner_password")) {
      TakePassword(value, k.c_str(), k == "user_password" ? o.User : o.Owner);
    } else if (AType == qmv::aftPDF && (k == "user_password_file" || k == "owner_password_file")) {
      if (!value.is_none()) (k == "user_password_file" ? o.User : o.Owner).Value = qmv::QMVReadPasswordFile(PathOf(value));
    } else if (AType == qmv::aftPDF && k == "permissions") {
      // "print,copy" or a list of the same names.
      std::string names;
      if (py::isinstance<py::str>(value)) {
        names = py::cast<std::string>(value);
      } else {
        // Joins a list into the comma form: ["print", "copy"] becomes "print,copy", so one parser
        // serves both.
        for (py::handle n : value) names += (names.empty() ? "" : ",") + py::cast<std::string>(n);
      }
      std::string bad;
      if (!qmv::QMVPdfPermissionsOfNames(names, o.Permissions, bad))
        throw py::value_error("unknown permission '" + bad + "'");
      o.PermissionsGiven = true;
    } else if (AType == qmv::aftDOCX && k == "set_password") {
      TakePassword(value, "set_password", o.DocxPassword);
    } else if (AType == qmv::aftDOCX && k == "set_password_file") {
      if (!value.is_none()) o.DocxPassword.Value = qmv::QMVReadPasswordFile(PathOf(value));
    } else {
      throw py::type_error("unexpected option '" + k + "' for " + FormatName(AType) + " output");
    }
  }
}

// Returns the result of the PDF export, or -1 for other formats, which Save turns into None.
// AFiles and AFile are given together or both null; with them, formats other than PDF go through
// SaveToOutput, while PDF uses AStream alone. PDF/UA forces tagging, so pdfua=True wins over
// tagged=False.
int TPyDocument::Write(qmv::TQMVFileType AType, TSaveOptions& o, qmv::TStream& AStream, qmv::TQMVOutputFileSet* AFiles,
                       qmv::TQMVOutputFile* AFile) {
  if (AType == qmv::aftPDF)
    return FW->SaveToStreamPDF(AStream, o.PDFA, o.User.Value, o.Owner.Value,
                               o.PermissionsGiven ? o.Permissions : qmv::QMVPdfDefaultPermissions, o.Tagged || o.PdfUA,
                               o.PdfUA, o.Title);
  // The component keeps a DOCX password over saves: set for this one only.
  struct Clear {
    qmv::TWordloom& w;
    // A destructor, so the password is also removed when the save throws.
    ~Clear() { w.SetPassword(u""); }
  } clear{*FW};
  FW->SetPassword(o.DocxPassword.Value);
  if (AFiles) FW->SaveToOutput(*AFiles, *AFile, AType);
  else FW->SaveToStream(AStream, AType);
  return -1;
}

py::object TPyDocument::Save(const std::string& APath, std::optional<std::string> AFormat, const py::kwargs& AOptions) {
  TBusy busy(*this);
  qmv::TQMVFileType type = AFormat ? GivenType(*AFormat, true) : qmv::QMVFileTypeOfName(qmv::U8(APath));
  if (type == qmv::aftUnknown) throw py::value_error("cannot tell the format of " + APath + ": give format=");
  if (!qmv::QMVFileFormat(type)->Write) throw py::value_error("the format '" + FormatName(type) + "' is not written");
  TSaveOptions o;
  // Options are parsed before the output file is added, so a wrong option ends the call with no
  // output begun.
  ParseOptions(type, AOptions, o);
  int pages = -1;
  Unlocked(false, [&] {
    // Written beside the target and renamed over it when complete.
    qmv::TQMVOutputFileSet files;
    qmv::TQMVOutputFile& file = files.Add(APath);
    // The file is passed twice: as the stream a PDF is written to and as the output file for other
    // formats.
    pages = Write(type, o, file, &files, &file);
    // Reached only when Write returned; an exception skips the commit.
    files.Commit();
  });
  return pages >= 0 ? py::object(py::int_(pages)) : py::object(py::none());
}

py::bytes TPyDocument::ToBytes(const std::string& AFormat, const py::kwargs& AOptions) {
  TBusy busy(*this);
  // There is no path to tell the format from, so the name is required.
  const qmv::TQMVFileType type = GivenType(AFormat, true);
  TSaveOptions o;
  ParseOptions(type, AOptions, o);
  std::string bytes;
  Unlocked(false, [&] {
    qmv::TMemoryStream s;
    Write(type, o, s, nullptr, nullptr);
    bytes = s.TakeBytes();
  });
  return py::bytes(bytes);
}

// Counts once and keeps the result; a negative FPageCount means not counted yet. Takes no TBusy,
// so that RenderPage can call it while holding one; the caller has to hold it.
int TPyDocument::CountPages() {
  if (FPageCount < 0) Unlocked(false, [&] { FPageCount = qmv::QMVPageCount(*FW->Editor()); });
  return FPageCount;
}

int TPyDocument::PageCount() {
  TBusy busy(*this);
  return CountPages();
}

py::bytes TPyDocument::RenderPage(int APage, int ADpi) {
  TBusy busy(*this);
  if (ADpi < 10 || ADpi > 1200) throw py::value_error("dpi takes a number from 10 to 1200");
  int count = -1;
  std::string png;
  // A page below 1 skips the printing and goes straight to the index error.
  if (APage >= 1)
    Unlocked(false, [&] {
      // The print road, as "wordloom render" takes it: the same pixels.
      qmv::TQMVPrintDoc print;
      print.SetDocument(FW->Editor());
      print.SetFirstPage(APage);
      print.SetLastPage(APage);
      qmv::TQMVPrinterPNG target(std::string(), ADpi);
      try {
        qmv::QMVPrintToTarget(print, target);
      } catch (const qmv::EQMVError&) {
        // The error is taken as "past the end" only when the pages were laid out and APage exceeds
        // their number; otherwise it is a real failure and goes on. Page 9 of 3 sets count to 3,
        // which raises the index error below.
        if (!print.Pages() || APage <= print.Pages()->Count()) throw;
        count = print.Pages()->Count();  // past the last page
        return;
      }
      // First and last page are the same, so the wanted page is sheet 0.
      png = target.Sheets().at(0).PNG;
    });
  if (APage < 1 || count >= 0) {
    // Only a page below 1 gets here without a count, as the failed print has supplied it
    // otherwise.
    if (count < 0) count = CountPages();
    throw py::index_error("page " + std::to_string(APage) + " of a document of " + std::to_string(count) +
                          (count == 1 ? " page" : " pages") + " (pages count from 1)");
  }
  return py::bytes(png);
}

py::dict TPyDocument::Info() {
  TBusy busy(*this);
  qmv::TQMVDocumentInfo info;
  // FType is passed along because the editor alone is handed over, not this object.
  Unlocked(false, [&] { info = qmv::QMVDocumentInfo(*FW->Editor(), FType); });
  py::dict d;
  d["format"] = info.Format;
  d["pages"] = info.Pages;
  d["sections"] = info.Sections;
  d["paragraphs"] = info.Paragraphs;
  d["words"] = info.Words;
  d["styles"] = info.Styles;
  d["bookmarks"] = info.Bookmarks;
  d["revisions"] = info.Revisions;
  py::dict props;
  for (const auto& [name, value] : info.Properties) {
    // "LastModifiedBy" -> "last_modified_by", as Python names go.
    std::string key;
    for (char c : name) {
      if (c >= 'A' && c <= 'Z') {
        // Each capital but a leading one gets an underscore, so a run of capitals is split too:
        // "PDFTitle" would become "p_d_f_title".
        if (!key.empty()) key += '_';
        key += static_cast<char>(c - 'A' + 'a');
      } else {
        key += c;
      }
    }
    props[py::str(key)] = value;
  }
  d["properties"] = props;
  return d;
}

}  // namespace wordloom::python
