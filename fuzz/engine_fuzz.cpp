// Random sessions against the editor engine: bytes become typed keys, key
// commands, commands with values (zoom included), undo, macro recording and
// playing, clicks and drags, loads of small in-memory files (DOCX, RTF, HTML, text), footnotes
// (the caret then edits the notes), floating shapes added and deleted
// through the engine, and selections deleted whole. After
// every entry the bracket count must be 0 and only EQMVError may escape;
// at the end, undoing every step the log still holds must give the text the
// log started from.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/commands/QMVKeys.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/graphics/QMVGraphics.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVUndo.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVEditor.h"

#include "fuzz/FuzzBytes.h"

namespace {

using Bytes = FuzzBytes;

[[noreturn]] void Fail(const std::string& AWhat) {
  std::fprintf(stderr, "engine_fuzz: %s\n", AWhat.c_str());
  std::abort();
}

// Commands a session may give without a value: moves, selections, deletes,
// formats, Enter and the control commands the engine itself runs.
const qmv::TQMVCommand kCommands[] = {
    qmv::qmcMoveCharLeft,     qmv::qmcMoveCharRight,  qmv::qmcMoveLineUp,      qmv::qmcMoveLineDown,
    qmv::qmcMoveBeginningOfLine, qmv::qmcMoveEndOfLine, qmv::qmcMoveBeginningOfDoc, qmv::qmcMoveEndOfDoc,
    qmv::qmcMoveWordLeft,     qmv::qmcMoveWordRight,  qmv::qmcSelectCharLeft,  qmv::qmcSelectCharRight,
    qmv::qmcSelectAll,        qmv::qmcSelectWordLeft, qmv::qmcSelectLineDown,  qmv::qmcDelCharLeft,
    qmv::qmcDelCharRight,     qmv::qmcDelAtCaret,     qmv::qmcControlNewPara,  qmv::qmcFormatBold,
    qmv::qmcFormatItalic,     qmv::qmcFormatUnderline, qmv::qmcFormatParaCenter, qmv::qmcFormatParaRight,
    qmv::qmcFormatParaBullet, qmv::qmcControlUndo,    qmv::qmcControlEscape,   qmv::qmcNone,
    qmv::qmcControlLayoutWeb, qmv::qmcControlLayoutPrint, qmv::qmcControlEditHeader,
};

// Small files of each type the engine reads, made by the engine itself.
std::string MakeFile(qmv::TQMVEditor& AFrom, int AKind) {
  qmv::TMemoryStream s;
  if (AKind == 0) AFrom.SaveToStream(s);
  else if (AKind == 1) AFrom.SaveToStreamRTF(s);
  const auto& b = s.Bytes();
  return std::string(b.begin(), b.end());
}

// The body's text, paragraph by paragraph (a reader's paste mark on the last
// paragraph is no text).
qmv::UString Text(qmv::TQMVEditor& E) {
  const qmv::TQMVLogParas& L = E.MainDoc()->Paras();
  qmv::UString S;
  for (int I = 0; I < L.Count(); ++I) S += (I ? u"\r\n" : u"") + L.Items(I)->PlainText();
  return S;
}

// A floating 20 x 20 pt rectangle. (Text boxes are left out: a paragraph
// whose objects an undo replaces leaves their documents naming freed boxes.)
std::unique_ptr<qmv::TQMVGraphicObj> Square() {
  auto G = std::make_unique<qmv::TQMVGraphicShape>(nullptr);
  G->SetWidth(20);
  G->SetHeight(20);
  return G;
}

// The floating objects of ADoc's body paragraphs, in order.
std::vector<qmv::TQMVGraphicObj*> Floating(qmv::TQMVLogDocEditor& ADoc) {
  std::vector<qmv::TQMVGraphicObj*> G;
  const qmv::TQMVLogParas& L = ADoc.Paras();
  for (int I = 0; I < L.Count(); ++I)
    if (const qmv::TQMVGraphicObjList* O = L.IsPara(I) ? L.GetParas(I)->Graphics() : nullptr)
      for (int K = 0; K < O->Count(); ++K) G.push_back(O->Items(K));
  return G;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static qmv::TQMVEventLoop* Loop = [] {
    auto* l = new qmv::TQMVEventLoop(true);
    qmv::QMVInstallLinuxPlatform(l);
    return l;
  }();
  (void)Loop;
  qmv::TQMVErrorManager Errors;
  qmv::TQMVGDIFixed GDI(96);
  GDI.SetSize(400, 300);
  qmv::TQMVSysOptions Options;
  Options.SetUndoEnabled(true);
  qmv::TQMVArea Area(0, 0, 399, 299);
  qmv::TQMVEditor E(&Errors, &GDI, &Options, &Area);
  E.OnExtCommand = [](qmv::TQMVEditor*, qmv::TQMVCommand, bool& AResult) { AResult = false; };
  Bytes In{AData, ASize};
  static const bool Trace = std::getenv("ENGINE_FUZZ_TRACE") != nullptr;
  qmv::UString Start = Text(E);
  bool Known = true;  // Start is the text the log starts from
  int Steps = 0;
  while (In.N > 0 && Steps++ < 400) {
    const uint8_t Op = In.Next();
    const int32_t Resets = E.Recorder().Resets();
    if (Trace && std::getenv("ENGINE_FUZZ_RUNS")) {
      qmv::TStringList L;
      E.DEBUG_DumpCharRuns(L);
      std::fprintf(stderr, "%s caret %d\n", qmv::ToUtf8(L.Text()).c_str(), E.FocusDoc()->CaretPos().CharPos());
    }
    if (Trace) std::fprintf(stderr, "op %d/%d steps %d text [%s]\n", Op >= 250 ? Op : Op % 12, In.N ? *In.P : -1, E.Recorder().Steps(), qmv::ToUtf8(Text(E)).c_str());
    try {
      // The highest bytes: clicks and drags anywhere on the surface (and
      // off it), notes, floating objects and whole deletions (below them,
      // the older choices keep their bytes).
      if (Op == 248 || Op == 249) {
        const int32_t X = In.Next() * 2 - 40, Y = In.Next() * 2 - 40;
        const uint8_t S = In.Next();
        const qmv::TShiftState Shift = (S & 1 ? qmv::ssLeft : qmv::ssRight) | (S & 2 ? qmv::ssDouble : 0) |
                                       (S & 4 ? qmv::ssShift : 0);
        if (Op == 248) {
          E.MouseCommand(qmv::qmcMouseDown, X, Y, Shift);
          E.MouseCommand(qmv::qmcMouseUp, X, Y, Shift);
        } else {
          E.MouseCommand(qmv::qmcSelectToXY, X, Y, Shift);
        }
      } else if (Op >= 250) {
        qmv::TQMVLogDocEditor& D = *E.FocusDoc();
        if (Op == 250) E.CommandUI(qmv::qmcInsertFootnote);
        else if (Op == 251) E.SetFocusDoc(E.MainDoc());
        else if (Op == 252 && D.CaretPos().Para()) D.CaretPos().Para()->AddGraphic(Square());  // outside the log: no text
        else if (Op == 253) {
          const auto G = Floating(D);
          if (!G.empty()) E.DeleteGraphic(G[In.Next() % G.size()]);
        } else if (Op == 254) {
          E.CommandUI(qmv::qmcSelectAll);
          E.CommandUI(qmv::qmcDelAtCaret);
        } else {
          for (int K = In.Next() % 8; K > 0; --K) E.CommandUI(qmv::qmcSelectCharRight);
          E.CommandUI(In.Next() % 2 ? qmv::qmcDelAtCaret : qmv::qmcDelCharLeft);
        }
      } else switch (Op % 12) {
        case 0:
        case 1:
        case 2: E.KeyPress(static_cast<char16_t>(In.Next() % 2 ? u'a' + In.Next() % 26 : In.Next() % 40)); break;
        case 3:
        case 4:
        case 5: E.CommandUI(kCommands[In.Next() % std::size(kCommands)]); break;
        case 6: {
          static const double kZooms[] = {1.0, 2.0, 0.5, 0.0, -1.0, NAN, INFINITY, 1.75};
          const double z = kZooms[In.Next() % std::size(kZooms)];
          if (In.Next() % 2) E.CommandUI(qmv::qmcControlZoom, static_cast<int32_t>(std::isfinite(z) ? z : 0));
          else E.CommandUI(qmv::qmcControlZoom, z);
          if (!(E.Zoom() > 0) || !std::isfinite(E.Zoom())) Fail("zoom " + std::to_string(E.Zoom()));
          break;
        }
        case 7: E.CommandUI(qmv::qmcFormatFontSize, static_cast<double>(6 + In.Next() % 30)); break;
        case 8: E.CommandUI(In.Next() % 2 ? qmv::qmcControlMacroRecord : qmv::qmcControlMacroPlay); break;
        case 9: E.CommandUI(qmv::qmcFormatBold, In.Next() % 2 == 0); break;
        case 10: {
          // A load replaces the log: the text it starts from is the file's.
          const int Kind = In.Next() % 4;
          std::string Bytes = Kind < 2 ? MakeFile(E, Kind) : Kind == 2 ? "<p>x<b>y</b></p>" : "{\\rtf1 a\\par b}";
          if (In.Next() % 3 == 0 && !Bytes.empty()) Bytes[In.Next() % Bytes.size()] ^= static_cast<char>(In.Next());
          qmv::TMemoryStream S;
          S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
          S.SetPosition(0);
          if (Kind == 0) E.LoadFromStream(S);
          else if (Kind == 2) E.LoadFromStreamHTML(S);
          else E.LoadFromStreamRTF(S);
          break;
        }
        default: E.CommandUI(qmv::qmcInsertAtCaret, qmv::UString(u"xy z"));
      }
    } catch (const qmv::EQMVError&) {
      // The refused entry's answer; the count below must still be 0.
    }
    if (E.ActiveCommandCount() != 0) Fail("bracket count " + std::to_string(E.ActiveCommandCount()));
    // A log started afresh inside the entry starts from a text this loop
    // did not see, unless it is still empty.
    if (E.Recorder().Steps() == 0) {
      Start = Text(E);
      Known = true;
    } else if (E.Recorder().Resets() != Resets) {
      Known = false;
    }
  }
  // Back to the main document, then every step the log holds taken back.
  if (Trace) {
    qmv::TStringList L;
    E.Undo().DEBUG_Dump(L);
    for (int I = 0; I < L.Count(); ++I) std::fprintf(stderr, "log: %s\n", qmv::ToUtf8(L[I]).c_str());
  }
  if (Known && E.FocusDoc() == E.MainDoc()) {
    while (E.Recorder().Steps() > 0) {
      E.CommandUI(qmv::qmcControlUndo);
      if (Trace) std::fprintf(stderr, "undo: steps %d text [%s]\n", E.Recorder().Steps(), qmv::ToUtf8(Text(E)).c_str());
    }
    if (Text(E) != Start) Fail("undo of every step did not give the starting text");
  }
  return 0;
}
