// A toolkit form with a memo, shown by the GTK host: the GUI tests type into
// it with xdotool, save it with Ctrl+S, and compare its window with the same
// form painted headless (--headless --type TEXT --screenshot F.png).
//   gtk_probe --out FILE [--size WxH] [--headless --type TEXT --screenshot F]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "gtk/host/QMVGtkHost.h"
#include "foundation/QMVFramework.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "vcl/controls/QMVPlatformVcl.h"

using namespace qmv;

int main(int argc, char** argv) {
  std::string out, type, shot;
  int w = 400, h = 200;
  bool headless = false, saveAfterPaint = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--out") out = next();
    else if (a == "--type") type = next();
    else if (a == "--screenshot") shot = next();
    else if (a == "--headless") headless = true;
    else if (a == "--save-after-paint") saveAfterPaint = true;
    else if (a == "--size") std::sscanf(next().c_str(), "%dx%d", &w, &h);
  }
  TQMVEventLoop loop(false);
  tk::TApplication app(loop);
  QMVInstallVclPlatform(&loop);
  std::unique_ptr<gtkhost::TGtkHost> host;
  int scale = 1;
  if (!headless) {
    if (!gtkhost::TGtkHost::DisplayAvailable()) {
      std::fprintf(stderr, "gtk_probe: no display\n");
      return 2;
    }
    host = std::make_unique<gtkhost::TGtkHost>(app);
    scale = host->ScaleFactor();
  }
  auto* form = new tk::TForm(nullptr);
  form->Caption = u"Probe";
  form->FreeOnClose = true;
  form->Color = 0xFFFFFF;
  form->SetClientSize(w * scale, h * scale);
  auto* memo = new tk::TMemo(form);
  memo->SetParent(form);
  memo->SetAlign(tk::alClient);
  memo->OnKeyDown = [&](tk::TComponent*, uint16_t& key, tk::TShiftState s) {
    if (s != tk::ssCtrl) return;
    if (key == 'S') {
      std::ofstream f(out, std::ios::binary);
      f << ToUtf8(memo->Text());
      std::fprintf(stderr, "gtk_probe: saved %s\n", out.c_str());
      key = 0;
    } else if (key == 'C') {
      // The memo's text as plain text, HTML and RTF, as a writer copies.
      const UString text = memo->Text();
      G_QMVClipboard->OpenWrite();
      G_QMVClipboard->SetAsText(text);
      G_QMVClipboard->SetAsHTML(u"<html><body><!--StartFragment--><b>" + text + u"</b><!--EndFragment--></body></html>");
      const std::string rtf = "{\\rtf1\\ansi {\\b " + ToUtf8(text) + "}}";
      TMemoryStream s(rtf);
      G_QMVClipboard->SetAsStreamRTF(s);
      G_QMVClipboard->Close();
      key = 0;
    } else if (key == 'V') {
      const TQMVHasClipboardFormat has = G_QMVClipboard->Formats();
      G_QMVClipboard->OpenRead();
      std::string rtf;
      if (auto r = G_QMVClipboard->GetAsStreamRTF()) {
        rtf.resize(static_cast<size_t>(r->Size()));
        r->ReadBuffer(rtf.data(), r->Size());
      }
      while (!rtf.empty() && rtf.back() == '\0') rtf.pop_back();
      const UString text = G_QMVClipboard->GetAsText();
      G_QMVClipboard->Close();
      std::fprintf(stderr, "gtk_probe: pasted rtf=%s html=%d text=%s bitmap=%d\n", rtf.c_str(), has.Fmts[acfHTML] ? 1 : 0,
                   ToUtf8(text).c_str(), has.Fmts[acfBitmap] ? 1 : 0);
      key = 0;
    } else if (key == 'M') {
      // A modal form of its own window, answered from the keyboard.
      key = 0;
      const int r = app.Services().MessageBox(u"Answer me", u"Probe question", tk::mbOKCancel);
      std::fprintf(stderr, "gtk_probe: modal returned %d\n", r);
    } else if (key == 'Q') {
      key = 0;
      form->Close();
    }
  };
  form->Show();
  memo->SetFocus();
  if (headless) {
    tk::TUIDriver driver(app);
    driver.TypeText(U8(type));
    driver.CapturePNG(*form, shot);
    delete form;
    QMVUninstallVclPlatform();
    return 0;
  }
  host->OnPainted = [&](const gtkhost::TPaintReport& r) {
    std::fprintf(stderr, "gtk_probe: painted chars=%ld frames=%ld geometry=%d,%d,%d,%d scale=%d\n", r.Chars,
                 r.Frames, r.RootX, r.RootY, r.Width, r.Height, r.Scale);
    // Where nothing can type (a headless Wayland compositor): save, close.
    if (saveAfterPaint && tk::TComponent::IsLive(form)) {
      std::ofstream(out, std::ios::binary) << ToUtf8(memo->Text());
      form->Close();
    }
  };
  host->Run();
  host.reset();
  QMVUninstallVclPlatform();
  return 0;
}
