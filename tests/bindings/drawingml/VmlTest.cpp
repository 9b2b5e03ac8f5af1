// VML of runs: every w:pict and w:object of the corpus reads into the VML
// binding and is written back as it stood; the typed VML writes and reads
// back the same; damaged or odd VML (formulas directly in a picture, a bad
// true/false value, "0", negative coordinates) never stops the part; text
// boxes are reached through mc:AlternateContent; shapes built in code write
// the golden XML of the rectangle, text box, horizontal rule and watermark.

#include <gtest/gtest.h>

#include <cmath>

#include "bindings/drawingml/RunDrawings.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "tests/bindings/wordml/WmlTestSupport.h"
#include "xml/BndWriteXML.h"

using namespace qmv;
using namespace qmv::vml;

namespace {

// Reads runs, pictures and objects with TRunsDoc, writes them again and compares canonical forms.
// There are two ways out: Written() writes the items themselves, while WriteVml() writes the typed
// VML tree that Vml() finds inside an item. The corpus test uses both and reads the typed output
// once more. The later tests check odd input, compare shapes built in code with golden XML, and
// load a picture from a bare fragment. The declarations below bind the prefixes of the
// hand-written snippets; corpus elements get those of their own part.
const char* const kDecls =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A part of runs and pictures, read as the story binding reads it.
class TRunsDoc : public TBNDDocBase {
 public:
  // Has to happen before a picture gets its content: Vml() and the tests cast that content to
  // TVmlRunPicture with static_cast, which checks nothing.
  TRunsDoc() { dml::DmlInstallRunDrawings(); }
  // Stands for the document element and collects its children as items.
  class TRoot : public TBNDBase {
   public:
    explicit TRoot(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
    TBNDBase* HandleElement(TBNDReader& aReader) override {
      // The first element is taken as the root whatever its name, and returning this brings its
      // children back to the same handler. FInRoot is not reset, so a TRunsDoc can read one
      // document; the root of a second one would be treated as an unknown child.
      if (!FInRoot) {
        FInRoot = true;
        return this;
      }
      // FItems owns the new object and the reader gets a plain pointer to fill it. Another element
      // goes to BndUnknownElement and adds no item, so indexes count just runs, pictures and
      // objects.
      if (aReader.LocalName() == "r") FItems.push_back(std::make_unique<wml::TCT_R>(FOwner));
      else if (aReader.LocalName() == "pict") FItems.push_back(std::make_unique<wml::TCT_Picture>(FOwner));
      else if (aReader.LocalName() == "object") FItems.push_back(std::make_unique<wml::TCT_Object>(FOwner));
      else return BndUnknownElement(aReader, this);
      return FItems.back().get();
    }
    bool FInRoot = false;
    std::vector<std::unique_ptr<TBNDBase>> FItems;
  };
  void Read(const std::string& aXml) {
    TBNDReader reader(Errors(), FRoot);
    reader.SetNamespaced(true);
    // The wps namespace is not in this set, although kDecls declares it. An mc:Choice that
    // requires wps is therefore passed over and its mc:Fallback read, which the text box case
    // below depends on.
    reader.SetUnderstood({bnsW, bnsR, bnsMc, bnsO, bnsV, bnsW10, bnsM, bnsWp, bnsA, bnsPic});
    TMemoryStream in(aXml);
    reader.LoadFromStream(in);
  }
  // The items written back, each under its own name.
  std::string Written() {
    TMemoryStream out;
    TBndWriteXML w;
    w.SaveToStream(out);
    // Remembers how long the XML declaration is, so that it can be cut off and the items placed
    // inside another root.
    const size_t decl = out.Bytes().size();
    for (auto& o : FRoot.FItems) {
      o->CheckAssigned();
      // WriteElement is told its element name by the caller, so the type of the item has to be
      // found out to pass the right one.
      if (auto* r = dynamic_cast<wml::TCT_R*>(o.get())) r->WriteElement(w, u"w:r");
      else if (auto* p = dynamic_cast<wml::TCT_Picture*>(o.get())) p->WriteElement(w, u"w:pict");
      else if (auto* b = dynamic_cast<wml::TCT_Object*>(o.get())) b->WriteElement(w, u"w:object");
    }
    return out.Bytes().substr(decl);
  }
  // Item i must be a picture or an object, because the casts are unchecked. A picture inside a run
  // has to be reached through the content of the run instead.
  const TVMLReader& Vml(size_t i) const {
    return static_cast<const TVmlRunPicture*>(static_cast<wml::TWmlRunDrawing*>(FRoot.FItems.at(i).get())->Content())->FTree;
  }
  TRoot FRoot{this};
};

// The const_cast is needed because Written calls CheckAssigned and WriteElement on a non-const
// reference. The tree of a w:object is written under w:pict as well.
std::string WriteVml(const TVMLReader& aVml) { return dmltest::Written(const_cast<TVMLReader&>(aVml), u"w:pict"); }

// Each element AName (with its nested ones) of APart.
std::vector<std::string> Elements(const std::string& APart, const std::string& AName) {
  std::vector<std::string> out;
  const std::string open = "<" + AName, close = "</" + AName + ">";
  size_t at = 0;
  while ((at = APart.find(open, at)) != std::string::npos) {
    // Rejects longer names that begin the same way: a search for w:object must not stop at
    // <w:objectEmbed. A self-closed <w:pict/> is passed over too, as the next character is a
    // slash.
    const char next = APart[at + open.size()];
    if (next != '>' && next != ' ') {
      at += open.size();
      continue;
    }
    const size_t end = APart.find(close, at);
    if (end == std::string::npos) break;
    out.push_back(APart.substr(at, end + close.size() - at));
    at = end + close.size();
  }
  return out;
}

// The attributes of the root element of APart (its declarations among them).
std::string DocumentDecls(const std::string& APart) {
  // Steps over the XML declaration, comments and a document type to reach the first real element.
  size_t at = APart.find('<');
  while (at != std::string::npos && (APart.compare(at, 2, "<?") == 0 || APart.compare(at, 2, "<!") == 0))
    at = APart.find('<', at + 1);
  if (at == std::string::npos) return std::string();
  // The result starts with the blank after the name, so it can be appended directly to "<root".
  // For <w:document xmlns:w="u"> it is the text from that blank to the closing quote; a root
  // without attributes gives an empty string.
  const size_t name = APart.find_first_of(" \t\r\n>", at);
  return APart.substr(name, APart.find('>', at) - name);
}

// Counts plain text matches. The trailing blank in a pattern such as "<v:shape " keeps v:shapetype
// out of the count.
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(VmlCorpus, EveryPictureReadsAndWritesBack) {
  const auto parts = wmltest::CorpusPartsWhere(dmltest::IsStoryPart);
  if (parts.empty()) GTEST_SKIP() << "shared corpus absent";
  const std::set<TBndNs> skip = {bnsW14, bnsW15, bnsW16, bnsWp14, bnsA14, bnsOther, bnsUnbound};
  int compared = 0, shapes = 0;
  for (const auto& [package, name, xml] : parts) {
    // Built before the inner loop, whose variable also called name hides the part name.
    const std::string file = package + " " + name;
    const std::string decls = DocumentDecls(xml);
    for (const char* name : {"w:pict", "w:object"})
      for (const std::string& e : Elements(xml, name)) {
        SCOPED_TRACE(file + ": " + e.substr(0, 160));
        // An element cut out of its part has lost the declarations of its prefixes, so it is
        // wrapped in a root that carries those of the part.
        const std::string in = "<root" + decls + ">" + e + "</root>";
        TRunsDoc doc;
        doc.Read(in);
        // ASSERT leaves the whole test, since the code below needs item 0.
        ASSERT_EQ(doc.FRoot.FItems.size(), 1u);
        // What was read is written as it stood.
        EXPECT_EQ(wmltest::Canonical("<root" + decls + ">" + doc.Written() + "</root>", skip),
                  wmltest::Canonical(in, skip));
        // The typed VML writes what it reads back the same.
        const TVMLReader& vml = doc.Vml(0);
        // From here the typed tree is measured against its own first output, not against the
        // source: reading that output and writing it again must give the same.
        const std::string first = "<root" + decls + ">" + WriteVml(vml) + "</root>";
        TRunsDoc again;
        again.Read(first);
        EXPECT_EQ(wmltest::Canonical("<root" + decls + ">" + WriteVml(again.Vml(0)) + "</root>", skip),
                  wmltest::Canonical(first, skip));
        // No shape and no paragraph of a text box is lost on the way.
        for (const char* tag : {"<v:shape ", "<v:rect ", "<v:roundrect ", "<v:oval ", "<v:line ", "<v:group ",
                                "<v:shapetype ", "<v:textbox", "<w:p>", "<w:p "})
          EXPECT_EQ(Count(first, tag), Count(e, tag)) << tag;
        // Counts the pictures that have a shape, not the shapes in them.
        shapes += vml.ShapeStd() ? 1 : 0;
        ++compared;
      }
  }
  // Without these minimums a corpus in which no element is found would pass without a single
  // comparison.
  EXPECT_GT(compared, 10);
  EXPECT_GT(shapes, 10);
}

TEST(Vml, OddContentNeverStopsThePart) {
  struct Case {
    const char* name;
    const char* xml;
    // Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves just this
    // function, so the remaining cases still run.
    std::function<void(TRunsDoc&)> check;
  };
  const Case cases[] = {
      {"formulas directly in the picture",
       "<w:pict><v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\"prod #0 2 1\"/></v:formulas>"
       "<v:rect style=\"width:10pt\"/></w:pict>",
       [](TRunsDoc& d) {
         const TVMLReader& v = d.Vml(0);
         // The formulas stay in the content as an entry of their own next to the rectangle, and
         // ShapeStd() must pass over them to find the shape.
         ASSERT_EQ(v.FContent.size(), 2u);
         const auto* f = dynamic_cast<const TCT_Formulas*>(v.FContent[0].obj.get());
         ASSERT_TRUE(f && f->FV_FBndList);
         EXPECT_EQ(f->FV_FBndList->Count(), 2);
         EXPECT_EQ(f->FV_FBndList->Items(1)->FEqn, u"prod #0 2 1");
         EXPECT_NE(dynamic_cast<const TCT_Rect*>(v.ShapeStd()), nullptr);
       }},
      {"a true/false value that is none, then 0 and 1",
       "<w:pict><v:rect stroked=\"maybe\" filled=\"0\"/><v:oval stroked=\"1\" filled=\"f\" o:allowincell=\"true\"/></w:pict>",
       [](TRunsDoc& d) {
         const TVMLReader& v = d.Vml(0);
         ASSERT_EQ(v.FContent.size(), 2u);
         const auto* r = static_cast<const TCT_Rect*>(v.FContent[0].obj.get());
         EXPECT_EQ(r->FStroked, 255);  // not set: the default (stroked) holds
         // "0" reads as the same value as "f", and "1" as the same as "t", while "true" keeps a
         // value of its own. The typed writer therefore turns filled="0" into filled="f" and
         // stroked="1" into stroked="t".
         EXPECT_EQ(r->FFilled, sttfF);
         const auto* o = static_cast<const TCT_Oval*>(v.FContent[1].obj.get());
         EXPECT_EQ(o->FStroked, sttfT);
         EXPECT_EQ(o->FFilled, sttfF);
         EXPECT_EQ(o->FO_Allowincell, sttfTrue);
         // Exactly one message: "maybe" is reported, while the numeric forms are accepted
         // silently.
         EXPECT_EQ(wmltest::Messages(d.Errors()), std::vector<std::string>{"Row 1: Unknown Value \"stroked=maybe\""});
         const std::string w = WriteVml(v);
         EXPECT_NE(w.find("filled=\"f\""), std::string::npos) << w;
         EXPECT_NE(w.find("stroked=\"t\""), std::string::npos) << w;
       }},
      {"the OLE flag of an object's shape may be blank",
       "<w:object><v:shape id=\"_x0000_i1026\" style=\"width:54pt\" o:ole=\"\"><v:imagedata r:id=\"rId8\" o:title=\"\"/>"
       "</v:shape></w:object>",
       [](TRunsDoc& d) {
         // Vml() also works for an object, whose shape is held in the same kind of tree. The blank
         // o:ole must give an empty value and no message.
         const auto* s = dynamic_cast<const TCT_ShapeVml*>(d.Vml(0).ShapeStd());
         ASSERT_NE(s, nullptr);
         EXPECT_TRUE(s->FO_Ole.empty());
         EXPECT_TRUE(wmltest::Messages(d.Errors()).empty());
       }},
      {"negative coordinates",
       "<w:pict><v:line from=\"-5pt,10pt\" to=\"1in,-1cm\" style=\"position:absolute;margin-left:-12pt\"/></w:pict>",
       [](TRunsDoc& d) {
         const auto* l = dynamic_cast<const TCT_Line*>(d.Vml(0).ShapeStd());
         ASSERT_NE(l, nullptr);
         double x1, y1, x2, y2;
         // The points come back in typographic points whatever unit was written: 1in is 72, and
         // -1cm is -72 / 2.54, about -28.3465, hence the tolerance for that value.
         EXPECT_TRUE(l->GetPoints(x1, y1, x2, y2));
         EXPECT_DOUBLE_EQ(x1, -5);
         EXPECT_DOUBLE_EQ(y1, 10);
         EXPECT_DOUBLE_EQ(x2, 72);
         EXPECT_NEAR(y2, -28.3465, 1e-4);
         // The style is kept as text, so its negative margin needs no parsing to survive.
         EXPECT_EQ(l->FStyle, u"position:absolute;margin-left:-12pt");
       }},
      {"a text box offered as a wps shape with a VML fallback",
       "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing/></mc:Choice><mc:Fallback><w:pict>"
       "<v:shapetype id=\"_x0000_t202\" o:spt=\"202\"/><v:group><v:roundrect arcsize=\"10923f\"><v:textbox "
       "inset=\"1mm,2mm,1mm,2mm\"><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></v:textbox>"
       "<w10:wrap type=\"through\"/></v:roundrect></v:group></w:pict></mc:Fallback></mc:AlternateContent></w:r>",
       [](TRunsDoc& d) {
         auto* run = static_cast<wml::TCT_R*>(d.FRoot.FItems.at(0).get());
         // A single entry proves that the Choice with its w:drawing was left out and the Fallback
         // taken.
         ASSERT_EQ(run->FContent.size(), 1u);
         auto* pict = dynamic_cast<wml::TCT_Picture*>(run->FContent[0].obj.get());
         ASSERT_NE(pict, nullptr);
         const TVMLReader& v = static_cast<const TVmlRunPicture*>(pict->Content())->FTree;
         // The box sits in a round rectangle inside a group, so TextBox() has to search below the
         // top level.
         const TCT_TextBox* box = v.TextBox();
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->FInset, u"1mm,2mm,1mm,2mm");
         ASSERT_TRUE(box->FTxbxContent);
         EXPECT_EQ(box->FTxbxContent->FContent.size(), 1u);
         EXPECT_NE(v.Shapetype(), nullptr);
         // The shape type comes first and the group last in the content, which is why back() gives
         // the group.
         const auto* g = dynamic_cast<const TCT_Group*>(v.FContent.back().obj.get());
         ASSERT_NE(g, nullptr);
         const auto* rr = static_cast<const TCT_RoundRect*>(g->FContent.at(0).obj.get());
         ASSERT_TRUE(rr->FW10_Wrap);
         // stw10wTrough is the value that the text "through" reads as.
         EXPECT_EQ(rr->FW10_Wrap->FType, stw10wTrough);
         EXPECT_NE(d.Written().find("Boxed"), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRunsDoc doc;
    doc.Read(std::string("<root") + kDecls + ">" + c.xml + "</root>");
    c.check(doc);
  }
}

namespace {

template <typename T>
T* Present(T* AObject) {
  // Replaces the set of marks with xaRead alone, so that an object made in code carries the mark
  // of one that was read. Returning the pointer lets the caller set a field in the same
  // expression.
  AObject->FAssigneds = TBndAssigneds::Of(xaRead);
  return AObject;
}

// Goes through the picture itself, not through its tree as WriteVml does, so it also tests how the
// picture chooses what to write.
std::string WritePicture(wml::TCT_Picture& APicture) { return dmltest::Written(APicture, u"w:pict"); }

}  // namespace

TEST(Vml, BuiltShapesWriteTheGoldenXml) {
  // Lives longer than the pictures that refer to it, and its constructor installs the drawing
  // classes that Create_Content depends on.
  TRunsDoc owner;
  struct Case {
    const char* name;
    std::function<void(TVMLReader&)> build;
    std::string golden;
  };
  const Case cases[] = {
      {"horizontal rule",
       [](TVMLReader& v) {
         TCT_Rect& r = *v.Add_v_rect();
         r.FId = u"_x0000_i1025";
         r.FStyle = u"width:0;height:1.5pt";
         r.FO_Hr = r.FO_Hrstd = r.FO_Hrnoshade = sttfT;
         r.FO_Hralign = u"center";
         r.FFillColor = u"#a0a0a0";
         r.FStroked = sttfF;
       },
       "<w:pict><v:rect id=\"_x0000_i1025\" style=\"width:0;height:1.5pt\" o:hr=\"t\" o:hrstd=\"t\" "
       "o:hrnoshade=\"t\" o:hralign=\"center\" fillcolor=\"#a0a0a0\" stroked=\"f\"/></w:pict>"},
      {"rectangle",
       [](TVMLReader& v) {
         TCT_Rect& r = *v.Add_v_rect();
         r.FId = u"_x0000_s1026";
         r.FStyle = u"position:absolute;margin-left:-9pt;margin-top:4pt;width:100pt;height:50pt;z-index:2";
         r.FFillColor = u"#ff0";
         r.FStrokeColor = u"red";
         r.FStrokeWeight = u"2pt";
         r.Create_W10_Wrap()->FType = stw10wSquare;
       },
       "<w:pict><v:rect id=\"_x0000_s1026\" style=\"position:absolute;margin-left:-9pt;margin-top:4pt;width:100pt;"
       "height:50pt;z-index:2\" fillcolor=\"#ff0\" strokecolor=\"red\" strokeweight=\"2pt\"><w10:wrap type=\"square\"/>"
       "</v:rect></w:pict>"},
      {"text box",
       [](TVMLReader& v) {
         TCT_Shapetype& t = *v.Add_v_shapetype();
         t.FId = u"_x0000_t202";
         t.FCoordsize = u"21600,21600";
         t.FO_Spt = u"202";
         t.FPath = u"m,l,21600r21600,l21600,xe";
         // The group of shape elements exists as soon as the shape type does, so it can be used
         // without creating it; its members must be created one by one.
         t.FV_EG_ShapeElements->Create_V_Stroke()->FJoinstyle = u"miter";
         t.FV_EG_ShapeElements->Create_V_Path()->FGradientshapeok = sttfT;
         t.FV_EG_ShapeElements->FV_Path->FO_Connecttype = u"rect";
         TCT_ShapeVml& s = *v.Add_v_shape();
         s.FId = s.FO_Spid = u"_x0000_s1027";
         // The leading # makes this a reference to the shape type whose id was set above; the two
         // must agree.
         s.FType = u"#_x0000_t202";
         s.FStyle = u"width:120pt;height:40pt";
         TCT_TextBox& box = *s.Create_V_Textbox();
         box.FInset = u"7.2pt,3.6pt,7.2pt,3.6pt";
         wml::TCT_P& p = *box.Create_TxbxContent()->Add_w_p();
         Present(p.Add_w_r()->Add_w_t())->FText = u"Inside";
       },
       "<w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
       "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
       "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"_x0000_s1027\" o:spid=\"_x0000_s1027\" "
       "type=\"#_x0000_t202\" style=\"width:120pt;height:40pt\"><v:textbox inset=\"7.2pt,3.6pt,7.2pt,3.6pt\">"
       "<w:txbxContent><w:p><w:r><w:t>Inside</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>"},
      {"watermark",
       [](TVMLReader& v) {
         TCT_Shapetype& t = *v.Add_v_shapetype();
         t.FId = u"_x0000_t136";
         t.FCoordsize = u"21600,21600";
         t.FO_Spt = u"136";
         t.FAdj = u"10800";
         t.FPath = u"m@7,l@8,m@5,21600l@6,21600e";
         TEG_ShapeElements& e = *t.FV_EG_ShapeElements;
         auto& f = *e.Create_Formulas()->Create_V_FBndList();
         // The formulas are written in the order of the Add calls, which matters because VML
         // refers to a formula by its position.
         for (const char16_t* eqn : {u"sum #0 0 10800", u"prod #0 2 1"}) f.Add()->FEqn = eqn;
         TCT_Path& path = *e.Create_V_Path();
         path.FTextpathok = sttfT;
         path.FO_Connecttype = u"custom";
         path.FO_Connectlocs = u"@9,0;@10,10800;@11,21600;@12,10800";
         path.FO_Connectangles = u"270,180,90,0";
         TCT_TextPath& tp = *e.Create_V_TextpathBndList()->Add();
         tp.FOn = tp.FFitshape = sttfT;
         TCT_H& h = *e.Create_V_Handles()->Create_V_HBndList()->Add();
         h.FPosition = u"#0,bottomRight";
         h.FXrange = u"6629,14971";
         TCT_Lock& lock = *e.Create_O_LockBndList()->Add();
         lock.FV_Ext = steEdit;
         lock.FText = lock.FShapetype = sttfT;
         TCT_ShapeVml& s = *v.Add_v_shape();
         s.FId = u"PowerPlusWaterMarkObject86504829";
         s.FO_Spid = u"_x0000_s2050";
         s.FType = u"#_x0000_t136";
         s.FStyle = u"position:absolute;width:491.9pt;height:147.55pt;rotation:315;z-index:-251654144";
         s.FO_Allowincell = sttfF;
         s.FFillColor = u"silver";
         s.FStroked = sttfF;
         // Kept as text: ".5" is written without a leading zero.
         s.FV_EG_ShapeElements->Create_V_FillBndList()->Add()->FOpacity = u".5";
         TCT_TextPath& text = *s.FV_EG_ShapeElements->Create_V_TextpathBndList()->Add();
         text.FStyle = u"font-family:\"Calibri\";font-size:1pt";
         // Plain characters are assigned here and the writer does the escaping. The golden text
         // has &amp;, &lt; and &gt; in this attribute, and &quot; in the style above.
         text.FString = u"DRAFT & <copy>";
         TCT_Wrap& wrap = *s.Create_W10_Wrap();
         wrap.FAnchorx = wrap.FAnchory = u"margin";
       },
       "<w:pict><v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
       "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\"prod #0 2 1\"/>"
       "</v:formulas><v:path textpathok=\"t\" o:connecttype=\"custom\" "
       "o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\" o:connectangles=\"270,180,90,0\"/><v:textpath on=\"t\" "
       "fitshape=\"t\"/><v:handles><v:h position=\"#0,bottomRight\" xrange=\"6629,14971\"/></v:handles>"
       "<o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/></v:shapetype><v:shape "
       "id=\"PowerPlusWaterMarkObject86504829\" o:spid=\"_x0000_s2050\" type=\"#_x0000_t136\" "
       "style=\"position:absolute;width:491.9pt;height:147.55pt;rotation:315;z-index:-251654144\" "
       "o:allowincell=\"f\" fillcolor=\"silver\" stroked=\"f\"><v:fill opacity=\".5\"/><v:textpath "
       "style=\"font-family:&quot;Calibri&quot;;font-size:1pt\" string=\"DRAFT &amp; &lt;copy&gt;\"/>"
       "<w10:wrap anchorx=\"margin\" anchory=\"margin\"/></v:shape></w:pict>"},
      {"values unset or out of range are left out",
       [](TVMLReader& v) {
         TCT_Rect& r = *v.Add_v_rect();
         r.FId = u"r1";
         // 9 and, below, 77 are no values of their enumerations. The writer must leave out just
         // those two attributes; the wrap element and its side remain.
         r.FFilled = static_cast<TST_TrueFalse>(9);
         TCT_Wrap& wrap = *r.Create_W10_Wrap();
         wrap.FType = static_cast<TST_w10Wrap>(77);
         wrap.FSide = u"both";
       },
       "<w:pict><v:rect id=\"r1\"><w10:wrap side=\"both\"/></v:rect></w:pict>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wml::TCT_Picture pict(&owner);
    auto* content = static_cast<TVmlRunPicture*>(pict.Create_Content());
    ASSERT_NE(content, nullptr);
    c.build(content->FTree);
    const std::string out = WritePicture(pict);
    // The element r is only a wrapper that binds the prefixes. TRoot takes the first element as
    // the root, so it is not read as a run.
    const std::string wrap = std::string("<r") + kDecls + ">";
    EXPECT_EQ(wmltest::Canonical(wrap + out + "</r>"), wmltest::Canonical(wrap + c.golden + "</r>")) << out;
    // Read back, the built picture is kept and written as it was.
    TRunsDoc back;
    // Reads the output into a new document and writes the items, so text taken over by the reader
    // has to match the golden XML as well, without any message.
    back.Read(wrap + out + "</r>");
    EXPECT_EQ(wmltest::Canonical(wrap + back.Written() + "</r>"), wmltest::Canonical(wrap + c.golden + "</r>"));
    EXPECT_TRUE(wmltest::Messages(back.Errors()).empty());
  }
}

// A picture read from a stand-alone fragment (the content of w:pict without
// the element) keeps the owner its objects refer to for as long as it lives,
// also when it was made without one.
TEST(Vml, FragmentReadsIntoAPictureThatKeepsItsOwner) {
  // Called directly because no TRunsDoc is made in this test, and the picture content is cast to
  // TVmlRunPicture below.
  dml::DmlInstallRunDrawings();
  // Uses prefixes it does not declare and has two top-level elements, so it is no XML document by
  // itself; LoadFromStream has to accept it like that.
  const std::string fragment =
      "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\"/>"
      "<v:shape type=\"#_x0000_t202\" style=\"width:90pt;height:30pt\"><v:textbox inset=\"1pt,1pt,1pt,1pt\">"
      "<w:txbxContent><w:p><w:r><w:t>Fragment</w:t></w:r></w:p></w:txbxContent></v:textbox>"
      "<w10:wrap type=\"square\"/></v:shape>";
  const std::string wrap = std::string("<r") + kDecls + ">";
  for (const bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "with an owner" : "without an owner");
    // Declared before the picture, so it is destroyed after it.
    TBNDDocBase owner;
    auto pict = std::make_unique<wml::TCT_Picture>(withOwner ? &owner : nullptr);
    {
      // The stream ends with this block, so nothing read may depend on it later. The line end
      // after the XML declaration puts the fragment on the second line, which is why the message
      // expected below says Row 2.
      TMemoryStream in("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + fragment + "<v:rect stroked=\"perhaps\"/>");
      pict->LoadFromStream(in);
    }
    ASSERT_NE(pict->FOwner, nullptr);
    // A given owner is kept; without one the picture must have found another, which is then not
    // the local object.
    EXPECT_EQ(pict->FOwner == &owner, withOwner);
    const TVMLReader& v = static_cast<const TVmlRunPicture*>(pict->Content())->FTree;
    ASSERT_NE(v.Shapetype(), nullptr);
    const TCT_TextBox* box = v.TextBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->FTxbxContent);
    EXPECT_EQ(box->FTxbxContent->FContent.size(), 1u);
    // Everything read refers to the owner that lives with the picture, which holds the reports.
    for (const TBNDBase* o : {static_cast<const TBNDBase*>(v.Shapetype()), v.ShapeStd(),
                              static_cast<const TBNDBase*>(box), static_cast<const TBNDBase*>(box->FTxbxContent.get())})
      EXPECT_EQ(o->FOwner, pict->FOwner);
    EXPECT_EQ(wmltest::Messages(pict->FOwner->Errors()),
              std::vector<std::string>{"Row 2: Unknown Value \"stroked=perhaps\""});
    const std::string out = WritePicture(*pict);
    // The picture gives back stroked="perhaps" as it was read, although the typed tree reported
    // the value as unknown.
    EXPECT_EQ(wmltest::Canonical(wrap + out + "</r>"),
              wmltest::Canonical(wrap + "<w:pict>" + fragment + "<v:rect stroked=\"perhaps\"/></w:pict></r>"));
    // Read again, the picture holds the new fragment only.
    TMemoryStream again("<v:oval id=\"o1\"/>");
    // Loading replaces the earlier content instead of adding to it, so v and box must not be used
    // from here on.
    pict->LoadFromStream(again);
    EXPECT_EQ(wmltest::Canonical(wrap + WritePicture(*pict) + "</r>"),
              wmltest::Canonical(wrap + "<w:pict><v:oval id=\"o1\"/></w:pict></r>"));
    // Destroys the picture while the local owner still exists; in the first round the owner it
    // found for itself is involved as well.
    pict.reset();
  }
}
