#pragma once
// A form shown on a GtkDrawingArea: the area shows the form's raster surface
// (only the rectangle of changed pixels is copied), and the area's input goes
// to the form in its device pixels. Keys reach the form's key-down before
// the input method sees them; characters come only from the input method's
// commit (plus the few control characters the desktop types itself). A
// top-level window (TGtkFormWindow) and the embeddable writer widget both
// show their form through one of these.

#include <climits>
#include <cstdint>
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

class TGtkFormView {
 public:
  // AArea: a GtkDrawingArea (the view holds a reference while it lives).
  TGtkFormView(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AArea);
  ~TGtkFormView();
  TGtkFormView(const TGtkFormView&) = delete;
  TGtkFormView& operator=(const TGtkFormView&) = delete;

  // Cursor, caret rectangle for the input method, painting.
  void Update();
  GtkWidget* Area() const { return FArea; }
  tk::TForm& Form() { return FForm; }
  // The last rectangle copied to the area (device pixels).
  TDamage LastDamage() const { return FLastDamage; }
  // The area's focus came or went (the window's activation included).
  void FocusChanged(bool Focused);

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
  static void OnFocusIn(void*, void*);
  static void OnFocusOut(void*, void*);
  static void OnResize(GtkDrawingArea*, int, int, void*);
  static void OnAfterPaint(GdkFrameClock*, void*);

  TGtkHost& FHost;
  tk::TForm& FForm;
  GtkWidget* FArea = nullptr;
  GtkIMContext* FIM = nullptr;
  GdkFrameClock* FClock = nullptr;
  unsigned long FAfterPaintId = 0;
  void* FKeys = nullptr;  // the event controllers (their current events)
  void* FScroll = nullptr;
  std::unique_ptr<TQMVGDIWin> FFrame;  // the form painted, device pixels
  cairo_surface_t* FShown = nullptr;   // what the area shows
  TDamage FLastDamage;
  int FCursor = INT_MIN;
  std::string FPreedit;
  double FScrollRest = 0;
  bool FReportDue = false;
  bool FSeenFocus = false, FFocused = true;
  long FFrames = 0;
};

}  // namespace qmv::gtkhost
