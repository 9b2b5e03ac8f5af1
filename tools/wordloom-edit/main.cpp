// wordloom-edit: the window of `wordloom edit` (the tool runs this program,
// installed beside it, so that the tool itself never loads GTK). It takes
// the same arguments. Each frame the window shows after new input is told
// on stderr with the drawing area's place on the screen, so a test knows
// when its last step is on the screen and where to take the screenshot.
#include <cstdio>
#include <exception>
#include <memory>

#include "gtk/host/QMVGtkFileChooser.h"
#include "gtk/host/QMVGtkHost.h"
#include "platform/io/QMVTempFiles.h"
#include "tools/wordloom/edit/EditSession.h"
#include "vcl/controls/QMVPlatformVcl.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/writer/QMVWriter.h"

int main(int argc, char** argv) {
  using namespace wordloom;
  qmv::QMVRemoveTempFilesOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("%s\n", kEditUsage);
    return 0;
  }
  EditOptions o;
  const std::string error = ParseEditOptions(args, o);
  if (!error.empty()) {
    std::fprintf(stderr, "wordloom edit: %s\nTry 'wordloom edit --help'.\n", error.c_str());
    return 2;
  }
  if (o.headless) return RunEditHeadless(o);
  if (!qmv::gtkhost::TGtkHost::DisplayAvailable()) {
    std::fprintf(stderr, "wordloom edit: cannot open a display (--headless works without one)\n");
    return 1;
  }
  qmv::TQMVEventLoop loop(false);
  qmv::tk::TApplication app(loop);
  qmv::QMVInstallVclPlatform(&loop);
  int code = 0;
  try {
    qmv::gtkhost::TGtkHost host(app);
    // Open, Save As and a print's PDF file through the desktop's chooser.
    app.SetServices(std::make_unique<qmv::gtkhost::TGtkServices>(host));
    auto* form = new EditForm(o, host.ScaleFactor());
    form->FreeOnClose = true;
    form->OnSaved = [](const std::string& path) { std::fprintf(stderr, "wordloom edit: saved %s\n", path.c_str()); };
    // The ribbon's buttons are told once it has been laid out, before the
    // first frame is reported, and again after another page is shown or the
    // page scrolled, so a test can click them.
    bool told = false;
    int page = -1, scroll = 0;
    host.OnPainted = [form, &told, &page, &scroll](const qmv::gtkhost::TPaintReport& r) {
      qmv::TQMVRibbon& ribbon = form->Ribbon();
      if (page != ribbon.SelectedPageIndex() || scroll != ribbon.ScrollX()) told = false;
      if (!told && (told = ReportButtonRects(*form))) {
        page = ribbon.SelectedPageIndex();
        scroll = ribbon.ScrollX();
      }
      // Popups and dialogs are told too, by their form's name.
      const std::string name = r.Form && !r.Form->Name().empty() ? qmv::ToUtf8(r.Form->Name()) : "-";
      std::fprintf(stderr, "wordloom edit: painted chars=%ld frames=%ld geometry=%d,%d,%d,%d scale=%d form=%s\n",
                   r.Chars, r.Frames, r.RootX, r.RootY, r.Width, r.Height, r.Scale, name.c_str());
    };
    form->Show();
    form->Writer().SetFocus();
    host.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom edit: %s\n", e.what());
    code = 1;
  }
  qmv::QMVUninstallVclPlatform();
  return code;
}
