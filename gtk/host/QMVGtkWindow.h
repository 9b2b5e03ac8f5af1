#pragma once
// The window of one top-level form: a GtkWindow holding a GtkDrawingArea
// that shows the form's raster surface. Input on the area goes to the form
// in its device pixels; keys reach the form's key-down before the input
// method sees them, and characters come only from the input method's
// commit (plus the few control characters the desktop types itself).

#include <cstdint>
#include <climits>
#include <memory>
#include <string>

#include "toolkit/controls/QMVForm.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkDrawingArea GtkDrawingArea;
typedef struct _GtkIMContext GtkIMContext;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _GdkFrameClock GdkFrameClock;

namespace qmv {
class TQMVGDIWin;
}

namespace qmv::gtkhost {

class TGtkHost;

struct TDamage {
  int X = 0, Y = 0, W = 0, H = 0;
  bool Empty() const { return W <= 0 || H <= 0; }
};

// The bounding rectangle of the pixels that differ between two ARGB32
// buffers of the same size (Stride in bytes); empty when they are equal.
TDamage DamageBetween(const unsigned char* A, const unsigned char* B, int Width, int Height, int Stride);

class TGtkFormWindow {
 public:
  // Parent: the window a modal form stays above (null for none).
  TGtkFormWindow(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AParent);
  ~TGtkFormWindow();
  TGtkFormWindow(const TGtkFormWindow&) = delete;
  TGtkFormWindow& operator=(const TGtkFormWindow&) = delete;

  // Caption, size, cursor, caret rectangle for the input method, painting.
  void Update();
  GtkWidget* Window() const { return FWindow; }
  GtkWidget* Area() const { return FArea; }
  tk::TForm& Form() { return FForm; }
  // The last rectangle copied to the window (device pixels).
  TDamage LastDamage() const { return FLastDamage; }

 private:
  void Paint();
  void Draw(cairo_t* Cr);
  void Report();
  void UpdateImCursor();
  void KeyPressed(unsigned Keyval, unsigned Keycode, unsigned State, bool Down);
  void Commit(const char* Utf8);
  void Mouse(void* Controller, int Action, unsigned Button, int NPress, double X, double Y);
  void Leave();
  void Scroll(double Dy);
  void FocusChanged(bool Active);
  void Resized(int W, int H);

  // GTK callbacks (each guarded).
  static void OnDraw(GtkDrawingArea*, cairo_t*, int, int, void*);
  static int OnKeyPressed(void*, unsigned, unsigned, unsigned, void*);
  static void OnKeyReleased(void*, unsigned, unsigned, unsigned, void*);
  static void OnCommit(GtkIMContext*, const char*, void*);
  static void OnPreedit(GtkIMContext*, void*);
  static void OnPressed(void*, int, double, double, void*);
  static void OnReleased(void*, int, double, double, void*);
  static void OnMotion(void*, double, double, void*);
  static void OnLeave(void*, void*);
  static int OnScroll(void*, double, double, void*);
  static void OnActive(void*, void*, void*);
  static int OnCloseRequest(void*, void*);
  static void OnResize(GtkWidget*, int, int, void*);
  static void OnAfterPaint(GdkFrameClock*, void*);

  TGtkHost& FHost;
  tk::TForm& FForm;
  GtkWidget* FWindow = nullptr;
  GtkWidget* FArea = nullptr;
  GtkIMContext* FIM = nullptr;
  GdkFrameClock* FClock = nullptr;
  void* FKeys = nullptr;  // the event controllers (their current events)
  void* FScroll = nullptr;
  unsigned long FAfterPaintId = 0;
  std::unique_ptr<TQMVGDIWin> FFrame;  // the form painted, device pixels
  cairo_surface_t* FShown = nullptr;   // what the window shows
  TDamage FLastDamage;
  std::string FTitle;
  int FWidth = 0, FHeight = 0;  // the form's size the window was given
  int FCursor = INT_MIN;
  std::string FPreedit;
  double FScrollRest = 0;
  bool FDrawn = false, FReportDue = false;
  bool FSeenActive = false, FActive = true;
  long FFrames = 0;
};

}  // namespace qmv::gtkhost
