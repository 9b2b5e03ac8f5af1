#pragma once
// The editor form of `wordloom edit` (the ribbon over the word-processor
// control, in a form captioned with the file's name; Ctrl+S saves, Ctrl+Q
// closes, Ctrl+P prints; the application menu opens, saves, prints and
// lists the files opened and saved in this session) and the
// options both of its roads read: the window of the wordloom-edit program
// (GTK) and the headless run on the null display, which plays the same
// keys and writes a screenshot, so a window and its twin can be compared.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/controls/QMVForm.h"

namespace qmv {
class TQMVWriter;
class TQMVRibbon;
class TQMVActionList;
namespace tk {
class TAction;
}
}  // namespace qmv

namespace wordloom {

struct EditOptions {
  std::string file;
  std::string saveAs;       // Ctrl+S writes here instead of over FILE
  int width = 800, height = 600;  // the client size, in the screen's pixels
  bool noBlink = false;
  bool headless = false;
  int scale = 1;            // headless: device pixels per screen pixel
  // Headless steps in order: 't' types a text, 'k' presses a key.
  std::vector<std::pair<char, std::string>> steps;
  std::string screenshot;
};

// The usage lines of `wordloom edit`.
extern const char* const kEditUsage;

// Reads the arguments after "edit"; returns an error text (empty when fine).
std::string ParseEditOptions(const std::vector<std::string>& args, EditOptions& o);

// A key as xdotool names one ("ctrl+s", "shift+End", "Return", "a"): the
// virtual key and shift state; false for a name it does not know.
bool ParseKeyName(const std::string& name, uint16_t& vk, qmv::tk::TShiftState& shift);

class EditForm : public qmv::tk::TForm {
 public:
  // Loads FILE (a missing file starts empty and is created by the first save).
  // Sizes are in device pixels (the options' size times Scale).
  EditForm(const EditOptions& o, int scale);
  qmv::TQMVWriter& Writer() { return *writer_; }
  qmv::TQMVRibbon& Ribbon() { return *ribbon_; }
  // Saves to --save-as or FILE (after an open: the file opened) as the CLI
  // writes (beside, then renamed); true when written. Errors are shown
  // through the message box.
  bool Save();
  // A file opened from the menu or the recent files becomes the one saved;
  // listIt puts it first among the recent files.
  void Opened(const std::string& path, bool listIt = true);
  // Told after every save (the path written).
  std::function<void(const std::string&)> OnSaved;
  // One line per page tab and per button of the selected page (caption,
  // name, rectangle in the form's client pixels), once the ribbon has been
  // laid out.
  std::vector<std::string> ButtonRects();

 private:
  // The spelling dictionaries of the options' folder, else the system's.
  void LoadDictionaries();
  // The first of the form's actions of class T (the ribbon's).
  template <class T>
  T* Find() const {
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* a = dynamic_cast<T*>(Components(i))) return a;
    return nullptr;
  }
  // The caption: the file's name, marked while there are unsaved changes.
  void ShowCaption();
  // With unsaved changes, asks Save / Discard / Cancel (Save As for a file
  // not written yet); true when the form may close.
  bool MayClose();

  const EditOptions& options_;
  std::string dictionaryFolders_;
  bool dictionaryFound_ = false;
  bool altAlone_ = false;  // Alt is down with no other key since
  std::string target_;
  std::string shown_;    // the file the caption names
  bool exists_ = false;  // the target was loaded or written
  qmv::TQMVWriter* writer_ = nullptr;
  qmv::TQMVRibbon* ribbon_ = nullptr;
  qmv::TQMVActionList* actions_ = nullptr;
};

// The button lines on stderr after the first paint that laid the ribbon
// out, prefixed "wordloom edit: ribbon "; true once printed.
bool ReportButtonRects(EditForm& form);

// Screen resolution of the controls' surfaces: 96 ppi times Scale, while
// the returned object lives.
std::shared_ptr<void> UseScreenScale(int scale);

// The headless road: the form on the null display, the steps played
// through the UI driver on a virtual clock, the screenshot written.
int RunEditHeadless(const EditOptions& o);

}  // namespace wordloom
