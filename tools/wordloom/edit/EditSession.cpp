/*
 * Turns the command line of "wordloom edit" into options and builds the form that edits one
 * document: a ribbon on top, the writer below. Options are checked completely before a form
 * exists, and key names go through the same parser when checked and when played. The form keeps
 * the path that saving writes to apart from the path its caption shows; opening, saving and
 * closing all work on these two and on the flag that the file exists. The headless run creates
 * loop, application and platform first, then the form, plays the steps in order, and reports on
 * stderr what was saved, laid out and asked.
 */
#include "tools/wordloom/edit/EditSession.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "foundation/QMVSysOptions.h"
#include "vcl/QMVSpellChecker.h"
#include "vcl/QMVSpellCheckerImpl.h"
#include "vcl/controls/QMVPlatformVcl.h"
#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVSelections.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/actions/QMVDocActions.h"
#include "vcl/ui/actions/QMVEditActions.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"
#include "vcl/ui/ribbon/QMVRibbonStandard.h"
#include "vcl/writer/QMVWriter.h"

namespace wordloom {

using namespace qmv;

const char* const kEditUsage =
    "Usage: wordloom edit FILE [--save-as OUT] [--size WxH] [--no-blink]\n"
    "       wordloom edit FILE --headless [--size WxH] [--scale N] [--no-blink]\n"
    "                          [--type TEXT] [--key K]... [--screenshot F.png] [--save-as OUT]\n"
    "\n"
    "Opens FILE in the editor's window (Ctrl+S saves, written beside the target and renamed;\n"
    "Ctrl+Q closes) under a ribbon whose File tab opens a menu of Open, Save, Print and the\n"
    "files opened and saved in this session. A FILE that does not exist starts empty and is\n"
    "created by the first save.\n"
    "--headless runs the same form without a display: --type and --key (xdotool's names,\n"
    "\"ctrl+s\", \"Return\") are played in order, --screenshot writes the form as PNG, and\n"
    "--scale 2 lays it out at twice the pixels and 192 ppi, as a window at scale factor 2.\n"
    "The window needs the wordloom-edit program (built with GTK) beside wordloom.";

namespace {

// The fourth conversion is there to catch trailing text: "900x700" converts three items and
// passes, "900x700a" converts four and fails. Both limits are inclusive, and w and h keep their
// old values on failure.
bool ParseSize(const std::string& s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0, rest = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 50 || b < 50 || a > 8192 || b > 8192) return false;
  w = a;
  h = b;
  return true;
}

// The menu's Open: a file loaded becomes the form's file and a recent one.
class EditOpen : public TQMVActionFileOpen {
 public:
  EditOpen(tk::TComponent* owner, EditForm& form) : TQMVActionFileOpen(owner), form_(form) {}

 protected:
  // The form is told only when the action reports success and the writer's file name differs from
  // the one before. Opening the same name again therefore leaves the form's save target as it is.
  bool DoExecute() override {
    const UString before = GetQMVWriter()->Filename();
    const bool done = TQMVActionFileOpen::DoExecute();
    if (done && GetQMVWriter()->Filename() != before) form_.Opened(ToUtf8(GetQMVWriter()->Filename()));
    return done;
  }

 private:
  EditForm& form_;
};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 may be,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Returns an empty string on success and the message for the user otherwise. On an error o may
// already hold the options read up to that point, so callers should not use it then.
std::string ParseEditOptions(const std::vector<std::string>& args, EditOptions& o) {
  bool sawSteps = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again. A value may itself start with a dash: "--type -x" types "-x".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--save-as") {
      if (!value(o.saveAs)) return "--save-as needs a file name";
    } else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.width, o.height)) return "--size takes WxH, each 50 to 8192";
    } else if (a == "--scale") {
      if (!value(v) || (v != "1" && v != "2" && v != "3")) return "--scale takes 1, 2 or 3";
      // The test above leaves only "1", "2" and "3", so one digit is the whole number.
      o.scale = v[0] - '0';
    } else if (a == "--no-blink") {
      o.noBlink = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--type") {
      if (!value(v)) return "--type needs a text";
      o.steps.emplace_back('t', v);
      sawSteps = true;
    } else if (a == "--key") {
      // vk and s are thrown away: the name is parsed here only to refuse an unknown key before
      // anything runs. The step keeps the text, which RunEditHeadless parses again.
      uint16_t vk = 0;
      tk::TShiftState s = 0;
      if (!value(v)) return "--key needs a key name";
      if (!ParseKeyName(v, vk, s)) return "unknown key '" + v + "'";
      o.steps.emplace_back('k', v);
      sawSteps = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return "--screenshot needs a file name";
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      return "one FILE only ('" + a + "' is a second)";
    }
  }
  if (o.file.empty()) return "FILE is missing";
  // Tested after the loop because --headless may stand behind the options that need it. "--scale
  // 1" passes without it, being the same as the default.
  if (!o.headless && (sawSteps || !o.screenshot.empty() || o.scale != 1))
    return "--type, --key, --screenshot and --scale belong to --headless";
  return {};
}

// Reads modifiers from the left up to the last part, which names the key: "ctrl+shift+s" gives vk
// 'S' with ssCtrl and ssShift. On false, shift may already hold modifiers that were read, so its
// value is of no use.
bool ParseKeyName(const std::string& name, uint16_t& vk, tk::TShiftState& shift) {
  shift = 0;
  std::string rest = name;
  for (;;) {
    const size_t plus = rest.find('+');
    // A plus at the very end is not taken as a separator. In "ctrl++" the rest becomes "+", which
    // matches no key below, so the name is refused.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string mod = Lower(rest.substr(0, plus));
    if (mod == "ctrl" || mod == "control")
      shift |= tk::ssCtrl;
    else if (mod == "shift")
      shift |= tk::ssShift;
    else if (mod == "alt")
      shift |= tk::ssAlt;
    else
      return false;
    rest = rest.substr(plus + 1);
  }
  struct Named {
    const char* name;
    uint16_t vk;
  };
  static const Named kNamed[] = {
      {"return", tk::VK_RETURN}, {"enter", tk::VK_RETURN}, {"tab", tk::VK_TAB},      {"escape", tk::VK_ESCAPE},
      {"backspace", tk::VK_BACK}, {"delete", tk::VK_DELETE}, {"insert", tk::VK_INSERT}, {"home", tk::VK_HOME},
      {"end", tk::VK_END},       {"prior", tk::VK_PRIOR},  {"page_up", tk::VK_PRIOR}, {"next", tk::VK_NEXT},
      {"page_down", tk::VK_NEXT}, {"left", tk::VK_LEFT},   {"right", tk::VK_RIGHT},   {"up", tk::VK_UP},
      {"down", tk::VK_DOWN},     {"space", tk::VK_SPACE}};
  const std::string low = Lower(rest);
  for (const Named& n : kNamed)
    if (low == n.name) {
      vk = n.vk;
      return true;
    }
  if (low.size() >= 2 && low[0] == 'f' && std::isdigit(static_cast<unsigned char>(low[1]))) {
    const int n = std::atoi(low.c_str() + 1);
    // Building the name again from n refuses what atoi lets through: "f05" and "f5x" both read as
    // 5 but differ from "f5".
    if (n < 1 || n > 12 || low != "f" + std::to_string(n)) return false;
    // The function keys have consecutive codes, so "f5" is VK_F1 + 4. A lone "f" is too short for
    // this branch and is taken as a letter below.
    vk = static_cast<uint16_t>(tk::VK_F1 + n - 1);
    return true;
  }
  if (low.size() == 1 && std::isalnum(static_cast<unsigned char>(low[0]))) {
    // Letters use their upper-case code whatever case was written, and no Shift is added: "s" and
    // "S" are the same key, and only "shift+s" sets ssShift. The form's key handler compares with
    // 'S', 'Q' and 'P' for the same reason.
    vk = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(low[0])));
    return true;
  }
  return false;
}

namespace {
std::string ShownName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1);
}
}  // namespace

// With --save-as the two paths differ from the start: Save writes to OUT while the caption still
// shows FILE. The order in the body matters: the writer must exist before the caption is set, and
// the action list before the actions that join it.
EditForm::EditForm(const EditOptions& o, int scale)
    : tk::TForm(nullptr), options_(o), target_(o.saveAs.empty() ? o.file : o.saveAs), shown_(o.file) {
  SetName(u"EditForm");
  Color = 0xFFFFFF;
  KeyPreview = true;
  // The options give the size at scale 1, so "--size 900x700" at scale 2 makes a form of 1800 by
  // 1400 pixels.
  SetClientSize(o.width * scale, o.height * scale);
  // The ribbon first, so it takes the top and the writer the rest.
  ribbon_ = new TQMVRibbon(this);
  ribbon_->SetName(u"Ribbon");
  ribbon_->SetParent(this);
  writer_ = new TQMVWriter(this);
  writer_->SetParent(this);
  ShowCaption();
  writer_->OnModifiedChanged = [this](TQMVEditor*) { ShowCaption(); };
  // Unsaved changes are not thrown away without asking.
  OnCloseQuery = [this](tk::TComponent*, bool& can) { can = MayClose(); };
  writer_->SetAlign(tk::alClient);
  if (o.noBlink) writer_->CaretBlinks = false;
  actions_ = new TQMVActionList(this);
  writer_->SetQMVActionList(actions_);
  // Save is the form's own (as Ctrl+S); a recent file chosen is opened.
  auto* save = new tk::TAction(this);
  save->SetCaption(u"Save");
  save->OnExecute = [this](tk::TComponent*) { Save(); };
  auto* recent = new tk::TAction(this);
  recent->OnExecute = [this](tk::TComponent*) {
    const std::string path = ToUtf8(ribbon_->GetMRUString());
    try {
      writer_->LoadFromFile(U8(path));
    } catch (...) {
      // A failed load is reported here and the handler returns before Opened, so caption and save
      // target stay with the earlier file.
      if (tk::TApplication* app = tk::TApplication::Current()) app->HandleException(std::current_exception());
      return;
    }
    // The menu moves the chosen file to the front of the list itself.
    Opened(path, false);
  };
  ribbon_->MRUAction = recent;
  // The form's own Open is bound as the builder binds the actions it makes.
  auto* open = new EditOpen(this, *this);
  open->SetActionList(actions_);
  open->Loaded();
  QMVBuildStandardRibbon(*ribbon_, *actions_, this, save, open);
  {
    // Measured now, on a surface like the one the form paints on (96 ppi,
    // as the window and the headless capture make it), so the first frame
    // already gives the ribbon its height and the writer the rest.
    TQMVGDIWin gdi(96);
    gdi.SetSize(1, 1);
    tk::TCanvas c(gdi);
    ribbon_->Setup(c);
  }
  struct stat st {};
  // When stat fails nothing is loaded and exists_ is not set, which later makes MayClose ask for a
  // file name. A load that throws is not caught here and leaves the constructor.
  if (::stat(o.file.c_str(), &st) == 0) {
    exists_ = true;
    writer_->LoadFromFile(U8(o.file));
    ribbon_->ApplicationMenu().AddMRU(U8(o.file));
  }
  // Sets dictionaryFound_ and dictionaryFolders_, which the F7 branch of OnKeyDown reads.
  LoadDictionaries();
  // The key map's requests to the host: Ctrl+F and Ctrl+H open Find and
  // Replace; F7 stops the engine's walk at the first misspelled word and
  // the spell-check dialog goes on from there. Each dialog runs from the
  // loop, after the engine's command.
  writer_->OnExternalCommand = [this](tk::TComponent*, TQMVCommand cmd, bool& result) {
    // Stays null for commands the form does not serve; the handler then returns with result
    // untouched.
    tk::TAction* a = nullptr;
    if (cmd == qmcExternalFind) a = Find<TQMVActionFind>();
    if (cmd == qmcExternalReplace) a = Find<TQMVActionReplace>();
    TQMVLogDocEditor* doc = writer_->Editor()->FocusDoc();
    TQMVLogPara* wordPara = nullptr;
    int32_t wordAt = 0;
    if (cmd == qmcExternalSpellCheckWords) {
      a = Find<TQMVActionSpellCheck>();
      result = false;
      // The dialog's walk starts at the word found, not after it.
      if (doc->Selections().Count() > 0) {
        // Taken now, because the dialog runs later from the loop and the selection may have
        // changed by then.
        wordPara = doc->Selections().Last()->FirstPos().Para();
        wordAt = doc->Selections().Last()->FirstPos().CharPos();
      }
    }
    tk::TApplication* app = tk::TApplication::Current();
    if (!a || !app) return;
    app->Loop().PostCall([a, doc, wordPara, wordAt] {
      // The action may have been destroyed between posting and running the call, so the pointer is
      // tested before it is used.
      if (!tk::TComponent::IsLive(a)) return;
      if (wordPara) {
        doc->Selections().Clear();
        doc->PlaceCaret(wordPara, wordAt);
        doc->Selections().Clear();
      }
      try {
        a->Execute();
      } catch (...) {
        if (tk::TApplication* now = tk::TApplication::Current()) now->HandleException(std::current_exception());
      }
    });
  };
  // Alt pressed and released with nothing between puts the focus on the
  // ribbon's tabs, as desktop programs do (F10 stays the key map's).
  OnKeyUp = [this](tk::TComponent*, uint16_t& key, tk::TShiftState) {
    if (key == tk::VK_MENU && altAlone_) {
      altAlone_ = false;
      if (ribbon_->InKeys()) return;
      key = 0;
      ribbon_->EnterKeys();
    }
  };
  OnKeyDown = [this](tk::TComponent*, uint16_t& key, tk::TShiftState s) {
    // Set anew by each key press, before any return below, so another key always ends a lone Alt.
    altAlone_ = key == tk::VK_MENU;
    // VK_F1 + 6 is F7. With a dictionary found the key is left alone and goes on to the key map.
    if (key == tk::VK_F1 + 6 && (s == 0 || s == tk::ssCtrl) && !dictionaryFound_) {
      // F7 and Ctrl+F7 need a dictionary: say where none was found.
      key = 0;
      if (tk::TApplication* app = tk::TApplication::Current())
        app->Services().MessageBox(U8("No spelling dictionary was found in " + dictionaryFolders_), u"Spelling",
                                   tk::mbOK);
      return;
    }
    // Compares the whole shift state, so Ctrl+Shift+S or Ctrl+Alt+P is not taken here. For the
    // keys that are taken, key is set to 0 so that it is not handled a second time.
    if (s != tk::ssCtrl) return;
    if (key == 'S') {
      key = 0;
      Save();
    } else if (key == 'Q') {
      key = 0;
      Close();
    } else if (key == 'P') {
      // The application menu's Print, as word processors bind it.
      key = 0;
      TAppMenuItems& menu = ribbon_->ApplicationMenu();
      for (int i = 0; i < menu.Count(); ++i)
        if (auto* print = dynamic_cast<TQMVActionPrint*>(menu.Item(i).Action())) {
          print->Execute();
          break;
        }
    }
  };
}

void EditForm::LoadDictionaries() {
  // The options' folder first, then the system's.
  TQMVSysOptions& opts = writer_->SysOptions();
  std::vector<std::string> folders;
  if (!opts.SpellCheckerDictPath().empty()) folders.push_back(ToUtf8(opts.SpellCheckerDictPath()));
  folders.push_back("/usr/share/hunspell");
  TQMVSpellCheckerImpl& impl = writer_->Editor()->SpellChecker().Checker();
  for (const std::string& f : folders) {
    // Each folder is added to the text before the search can be skipped, since the message for F7
    // names all the places that count, as "A and /usr/share/hunspell".
    dictionaryFolders_ += (dictionaryFolders_.empty() ? "" : " and ") + f;
    // The first folder that yields dictionaries wins; later ones are listed but not read.
    if (impl.Dictionaries().Count() > 0) continue;
    try {
      impl.Dictionaries().AddAll(f);
    } catch (...) {
      // A folder that cannot be read must not stop the form from opening, so the next one is
      // tried.
      continue;
    }
    if (impl.Dictionaries().Count() > 0) opts.SetSpellCheckerDictPath(U8(f));
  }
  if (impl.Dictionaries().Count() > 0) impl.Initiate(opts.SpellSelectedLanguage());
  // The Options dialog lists what was found.
  writer_->ListSpellLanguages();
  // Readiness decides, not the number of dictionaries: some may have been found without the
  // checker being ready for the selected language.
  dictionaryFound_ = impl.Ready();
}

// Writes to target_ and returns whether that worked. On failure the error is shown and the
// modified mark, exists_ and the recent files stay untouched; MayClose relies on the false to keep
// the window open.
bool EditForm::Save() {
  const std::string target = target_;
  try {
    writer_->SaveToFile(U8(target));
  } catch (...) {
    if (tk::TApplication* app = tk::TApplication::Current()) app->HandleException(std::current_exception());
    return false;
  }
  // (The control's save leaves the state as it was: the form saved.)
  writer_->SetModified(false);
  exists_ = true;
  ribbon_->ApplicationMenu().AddMRU(U8(target));
  if (OnSaved) OnSaved(target);
  return true;
}

// Makes path the file that Save writes to, so a --save-as given at the start no longer applies.
// listIt is false when the path was chosen from the recent files.
void EditForm::Opened(const std::string& path, bool listIt) {
  target_ = path;
  shown_ = path;
  exists_ = true;
  ShowCaption();
  if (listIt) ribbon_->ApplicationMenu().AddMRU(U8(path));
}

void EditForm::ShowCaption() {
  // The mark of unsaved changes stands in front of the name, as desktops show it.
  Caption = U8((writer_ && writer_->Modified() ? "*" : "") + ShownName(shown_) + " - Wordloom");
}

// Returns true when the form may close. An unchanged document closes at once, and so does any
// document when there is no application to ask through.
bool EditForm::MayClose() {
  tk::TApplication* app = tk::TApplication::Current();
  if (!writer_->Modified() || !app) return true;
  const int answer = app->Services().MessageBox(
      U8("Save the changes to \"" + ShownName(shown_) + "\" before closing?\n"
         "Yes saves them, No discards them, Cancel goes back to the document."),
      u"Wordloom", tk::mbYesNoCancel);
  if (answer == tk::mrNo) return true;
  // Every answer other than Yes or No counts as Cancel and keeps the form open.
  if (answer != tk::mrYes) return false;
  if (!exists_) {
    // A document never saved asks where it goes first.
    tk::TFileDialogRequest request;
    request.Title = u"Save As";
    request.Filter = u"Word document|*.docx|Rich text|*.rtf|HTML|*.html|Text|*.txt|All files|*.*";
    request.FileName = U8(target_);
    // Backing out of the dialog cancels the closing too, with target_ still unchanged.
    if (!app->Services().SaveFileDialog(request) || request.FileName.empty()) return false;
    target_ = ToUtf8(request.FileName);
    shown_ = target_;
  }
  // A save that fails answers false, so the unsaved text stays on the screen.
  return Save();
}

// Describes the selected ribbon page as text lines, so a script can aim at a button by its
// caption. The list is empty while the ribbon is not set up or no page is selected.
std::vector<std::string> EditForm::ButtonRects() {
  std::vector<std::string> out;
  if (!ribbon_->FSetupDone) return out;
  const int page = ribbon_->SelectedPageIndex();
  if (page < 0) return out;
  TQMVRibbonPage& p = ribbon_->Pages().Page(page);
  // Rectangles inside the ribbon are moved by its own Left and Top, which gives positions in the
  // form. A dash stands for a missing name, so the name field is never blank.
  auto line = [&](const UString& caption, const std::string& name, const tk::TRect& r) {
    out.push_back("button \"" + ToUtf8(caption) + "\" name=" + name + " rect=" +
                  std::to_string(ribbon_->Left() + r.Left) + "," + std::to_string(ribbon_->Top() + r.Top) + "," +
                  std::to_string(ribbon_->Left() + r.Right) + "," + std::to_string(ribbon_->Top() + r.Bottom));
  };
  auto one = [&](TQMVRibbonButton& b) {
    if (b.Style() == arbsBreak || b.Style() == arbsSeparator) return;
    // A bound action's caption goes before the button's own.
    const UString caption = b.Action() ? b.Action()->Caption() : b.Caption;
    line(caption, b.Name.empty() ? "-" : ToUtf8(b.Name), b.FRect);
    // The part that opens a split button's list or picker.
    if (TQMVRibbonSubButton* s = b.SplitPart()) line(caption + u" arrow", "-", s->FRect);
  };
  // The page tabs, the scroll arrows shown, then the buttons of the page.
  TQMVRibbonTabs& tabs = ribbon_->Pages().FTabs;
  for (int i = 0; i < tabs.Count(); ++i) line(tabs.Tab(i).FCaption + u" tab", "-", tabs.Tab(i).FRect);
  for (bool right : {false, true})
    if (ribbon_->ScrollArrowShown(right)) line(right ? u"scroll right" : u"scroll left", "-", ribbon_->ScrollArrow(right));
  for (int g = 0; g < p.Groups().Count(); ++g) {
    TQMVRibbonGroup& group = p.Groups().Group(g);
    // The group's corner button opens its dialog.
    if (TQMVRibbonSubButton* c = group.Content()) line(group.Caption() + u" dialog", "-", c->FRect);
    for (int i = 0; i < group.LargeButtons().Count(); ++i) one(group.LargeButtons().Button(i));
    for (int i = 0; i < group.SmallButtons().Count(); ++i) one(group.SmallButtons().Button(i));
  }
  return out;
}

// Returns false when there was nothing to report, so a caller can tell that no ribbon page was
// ready.
bool ReportButtonRects(EditForm& form) {
  const std::vector<std::string> lines = form.ButtonRects();
  for (const std::string& l : lines) std::fprintf(stderr, "wordloom edit: ribbon %s\n", l.c_str());
  return !lines.empty();
}

// Expects options that ParseEditOptions has accepted. The result is 0, or 1 when the form asked or
// told the user something during the run.
int RunEditHeadless(const EditOptions& o) {
  TQMVEventLoop loop(true);
  tk::TApplication app(loop);
  QMVInstallVclPlatform(&loop);
  QMVSetScreenScale(o.scale);
  int code = 0;
  {
    // The application owns the stub; the plain pointer is kept to read its record afterwards,
    // which works because app outlives this block. The block ends before the platform is
    // uninstalled, so form and driver are gone by then.
    tk::TServicesStub* stub = new tk::TServicesStub;
    app.SetServices(std::unique_ptr<tk::TServices>(stub));
    EditForm form(o, o.scale);
    bool closed = false;
    form.OnHide = [&](tk::TComponent*) { closed = true; };
    form.OnSaved = [](const std::string& path) { std::fprintf(stderr, "wordloom edit: saved %s\n", path.c_str()); };
    form.Show();
    form.Writer().SetFocus();
    tk::TUIDriver driver(app);
    for (const auto& [kind, text] : o.steps) {
      // A step such as "ctrl+q" can hide the form; the steps after it are dropped, while the
      // screenshot and the reports below still follow.
      if (closed) break;
      if (kind == 't') {
        driver.TypeText(U8(text));
      } else {
        uint16_t vk = 0;
        tk::TShiftState s = 0;
        // The result needs no test, as ParseEditOptions has refused names that do not parse.
        ParseKeyName(text, vk, s);
        driver.Key(vk, s);
      }
      driver.Advance(10);
    }
    if (!o.screenshot.empty()) driver.CapturePNG(form, o.screenshot);
    ReportButtonRects(form);
    for (const auto& asked : stub->Asked) {
      std::fprintf(stderr, "wordloom edit: %s\n", ToUtf8(asked.Text).c_str());
      code = 1;
    }
  }
  // Undoes the scale set before the form was built, so that later code in this process starts from
  // 1 again.
  QMVSetScreenScale(1);
  QMVUninstallVclPlatform();
  return code;
}

}  // namespace wordloom
