#pragma once
// A small document context for run tests: master records, shared tables,
// document settings and the root data over them. Tables are declared before
// the runs that refer to them, so runs go first when a test ends.

#include <memory>
#include <string>

#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/text/QMVString.h"

namespace wltest {

struct RunsDoc {
  qmv::TQMVStyles styles;
  qmv::TQMVSEP sep{nullptr, nullptr};
  qmv::TQMVErrorManager errors;
  qmv::TQMVHyperlinks hyperlinks;
  qmv::TQMVBookmarks bookmarks;
  qmv::TQMVNumberings numberings;
  qmv::TQMVPictures pictures;
  qmv::TQMVShapeTypes shapeTypes;
  qmv::TQMVDOP dop;
  qmv::TQMVRootData root{&styles.GetMasterTAP(), &styles.GetMasterPAP(), &styles.GetMasterCHP(), &sep, &hyperlinks,
                         &numberings, &bookmarks, &styles, &pictures, &shapeTypes, &errors};
  RunsDoc() { root.SetDOP(&dop); }
  void Enforce(bool AOn) { dop.GetProtection().SetEnforcement(AOn); }
  qmv::TQMVCHP& MasterCHP() { return styles.GetMasterCHP(); }
};

// Appends a text run holding S (no properties).
inline qmv::TQMVCharRun* AddText(qmv::TQMVCharRuns& R, const char* S) {
  qmv::TQMVCharRun* r = R.Add();
  r->SetRawText(qmv::U8(S));
  return r;
}

// The runs' raw texts joined by '|', atoms as their kind letter: T tab,
// B break, L linked, F field char, I instruction, N note, G graphic, P picture.
inline std::string Shape(const qmv::TQMVCharRuns& R) {
  std::string s;
  for (int i = 0; i < R.Count(); ++i) {
    if (i) s += '|';
    const qmv::TQMVCharRun* r = R.Items(i);
    switch (r->Type_()) {
      case qmv::acrtTab: s += 'T'; break;
      case qmv::acrtBreak: s += 'B'; break;
      case qmv::acrtLinked: s += 'L'; break;
      case qmv::acrtFldChar: s += 'F'; break;
      case qmv::acrtInstrText: s += 'I'; break;
      case qmv::acrtFootnote:
      case qmv::acrtFootnoteRef: s += 'N'; break;
      case qmv::acrtGraphic: s += 'G'; break;
      case qmv::acrtPicture: s += 'P'; break;
      case qmv::acrtHyperlink: s += "h:" + qmv::ToUtf8(r->RawText()); break;
      default: s += qmv::ToUtf8(r->RawText());
    }
  }
  return s;
}

}  // namespace wltest
