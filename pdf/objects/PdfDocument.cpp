/*
 * Builds a PDF document as a graph of objects and writes it to a stream. NewDoc sets up the
 * cross-reference table, trailer, catalog, info and page tree, and AddPage and the XObject methods
 * then add to them. Saving runs in three steps: Begin completes the catalog and writes the header,
 * optional page flushes write finished objects early, and End writes the rest with the
 * cross-reference and trailer. An entry's byte offset tells the steps what is already written.
 * Options that change the basic structure either restart the document or must be set before the
 * first page.
 */
#include "pdf/objects/PdfDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfEncryption.h"
#include "pdf/objects/PdfObjectStream.h"
#include "pdf/objects/PdfStructure.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/images/PdfSrgbProfile.h"
#include "pdf/objects/PdfVersion.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

namespace qmv {

// Gives portrait sizes in points, 1/72 inch, so A4 is 595 by 842. The size value indexes the table
// directly, so the rows must stay in the order of the enumeration; psUserDefined has no row and
// yields zeros before the lookup.
void PdfPaperSize(TPDFPaperSize ASize, uint32_t& AWidth, uint32_t& AHeight) {
  static const uint32_t sizes[][2] = {{595, 842},   {419, 595},   {842, 1190}, {1190, 1683},
                                      {1683, 2382}, {2382, 3369}, {612, 792},  {612, 1008}};
  if (ASize == psUserDefined) {
    AWidth = AHeight = 0;
    return;
  }
  AWidth = sizes[ASize][0];
  AHeight = sizes[ASize][1];
}

TPdfDocument::TPdfDocument(bool AUseOutlines, int ACodePage, bool APDFA1, TPdfEncryption* AEncryption)
    : FUseOutlines(AUseOutlines), fPDFA1(APDFA1), fEncryption(AEncryption) {
  // This platform's ANSI code page is Windows-1252 (character set 0).
  FCodePage = ACodePage ? ACodePage : 1252;
  FCharSet = 0;
  SetDefaultPaperSize(psA4);
  // The canvas must exist before AddPage hands it a page; NewDoc, through FreeDoc, also detaches
  // it from any page.
  FCanvas = std::make_unique<TPdfCanvas>(this);
  NewDoc();
}

TPdfDocument::~TPdfDocument() { FreeDoc(); }

// Drops the whole object graph but keeps the options, so NewDoc can rebuild from them. The trailer
// was built on the cross-reference table and goes before it. The raw pointers refer to objects of
// the old graph, so they are cleared: Info() then creates a new dictionary, while OutlineRoot()
// and AddPage() throw.
void TPdfDocument::FreeDoc() {
  fSaveToStreamWriter.reset();
  FXObjectList.reset();
  FFontList.clear();
  FObjectList.clear();
  FDestinations.clear();
  fBookMarks.clear();
  fMissingBookmarks.clear();
  fRawPages.clear();
  FTrailer.reset();
  FXref.reset();
  FRoot = nullptr;
  FInfo = nullptr;
  FOutlineRoot = nullptr;
  FCurrentPages = nullptr;
  FOutputIntents = nullptr;
  FMetaData = nullptr;
  fEncryptionObject = nullptr;
  fLastOutline = nullptr;
  fSaved = false;
  fFlushedEarly = false;
  // A tagged document stays tagged, with a tree of its own new objects.
  if (FStructTree) FStructTree = std::make_unique<TPdfStructTree>(this);
  // Without this the canvas would keep pointing at a page of the discarded document. It also makes
  // HasPage() false, which the save methods check.
  if (FCanvas) FCanvas->SetPage(nullptr);
}

// Discards all content and builds an empty document from the current options. It starts at PDF
// 1.3, and the features switched on below raise the version as they need it.
void TPdfDocument::NewDoc() {
  fLastOutline = nullptr;
  FreeDoc();
  FXref = std::make_unique<TPdfXref>();
  FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
  FXObjectList = std::make_unique<TPdfArray>(FXref.get());
  fFileFormat = pdf13;

  auto* catalog = new TPdfDictionary(FXref.get());
  // The trailer's Root must be an indirect object, so the catalog gets its entry in the table
  // before it is linked.
  FXref->AddObject(catalog);
  catalog->AddItem("Type", "Catalog");
  FTrailer->Attributes()->AddItem("Root", catalog);
  FRoot = OwnWrapper(std::make_unique<TPdfCatalog>(this));
  FRoot->SetData(catalog);
  FRoot->SetPageLayout(plSinglePage);

  if (FUseOutlines) {
    FOutlineRoot = OwnWrapper(std::make_unique<TPdfOutlineRoot>(this));
    catalog->AddItem("Outlines", FOutlineRoot->Data());
  }
  CreateInfo();
  Info()->SetCreationDate(PdfNowUTC());
  FCurrentPages = CreatePages(nullptr);

  if (FUseOptionalContent) {
    RaiseFileFormat(pdf15);
    auto* oc = new TPdfDictionary(FXref.get());
    auto* d = new TPdfDictionary(FXref.get());
    // Layers are visible unless listed in OFF; the empty arrays are there for layers to be added
    // later.
    d->AddItem("BaseState", "ON");
    d->AddItem("OFF", new TPdfArray(FXref.get()));
    d->AddItem("Order", new TPdfArray(FXref.get()));
    d->AddItem("ListMode", "AllPages");
    d->AddItem("RBGroups", new TPdfArray(FXref.get()));
    oc->AddItem("D", d);
    oc->AddItem("OCGs", new TPdfArray(FXref.get()));
    catalog->AddItem("OCProperties", oc);
  }
  fFileIDNeeded = fEncryption != nullptr;
  if (fPDFA1) {
    RaiseFileFormat(pdf14);
    // Encryption and PDF/A-1 exclude each other, so this combination throws from the constructor
    // as well as from SetPDFA1.
    if (fEncryption) throw EPdfInvalidOperation("PDF/A-1 not allowed when encryption is enabled");
    fUseFontFallBack = true;
    FOutputIntents = new TPdfArray(FXref.get());
    auto* intent = new TPdfDictionary(FXref.get());
    intent->AddItem("Type", "OutputIntent");
    intent->AddItem("S", "GTS_PDFA1");
    intent->AddItemText("OutputConditionIdentifier", "sRGB IEC61966-2.1");
    intent->AddItemText("RegistryName", "http://www.color.org");
    intent->AddItemText("Info", "sRGB IEC61966-2.1");
    auto* icc = new TPdfStream(this);
    // N is the number of colour components in the profile, three for RGB.
    icc->Attributes()->AddItem("N", 3);
    icc->Writer().Add(PdfSrgbProfile().data(), PdfSrgbProfile().size());
    intent->AddItem("DestOutputProfile", icc);
    FOutputIntents->AddItem(intent);
    catalog->AddItem("OutputIntents", FOutputIntents);
    AddMetadataStream();
    // Conformance level B, or A when the document is tagged (the XMP
    // packet says which when saving begins).
    fFileIDNeeded = true;
  }
  // The PDF/A-1 branch may have made the stream already; the catalog holds only one.
  if (FPdfUA && !FMetaData) AddMetadataStream();
  if (fFileIDNeeded) CreateFileID();
  // Comes after CreateFileID because attaching needs the finished identifier.
  if (fEncryption) fEncryption->AttachDocument(this);
}

// The catalog's XMP stream (never compressed); its packet is written when
// saving begins.
void TPdfDocument::AddMetadataStream() {
  FMetaData = new TPdfStream(this);
  FMetaData->Attributes()->AddItem("Subtype", "XML");
  FMetaData->Attributes()->AddItem("Type", "Metadata");
  FMetaData->SetFilter("");
  FRoot->Data()->AddItem("Metadata", FMetaData);
}

void TPdfDocument::CreateFileID() {
  // Random bytes from the system's generator, hashed with the creation time:
  // two files written in the same tick still differ. The identifier must
  // exist before any content (the encryption key depends on it).
  uint8_t seed[24];
  QMVRandomBytes(seed, 16);
  TDateTime now = PdfNowUTC();
  // Bytes 0 to 15 are random and 16 to 23 hold the eight bytes of the time value, which fills the
  // 24-byte seed.
  std::memcpy(seed + 16, &now, 8);
  TMD5Digest d = QMVMD5(seed, sizeof seed);
  std::copy(d.begin(), d.end(), fFileID.begin());
  std::string hex = "<";
  static const char digits[] = "0123456789abcdef";
  for (uint8_t b : fFileID) {
    // High half first: 0xA5 gives "a5". The 16 digest bytes make 32 digits between the angle
    // brackets.
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  hex += '>';
  auto* ids = new TPdfArray(FXref.get());
  ids->AddItem(new TPdfRawText(hex));
  // The first identifier stays with a file through later updates and the second changes with them;
  // a newly made file has both equal.
  ids->AddItem(new TPdfRawText(hex));
  FTrailer->Attributes()->AddItem("ID", ids);
}

// Registers the dictionary and links it from the trailer before wrapping it, so that values set
// through Info() end up in the saved file.
void TPdfDocument::CreateInfo() {
  auto* info = new TPdfDictionary(FXref.get());
  FXref->AddObject(info);
  info->AddItemText("Producer", WordloomPdfProducer());
  FTrailer->Attributes()->AddItem("Info", info);
  FInfo = OwnWrapper(std::make_unique<TPdfInfo>());
  FInfo->SetData(info);
}

TPdfInfo* TPdfDocument::Info() {
  if (!FInfo) CreateInfo();
  return FInfo;
}

TPdfOutlineRoot* TPdfDocument::OutlineRoot() const {
  if (!FOutlineRoot) throw EPdfInvalidOperation("OutlineRoot");
  return FOutlineRoot;
}

// psUserDefined only records the choice and keeps the current width and height, since PdfPaperSize
// would return zeros for it.
void TPdfDocument::SetDefaultPaperSize(TPDFPaperSize V) {
  FDefaultPaperSize = V;
  if (V != psUserDefined) PdfPaperSize(V, FDefaultPageWidth, FDefaultPageHeight);
}

// Setting one dimension by hand means the named size no longer holds, so the size becomes
// user-defined; the other dimension stays as it was.
void TPdfDocument::SetDefaultPageWidth(uint32_t V) {
  FDefaultPageWidth = V;
  FDefaultPaperSize = psUserDefined;
}

void TPdfDocument::SetDefaultPageHeight(uint32_t V) {
  FDefaultPageHeight = V;
  FDefaultPaperSize = psUserDefined;
}

void TPdfDocument::SetDefaultPageLandscape(bool V) {
  // Swaps only on a real change, so repeated calls are harmless: A4 goes from 595 by 842 to 842 by
  // 595 once.
  if (V != DefaultPageLandscape()) std::swap(FDefaultPageWidth, FDefaultPageHeight);
}

// Restarts the document, since the layer dictionaries are made in NewDoc. Pages and other content
// added before the call are lost, so set it first.
void TPdfDocument::SetUseOptionalContent(bool V) {
  FUseOptionalContent = V;
  NewDoc();
}

// Also restarts the document and loses its content, because the output intent, metadata and file
// identifier are set up in NewDoc.
void TPdfDocument::SetPDFA1(bool V) {
  fPDFA1 = V;
  NewDoc();
}

// Has no effect on a 1.6 document. Otherwise false selects 1.4, not the 1.3 that NewDoc begins
// with.
void TPdfDocument::SetGeneratePDF15File(bool V) {
  if (fFileFormat == pdf16) return;
  fFileFormat = V ? pdf15 : pdf14;
}

TPdfDictionary* TPdfDocument::CreatePages(TPdfDictionary* AParent) {
  auto* pages = new TPdfDictionary(FXref.get());
  FXref->AddObject(pages);
  // Kids and Count change with each added page, so page flushes must pass this node over; it is
  // written in SaveToStreamDirectEnd.
  pages->SetSaveAtTheEnd(true);
  pages->AddItem("Type", "Pages");
  pages->AddItem("Kids", new TPdfArray(FXref.get()));
  pages->AddItem("Count", 0);
  // With a Pages parent the new node becomes its child; with null or another type it becomes the
  // root of the page tree.
  if (AParent && AParent->TypeOf() == "Pages") {
    TPdfArray* kids = AParent->PdfArrayByName("Kids");
    kids->AddItem(pages);
    AParent->AddItem("Count", kids->ItemCount());
    pages->AddItem("Parent", AParent);
  } else {
    FRoot->SetPages(pages);
  }
  return pages;
}

// Appends a page with empty resources and content and makes it the canvas's current page. The
// structure keys are written only if the document is already tagged, which is why SetTagged
// refuses to change once pages exist.
TPdfPage* TPdfDocument::AddPage() {
  if (!FCurrentPages) throw EPdfInvalidOperation("AddPage");
  auto* page = new TPdfPage(this);
  fRawPages.push_back(page);
  TPdfArray* kids = FCurrentPages->PdfArrayByName("Kids");
  kids->AddItem(page);
  // Counts the leaves below the root; our tree has one level of pages.
  FCurrentPages->AddItem("Count", kids->ItemCount());
  page->AddItem("Type", "Page");
  page->AddItem("Parent", FCurrentPages);
  auto* res = new TPdfDictionary(FXref.get());
  res->AddItem("Font", new TPdfDictionary(FXref.get()));
  res->AddItem("XObject", new TPdfDictionary(FXref.get()));
  res->AddItem("ProcSet", TPdfArray::CreateNames(FXref.get(), {"PDF", "Text", "ImageC"}));
  page->AddItem("Resources", res);
  auto* contents = new TPdfStream(this);
  page->AddItem("Contents", contents);
  if (FStructTree) {
    // The page's key in the parent tree is its index; its annotations are
    // visited in the order of the structure.
    page->AddItem("StructParents", static_cast<int32_t>(fRawPages.size()) - 1);
    page->AddItem("Tabs", "S");
  }
  FCanvas->SetPage(page);
  return page;
}

// ---- XObjects

int TPdfDocument::RegisterXObject(TPdfObject* AObject, std::string_view AName) {
  if (!AObject) throw EPdfInvalidValue("RegisterXObject: no AObject");
  auto* x = dynamic_cast<TPdfXObject*>(AObject);
  if (!x || x->Attributes()->TypeOf() != "XObject") throw EPdfInvalidValue("RegisterXObject: no XObject");
  // A direct object has no entry in the table yet; adding it only in that case avoids a second
  // entry for the same object.
  if (x->ObjectType() == otDirectObject) FXref->AddObject(x);
  if (x->Attributes()->ValueByName("Name")) return -1;
  if (GetXObject(AName)) throw EPdfInvalidValue("RegisterXObject: dup name " + std::string(AName));
  int index = FXObjectList->AddItem(x);
  // GetXObjectIndex searches by this entry, so the object can be found by name only once it is
  // set.
  x->Attributes()->AddItem("Name", AName);
  return index;
}

// Stricter than RegisterXObject: the object must also have a Subtype, and a name in use throws
// even if the object passed is already named.
void TPdfDocument::AddXObject(std::string_view AName, TPdfXObject* AValue) {
  if (GetXObject(AName)) throw EPdfInvalidValue("AddXObject: dup name " + std::string(AName));
  if (!AValue || !AValue->Attributes() || AValue->Attributes()->TypeOf() != "XObject" ||
      !AValue->Attributes()->ValueByName("Subtype"))
    throw EPdfInvalidValue("AddXObject: invalid TPdfImage " + std::string(AName));
  if (AValue->ObjectType() == otDirectObject) FXref->AddObject(AValue);
  RegisterXObject(AValue, AName);
}

TPdfXObject* TPdfDocument::GetXObject(std::string_view AName) const {
  int i = GetXObjectIndex(AName);
  return i < 0 ? nullptr : dynamic_cast<TPdfXObject*>(FXObjectList->Items(i));
}

// A linear search comparing Name entries; each lookup costs time in proportion to the number of
// XObjects. Returns -1 when nothing matches, which GetXObject turns into null.
int TPdfDocument::GetXObjectIndex(std::string_view AName) const {
  for (int i = 0; i < FXObjectList->ItemCount(); ++i) {
    auto* x = dynamic_cast<TPdfXObject*>(FXObjectList->Items(i));
    if (!x) continue;
    TPdfName* n = x->Attributes()->PdfNameByName("Name");
    if (n && n->Value() == AName) return i;
  }
  return -1;
}

// ---- saving

namespace {

// Escapes text for element content, where quotes need no escaping. Each input character is looked
// at once, so the ampersands it produces are not escaped again: "R&D <1>" becomes "R&amp;D
// &lt;1&gt;".
std::string XmlEscape(std::string_view s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

}  // namespace

// Builds the packet from the same Info values that the trailer's dictionary holds, so the two
// descriptions agree. The modification date must therefore be set before this is called, as
// SaveToStreamDirectBegin does.
std::string TPdfDocument::XmpPacket() {
  TPdfInfo* info = Info();
  auto iso = [](TDateTime d) {
    TMemoryStream m;
    TPdfWrite w(nullptr, m);
    w.AddIso8601(d);
    // The Z marks the time as UTC, matching the PdfNowUTC values stored in Info.
    return w.ToPDFString() + "Z";
  };
  auto t = [](UStringView u) { return XmlEscape(ToUtf8(u)); };
  std::string x;
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Wordloom\">";
  x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">";
  x += "<xmp:CreateDate>" + iso(info->CreationDate()) + "</xmp:CreateDate>";
  x += "<xmp:ModifyDate>" + iso(info->ModDate()) + "</xmp:ModifyDate>";
  x += "<xmp:CreatorTool>" + t(info->Creator()) + "</xmp:CreatorTool></rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
  x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + t(info->Title()) + "</rdf:li></rdf:Alt></dc:title>";
  x += "<dc:creator><rdf:Seq><rdf:li xml:lang=\"x-default\">" + t(info->Author()) +
       "</rdf:li></rdf:Seq></dc:creator>";
  x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + t(info->Subject()) +
       "</rdf:li></rdf:Alt></dc:description></rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";
  x += "<pdf:Keywords>" + t(info->Keywords()) + "</pdf:Keywords>";
  x += "<pdf:Producer>" + XmlEscape(WordloomPdfProducer()) + "</pdf:Producer></rdf:Description>";
  if (fPDFA1) {
    // Conformance A needs the structure tree; without one the file is B.
    x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">";
    x += std::string("<pdfaid:part>1</pdfaid:part><pdfaid:conformance>") + (Tagged() ? "A" : "B") +
         "</pdfaid:conformance></rdf:Description>";
  }
  if (FPdfUA) {
    x += "<rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">";
    x += "<pdfuaid:part>1</pdfuaid:part></rdf:Description>";
  }
  x += "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  return x;
}

void TPdfDocument::SaveToStream(TStream& AStream, TDateTime ForceModDate) {
  if (!FCanvas->HasPage()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
  SaveToStreamDirectBegin(AStream, ForceModDate);
  SaveToStreamDirectEnd();
}

// Commit is reached only when the whole document was written; an exception from SaveToStream skips
// it.
void TPdfDocument::SaveToFile(const std::string& FileName) {
  TQMVOutputFile f(FileName);
  SaveToStream(f);
  f.Commit();
}

void TPdfDocument::SetTagged(bool V) {
  // Asking for the state already in force is allowed even after pages exist; only a real change is
  // refused.
  if (V == Tagged()) return;
  if (!fRawPages.empty()) throw EPdfInvalidOperation("SetTagged: pages already made");
  FStructTree = V ? std::make_unique<TPdfStructTree>(this) : nullptr;
  if (V) RaiseFileFormat(pdf14);
}

// Switching this on also tags the document and ensures a metadata stream for the identification.
// Switching it off leaves the document tagged.
void TPdfDocument::SetPdfUA(bool V) {
  if (V == FPdfUA) return;
  if (!fRawPages.empty()) throw EPdfInvalidOperation("SetPdfUA: pages already made");
  FPdfUA = V;
  if (V) SetTagged(true);
  if (V && !FMetaData) AddMetadataStream();
}

// Starts a save: completes the catalog, settles the version and writes the header. The writer it
// creates marks a save as in progress until SaveToStreamDirectEnd takes it, so a second call
// before then throws.
void TPdfDocument::SaveToStreamDirectBegin(TStream& AStream, TDateTime ForceModDate) {
  if (fSaveToStreamWriter) throw EPdfInvalidOperation("SaveToStreamDirectBegin called twice");
  if (fFlushedEarly)
    // Page flushes dropped the content of written pages: a second file would lack them.
    throw EPdfInvalidOperation("SaveToStreamDirectBegin: pages were flushed by an earlier save");
  if (fSaved) {
    // A new save writes every object again, at its new offset.
    for (int i = 1; i < FXref->ItemCount(); ++i) {
      // An offset below 1 means not yet written; the loops in the flush and in
      // SaveToStreamDirectEnd rely on this.
      FXref->Items(i)->FByteOffset = -1;
      FXref->Items(i)->FObjectStreamIndex = -1;
    }
  }
  // Zero stands for no forced date and takes the current time. This precedes XmpPacket, which
  // copies the date.
  Info()->SetModDate(ForceModDate != 0 ? ForceModDate : PdfNowUTC());
  FRoot->SaveOpenAction();
  if (FStructTree) {
    TPdfDictionary* catalog = FRoot->Data();
    FStructTree->Finish(catalog);
    // A tagged document names its title in the window, as readers of
    // accessible files expect.
    auto* prefs = new TPdfDictionary(FXref.get());
    prefs->AddItem("DisplayDocTitle", new TPdfBoolean(true));
    catalog->AddItem("ViewerPreferences", prefs);
  }
  if (!FLanguage.empty()) FRoot->Data()->AddItemText("Lang", FLanguage);
  // A structure tree is thousands of small dictionaries: PDF 1.5 packs them
  // into a compressed object stream (PDF/A-1, on PDF 1.4, allows none).
  if (FStructTree && !fPDFA1) RaiseFileFormat(pdf15);
  if ((fPDFA1 || FPdfUA) && FMetaData) {
    // Cleared first because the stream still holds the packet of an earlier save, and a second one
    // would be appended to it.
    FMetaData->ClearContent();
    FMetaData->Writer().Add(XmpPacket());
  }
  fSaveToStreamWriter = std::make_unique<TPdfWrite>(this, AStream);
  TPdfWrite& W = *fSaveToStreamWriter;
  // The version must be final here, since the header goes out first. The bytes above 0x7F in the
  // second line mark the file as binary for transfer tools. The header also puts the first object
  // at offset 9 or later, so a written object has an offset of at least 1.
  switch (fFileFormat) {
    case pdf13:
      W.Add("%PDF-1.3\n");
      break;
    case pdf14:
      W.Add("%PDF-1.4\n%\xE4\xE5\xE6\xF0\n");
      break;
    case pdf15:
      W.Add("%PDF-1.5\n%\xF1\xF2\xF3\xF4\n");
      break;
    case pdf16:
      W.Add("%PDF-1.6\n%\xF5\xF6\xF7\xF8\n");
      break;
  }
}

// Writes the objects that are finished so far and releases stream content, which keeps memory low
// in long documents. Call it between SaveToStreamDirectBegin and SaveToStreamDirectEnd, with a
// page on the canvas.
void TPdfDocument::SaveToStreamDirectPageFlush(bool FlushCurrentPageNow) {
  if (!fSaveToStreamWriter || !FCanvas->HasPage()) throw EPdfInvalidOperation("SaveToStreamDirectPageFlush");
  if (FlushCurrentPageNow) FCanvas->Page()->ForceSaveNow();
  TPdfWrite& W = *fSaveToStreamWriter;
  // Entry 0 is the head of the free list in a cross-reference table and holds no object, so
  // counting starts at 1.
  for (int i = 1; i < FXref->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXref->Items(i);
    if (e->FByteOffset >= 1 || !e->Value() || e->Value()->SaveAtTheEnd()) continue;
    auto* s = dynamic_cast<TPdfStream*>(e->Value());
    // The current page's content may still grow unless the caller says it is done.
    if (s && s == FCanvas->Contents() && !FlushCurrentPageNow) continue;
    // Taken before writing, because the cross-reference must give the position of the object's
    // first byte.
    e->FByteOffset = W.Position();
    e->Value()->WriteValueTo(W);
    W.Add('\n');
    if (s) {
      // Finished content is not kept, which is the point of flushing.
      s->ClearContent();
      // From here on only the current save can complete the file; SaveToStreamDirectBegin refuses
      // another until NewDoc resets the flag.
      fFlushedEarly = true;
    }
  }
}

// Writes what the flushes left, including the page tree, then the cross-reference and trailer. The
// order is fixed: outlines and fonts are completed before the object loop, and offsets are known
// only after it.
void TPdfDocument::SaveToStreamDirectEnd() {
  if (!fSaveToStreamWriter) throw EPdfInvalidOperation("SaveToStreamDirectEnd");
  // The writer goes whatever happens, so a failed save can be retried.
  std::unique_ptr<TPdfWrite> writer = std::move(fSaveToStreamWriter);
  TPdfWrite& W = *writer;
  if (FUseOutlines && FOutlineRoot) FOutlineRoot->Save();
  for (auto& f : FFontList) f->PrepareForSaving();
  if (fFileFormat >= pdf15) FTrailer->ToCrossReference(this);
  // Null below PDF 1.5, where a classic table is written instead.
  TPdfStream* xrefStream = FTrailer->CrossReference();
  for (int i = 1; i < FXref->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXref->Items(i);
    // Skips objects a flush has already written. The cross-reference stream is left out too,
    // because it needs the offsets of the others and goes out with the trailer.
    if (e->FByteOffset >= 1 || !e->Value() || e->Value() == xrefStream) continue;
    e->FByteOffset = W.Position();
    e->Value()->WriteValueTo(W);
    W.Add('\n');
  }
  // All other objects are written by now, so this position is where the cross-reference begins, in
  // either form.
  FTrailer->SetXrefAddress(W.Position());
  if (xrefStream) {
    // The cross-reference stream's own entry is where it starts.
    FXref->Items(xrefStream->ObjectNumber())->FByteOffset = FTrailer->XrefAddress();
  } else {
    FXref->WriteTo(W);
  }
  // Size counts entry 0 as well, so ten objects give 11. It has to be set before the trailer is
  // written.
  FTrailer->Attributes()->AddItem("Size", FXref->ItemCount());
  FTrailer->WriteTo(W);
  W.Save();
  // Tells the next SaveToStreamDirectBegin to reset the offsets; otherwise the loops would take
  // every object for written.
  fSaved = true;
}

}  // namespace qmv
