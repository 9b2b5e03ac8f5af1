#pragma once
// Edits through the editor engine on a generated document, each followed by
// the check that the pagination the engine ran (incremental where it could)
// is the one a full run gives: the same pages with the same first and last
// positions, and on each page the same rows (paragraph, first position, y
// and height). Shared by the differential test and repaginate_fuzz; a choice
// is a byte, so both drive the same edits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "document/commands/QMVKeys.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVEditor.h"

namespace repaginate {

// The layout of the main document as text: one line per page and per row.
inline std::string Layout(qmv::TQMVEditor& AE) {
  std::ostringstream s;
  qmv::TQMVPhyPages& pages = AE.MainDoc()->Pages();
  auto pos = [&](qmv::TQMVLogPhyPosition& P) {
    s << static_cast<const void*>(P.Para()) << ':' << P.RowIndex() << ':' << P.CharPos();
  };
  for (int i = 0; i < pages.Count(); ++i) {
    qmv::TQMVPhyPage* p = pages.Items(i);
    s << "page " << i << ' ';
    pos(p->FirstPos());
    s << ' ';
    pos(p->LastPos());
    s << " notes " << p->Footnotes().size() << ' ' << p->FNotesHeight() << '\n';
    for (int r = 0; r < p->Rows().Count(); ++r) {
      const qmv::TQMVPhyRow* row = p->Rows().Items(r);
      s << "  " << static_cast<const void*>(row->Para()) << ' ' << row->LogPos1() << ' ' << row->Y() << ' '
        << row->Ascent() + row->Descent() << ' ' << row->XOffset() << '\n';
    }
  }
  return s.str();
}

struct TSession {
  qmv::TQMVErrorManager Errors;
  qmv::TQMVGDIFixed GDI{96};
  qmv::TQMVSysOptions Options;
  qmv::TQMVArea Area{0, 0, 599, 399};
  std::unique_ptr<qmv::TQMVEditor> E;
  int Incremental = 0, Checks = 0;

  // A document of AParas paragraphs whose lengths and words come from ASeed.
  TSession(int AParas, uint32_t ASeed) {
    GDI.SetSize(600, 400);
    Options.SetUndoEnabled(true);
    E = std::make_unique<qmv::TQMVEditor>(&Errors, &GDI, &Options, &Area);
    E->OnExtCommand = [](qmv::TQMVEditor*, qmv::TQMVCommand, bool& AResult) { AResult = false; };
    static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy",
                                         "dog", "while", "pagination", "keeps", "every", "row", "in", "place"};
    std::string html = "<html><body>";
    uint32_t x = ASeed * 2654435761u + 1;
    for (int i = 0; i < AParas; ++i) {
      x = x * 1103515245u + 12345u;
      const int words = static_cast<int>((x >> 16) % 60);
      html += "<p>";
      for (int w = 0; w < words; ++w) {
        x = x * 1103515245u + 12345u;
        html += (w ? " " : "") + std::string(kWords[(x >> 16) % 16]);
      }
      html += "</p>";
    }
    html += "</body></html>";
    qmv::TMemoryStream bytes;
    bytes.WriteBuffer(html.data(), static_cast<int64_t>(html.size()));
    bytes.SetPosition(0);
    E->LoadFromStreamHTML(bytes);
  }

  // Compares the layout the engine left with a full run's; returns the
  // difference, empty when there is none.
  std::string Check() {
    ++Checks;
    if (E->Paginator().LastRunIncremental()) ++Incremental;
    const std::string now = Layout(*E);
    E->FullPaginationWork();
    const std::string full = Layout(*E);
    if (now == full) return {};
    if (std::getenv("REPAGINATE_DUMP")) std::fprintf(stderr, "incremental:\n%s\nfull:\n%s\n", now.c_str(), full.c_str());
    // The first line that differs, with its neighbours.
    std::istringstream a(now), b(full);
    std::string la, lb, out;
    int line = 0;
    while (true) {
      const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
      ++line;
      if (!ga && !gb) break;
      if (la != lb || ga != gb) {
        out = "line " + std::to_string(line) + ": incremental \"" + (ga ? la : "(end)") + "\" full \"" +
              (gb ? lb : "(end)") + "\"";
        break;
      }
    }
    return out;
  }

  void Type(const char* AText) {
    for (const char* c = AText; *c; ++c) E->KeyPress(static_cast<char16_t>(*c));
  }

  // One edit chosen by AOp, with AArg for its details.
  void Step(uint8_t AOp, uint8_t AArg) {
    qmv::TQMVEditor& e = *E;
    switch (AOp % 20) {
      case 0: case 1: case 2: Type(AArg & 1 ? "x" : "some words "); break;
      case 3: e.CommandUI(qmv::qmcControlNewPara); break;
      case 4: e.CommandUI(qmv::qmcDelCharLeft); break;
      case 5: e.CommandUI(qmv::qmcDelCharRight); break;
      case 6:
        // A deletion across paragraphs (and cells).
        for (int i = 0; i <= AArg % 4; ++i) e.CommandUI(qmv::qmcSelectLineDown);
        e.CommandUI(qmv::qmcDelCharLeft);
        break;
      case 7: e.CommandUI(qmv::qmcControlPageBreak); break;
      case 8: e.CommandUI(qmv::qmcControlLineBreak); break;
      case 9: for (int i = 0; i <= AArg % 8; ++i) e.CommandUI(qmv::qmcMoveLineDown); break;
      case 10: for (int i = 0; i <= AArg % 8; ++i) e.CommandUI(qmv::qmcMoveLineUp); break;
      case 11: e.CommandUI(AArg & 1 ? qmv::qmcMoveEndOfLine : qmv::qmcMoveWordRight); break;
      case 12: e.CommandUI(AArg & 1 ? qmv::qmcMoveBeginningOfDoc : qmv::qmcMoveEndOfDoc); break;
      case 13: e.CommandUI(qmv::qmcControlSectionBreak); break;
      case 14:
        if (AArg % 4 == 0) {
          e.CommandUI(qmv::qmcInsertFootnote);
          Type("a note");
          e.SetFocusDoc(e.MainDoc());
        }
        break;
      case 15:
        if (AArg % 4 == 0) e.CommandUI(qmv::qmcInsertTableAtCaret, 1 + AArg % 3, 1 + (AArg >> 2) % 3);
        else e.CommandUI(qmv::qmcMoveCharRight);
        break;
      case 16:
        if (AArg % 4 == 0) {
          e.CommandUI(qmv::qmcControlEditHeader);
          Type("Header");
          e.SetFocusDoc(e.MainDoc());
        }
        break;
      case 17: {
        // A floating picture in the caret's paragraph.
        qmv::TQMVLogPara* p = e.MainDoc()->CaretPos().Para();
        if (p && AArg % 4 == 0) {
          auto g = std::make_unique<qmv::TQMVGraphicShape>(nullptr);
          g->SetWidth(30);
          g->SetHeight(30);
          p->AddGraphic(std::move(g));
          e.Invalidate();
        }
        break;
      }
      case 18: e.CommandUI(qmv::qmcControlUndo); break;
      default: e.CommandUI(AArg & 1 ? qmv::qmcFormatBold : qmv::qmcSelectWordLeft); break;
    }
  }
};

}  // namespace repaginate
