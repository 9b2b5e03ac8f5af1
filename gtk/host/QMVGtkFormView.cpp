/*
 * Connects one toolkit form to one GtkDrawingArea. Painting takes two steps: Update has the form
 * paint into a retained frame and copies what changed into FShown, and GTK's draw callback later
 * puts FShown on the screen with any text being composed on top. Events go the other way, from
 * static callbacks that get the view as user data into methods that translate them to toolkit
 * calls. The form counts device pixels and GTK counts units of the scale factor, so sizes and
 * positions are converted at this border. A dispatched event can free the form, so code that
 * follows a dispatch has to check before touching it.
 */
#include "gtk/host/QMVGtkFormView.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gtk/host/QMVGtkHost.h"
#include "gtk/host/QMVGtkKeys.h"
#include "gtk/host/QMVGtkX11.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/text/QMVString.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/controls/QMVControlVCL.h"

namespace qmv::gtkhost {

// Finds the smallest rectangle that holds every differing pixel, or an empty one for equal images.
// Whole rows are compared first to get top and bottom; then each row between is searched only
// outside the columns found so far. With Width 10 and differences at (3,2) and (6,4), the rows run
// from 2 to 4, row 2 sets left and right to 3, row 4 moves right to 6, and the result is {3, 2, 4,
// 3}. Both images need four bytes a pixel and the same stride.
TDamage DamageBetween(const unsigned char* A, const unsigned char* B, int Width, int Height, int Stride) {
  int top = -1, bottom = -1;
  const size_t rowBytes = static_cast<size_t>(Width) * 4;
  for (int y = 0; y < Height; ++y) {
    if (std::memcmp(A + static_cast<size_t>(y) * Stride, B + static_cast<size_t>(y) * Stride, rowBytes) != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return {};
  int left = Width, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(A + static_cast<size_t>(y) * Stride);
    const auto* b = reinterpret_cast<const uint32_t*>(B + static_cast<size_t>(y) * Stride);
    for (int x = 0; x < left; ++x)
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    for (int x = Width - 1; x > right; --x)
      if (a[x] != b[x]) {
        right = x;
        break;
      }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

namespace {
// The area's signals carry the view; all are cut before the view goes.
TGtkFormView* Self(void* P) { return static_cast<TGtkFormView*>(P); }
}  // namespace

TGtkFormView::TGtkFormView(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AArea)
    : FHost(AHost), FForm(AForm), FArea(AArea) {
  // Held so that the destructor can still disconnect from the area after GTK has let go of it.
  g_object_ref(FArea);
  gtk_widget_set_focusable(FArea, TRUE);
  gtk_widget_set_hexpand(FArea, TRUE);
  gtk_widget_set_vexpand(FArea, TRUE);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(FArea), OnDraw, this, nullptr);
  g_signal_connect(FArea, "resize", G_CALLBACK(OnResize), this);

  FIM = gtk_im_multicontext_new();
  gtk_im_context_set_client_widget(FIM, FArea);
  gtk_im_context_set_use_preedit(FIM, TRUE);
  g_signal_connect(FIM, "commit", G_CALLBACK(OnCommit), this);
  g_signal_connect(FIM, "preedit-changed", G_CALLBACK(OnPreedit), this);

  // The input method is fed by hand, after the toolkit saw the key-down.
  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect(keys, "key-pressed", G_CALLBACK(OnKeyPressed), this);
  g_signal_connect(keys, "key-released", G_CALLBACK(OnKeyReleased), this);
  gtk_widget_add_controller(FArea, keys);
  // The area has taken over the controller. FKeys is a borrowed pointer, kept to ask for the
  // current event.
  FKeys = keys;

  GtkEventController* focus = gtk_event_controller_focus_new();
  g_signal_connect(focus, "enter", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(focus, "leave", G_CALLBACK(OnFocusOut), this);
  gtk_widget_add_controller(FArea, focus);

  GtkGesture* click = gtk_gesture_click_new();
  // Button 0 stands for any button; by default the gesture listens to the primary one alone.
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  g_signal_connect(click, "pressed", G_CALLBACK(OnPressed), this);
  g_signal_connect(click, "released", G_CALLBACK(OnReleased), this);
  gtk_widget_add_controller(FArea, GTK_EVENT_CONTROLLER(click));

  GtkEventController* motion = gtk_event_controller_motion_new();
  g_signal_connect(motion, "motion", G_CALLBACK(OnMotion), this);
  g_signal_connect(motion, "leave", G_CALLBACK(OnLeave), this);
  gtk_widget_add_controller(FArea, motion);

  GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
  g_signal_connect(scroll, "scroll", G_CALLBACK(OnScroll), this);
  gtk_widget_add_controller(FArea, scroll);
  FScroll = scroll;

  const int scale = FHost.ScaleFactor();
  // The form's minimum is in device pixels: 601 at scale 2 requests 300 units.
  if (FForm.MinWidth > 0 || FForm.MinHeight > 0)
    gtk_widget_set_size_request(FArea, std::max(1, FForm.MinWidth / scale), std::max(1, FForm.MinHeight / scale));
}

TGtkFormView::~TGtkFormView() {
  // The frame clock is not owned by the view and can outlive it, so a report still waiting on it
  // has to be cut.
  if (FClock && FAfterPaintId) g_signal_handler_disconnect(FClock, FAfterPaintId);
  g_signal_handlers_disconnect_by_data(FIM, this);
  gtk_im_context_set_client_widget(FIM, nullptr);
  g_object_unref(FIM);
  g_signal_handlers_disconnect_by_data(FArea, this);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(FArea), nullptr, nullptr, nullptr);
  // The controllers go with the area; their handlers must not reach us.
  std::vector<GtkEventController*> ours;
  GListModel* list = gtk_widget_observe_controllers(FArea);
  for (guint i = 0, n = g_list_model_get_n_items(list); i < n; ++i) {
    auto* c = static_cast<GtkEventController*>(g_list_model_get_item(list, i));
    // A handler carrying our pointer tells the controllers added here from any others on the area.
    // They are only collected in this loop, because removing one would change the list being
    // walked.
    if (g_signal_handlers_disconnect_by_data(c, this) > 0) ours.push_back(c);
    g_object_unref(c);
  }
  g_object_unref(list);
  for (GtkEventController* c : ours) gtk_widget_remove_controller(FArea, c);
  if (FShown) cairo_surface_destroy(FShown);
  g_object_unref(FArea);
}

void TGtkFormView::Update() {
  // The cursor of the control under the pointer (or holding the mouse).
  tk::TApplication& app = FHost.App();
  tk::TControl* c = app.CaptureControl() ? app.CaptureControl() : app.HoverControl();
  // IsLive comes before any call on the control, since the application may still point at one
  // already freed.
  if (c && tk::TComponent::IsLive(c) && c->ParentForm() == &FForm && c->Cursor() != FCursor) {
    FCursor = c->Cursor();
    // A code without a name leaves the old cursor on the area, yet FCursor has taken the new code,
    // so the lookup is not repeated at each update.
    if (const char* name = CursorNameOfCode(FCursor)) gtk_widget_set_cursor_from_name(FArea, name);
  }
  UpdateImCursor();
  if (FForm.NeedsRepaint() || !FShown) Paint();
}

void TGtkFormView::UpdateImCursor() {
  auto* edit = dynamic_cast<TQMVControlEditVCL*>(FForm.ActiveControl());
  if (!edit || !edit->Caret()) return;
  const TQMVCaretVCL& caret = *edit->Caret();
  double ox = 0, oy = 0;
  edit->OriginInForm(ox, oy);
  const int scale = FHost.ScaleFactor();
  GdkRectangle r;
  // The caret's Y is taken as its lower edge, so its height is subtracted to get the top. At scale
  // 2, a caret at (100, 60) with height 20, in a control at the form's origin, gives x 50, y 20
  // and height 10.
  r.x = static_cast<int>((ox + caret.X()) / scale);
  r.y = static_cast<int>((oy + caret.Y() - caret.Height()) / scale);
  r.width = std::max(1, caret.Width() / scale);
  r.height = std::max(1, static_cast<int>(caret.Height() / scale));
  gtk_im_context_set_cursor_location(FIM, &r);
}

void TGtkFormView::Paint() {
  const int w = std::max(1, FForm.Width()), h = std::max(1, FForm.Height());
  if (!FFrame) FFrame = std::make_unique<TQMVGDIWin>(96);
  bool full = false;
  // FFrame is what the form paints into, and FShown is the copy the draw callback uses. A new size
  // starts both afresh, and the whole area then counts as damage.
  if (!FShown || cairo_image_surface_get_width(FShown) != w || cairo_image_surface_get_height(FShown) != h) {
    FFrame->SetSize(w, h);
    if (FShown) cairo_surface_destroy(FShown);
    FShown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    full = true;
  }
  {
    // The frame is kept: controls that keep their pixels paint only what
    // changed, unless the frame is new.
    tk::TCanvas canvas(*FFrame);
    canvas.Retained = !full;
    FForm.PaintTree(canvas);
  }
  FForm.Painted();
  cairo_surface_t* src = cairo_get_target(FFrame->Context());
  // cairo may hold back drawing, so both surfaces are flushed before their bytes are read
  // directly.
  cairo_surface_flush(src);
  cairo_surface_flush(FShown);
  TDamage d = full ? TDamage{0, 0, w, h}
                   : DamageBetween(cairo_image_surface_get_data(src), cairo_image_surface_get_data(FShown), w, h,
                                   cairo_image_surface_get_stride(src));
  // The form painted the same pixels again: no redraw is queued and no report falls due.
  if (d.Empty()) return;
  cairo_t* cr = cairo_create(FShown);
  // SOURCE replaces the old pixels, alpha included; the default operator would blend the new ones
  // over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_rectangle(cr, d.X, d.Y, d.W, d.H);
  cairo_fill(cr);
  cairo_destroy(cr);
  FLastDamage = d;
  FReportDue = true;
  gtk_widget_queue_draw(FArea);
}

void TGtkFormView::Draw(cairo_t* Cr) {
  if (!FShown) return;
  const double scale = FHost.ScaleFactor();
  cairo_save(Cr);
  // FShown is in device pixels and the context in GTK units: at scale 2 a surface 800 pixels wide
  // is drawn 400 units wide. Nearest sampling keeps the pixels from being smoothed.
  cairo_scale(Cr, 1.0 / scale, 1.0 / scale);
  cairo_set_source_surface(Cr, FShown, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
  cairo_paint(Cr);
  cairo_restore(Cr);
  if (!FPreedit.empty()) {
    // The text the input method is composing, underlined at the caret.
    GdkRectangle r{0, 0, 0, 0};
    if (auto* edit = dynamic_cast<TQMVControlEditVCL*>(FForm.ActiveControl()); edit && edit->Caret()) {
      double ox = 0, oy = 0;
      edit->OriginInForm(ox, oy);
      r.x = static_cast<int>((ox + edit->Caret()->X()) / scale);
      r.y = static_cast<int>((oy + edit->Caret()->Y()) / scale);
    }
    // Drawn over the picture and not into FShown, so a plain redraw wipes it when composing ends.
    PangoLayout* layout = gtk_widget_create_pango_layout(FArea, FPreedit.c_str());
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    int pw = 0, ph = 0;
    pango_layout_get_pixel_size(layout, &pw, &ph);
    cairo_set_source_rgb(Cr, 1, 1, 1);
    // The box ends at the caret's lower edge and leaves one unit on either side of the text.
    cairo_rectangle(Cr, r.x, r.y - ph, pw + 2, ph);
    cairo_fill(Cr);
    cairo_set_source_rgb(Cr, 0, 0, 0);
    cairo_move_to(Cr, r.x + 1, r.y - ph);
    pango_cairo_show_layout(Cr, layout);
    g_object_unref(layout);
  }
  // One handler at a time: paints that come before the frame ends share a report. Without a frame
  // clock the report stays due until the next draw.
  if (FReportDue && !FAfterPaintId) {
    // The pixels reach the screen when the frame ends: report then.
    FClock = gtk_widget_get_frame_clock(FArea);
    if (FClock) FAfterPaintId = g_signal_connect(FClock, "after-paint", G_CALLBACK(OnAfterPaint), this);
  }
}

void TGtkFormView::Report() {
  FReportDue = false;
  ++FFrames;
  if (!FHost.OnPainted) return;
  TPaintReport rep;
  rep.Form = &FForm;
  rep.Scale = FHost.ScaleFactor();
  rep.Width = gtk_widget_get_width(FArea) * rep.Scale;
  rep.Height = gtk_widget_get_height(FArea) * rep.Scale;
  rep.Chars = FHost.Chars();
  rep.Frames = FFrames;
  int rx = 0, ry = 0;
  GtkWidget* top = GTK_WIDGET(gtk_widget_get_native(FArea));
  // If the window's origin can't be had, RootX and RootY keep their defaults. Otherwise the offset
  // of the content within the surface and that of the area within the window are added and scaled:
  // a window at 100, offsets of 10 and 0 and scale 2 give 120.
  if (top && RootOrigin(top, rx, ry)) {
    double sx = 0, sy = 0, ax = 0, ay = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(top), &sx, &sy);
    gtk_widget_translate_coordinates(FArea, top, 0, 0, &ax, &ay);
    rep.RootX = rx + static_cast<int>((sx + ax) * rep.Scale);
    rep.RootY = ry + static_cast<int>((sy + ay) * rep.Scale);
  }
  FHost.OnPainted(rep);
}

void TGtkFormView::KeyPressed(unsigned Keyval, unsigned Keycode, unsigned State, bool Down) {
  // The controller has a current event only while its handler runs, so this method is to be called
  // from the key callbacks. Without an event, layout group 0 is assumed and the input method is
  // passed over.
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(FKeys));
  // The key at the keyboard's base level: Shift+1 is still the key "1".
  guint base = Keyval;
  GdkDisplay* display = gtk_widget_get_display(FArea);
  guint kv = 0;
  int effGroup = 0, level = 0;
  GdkModifierType consumed;
  const int group = event ? static_cast<int>(gdk_key_event_get_layout(event)) : 0;
  // Translated as if no modifier were held; if the lookup fails, the typed keyval stays.
  if (gdk_display_translate_key(display, Keycode, static_cast<GdkModifierType>(0), group, &kv, &effGroup, &level,
                                &consumed) && kv)
    base = kv;
  uint16_t vk = VirtualKeyOfKeyval(base);
  if (!vk) vk = VirtualKeyOfKeyval(Keyval);
  // Keypad keys follow Num Lock: the typed keyval tells which they are.
  if (Keyval >= GDK_KEY_KP_Space && Keyval <= GDK_KEY_KP_9) vk = VirtualKeyOfKeyval(Keyval);
  const tk::TShiftState shift = ShiftStateOfModifiers(State) & (tk::ssShift | tk::ssCtrl | tk::ssAlt);
  // Comes before the input method, so a shortcut acts ahead of any text the same key would give.
  if (vk) FForm.DispatchKey(vk, shift, Down);
  // The key may have closed and freed the form (a popup's Escape).
  if (!tk::TComponent::IsLive(&FForm)) return;
  // Filtering can call OnCommit from inside, which delivers the text. The key then counts as used,
  // and the branch below adds no second character.
  const bool used = event && gtk_im_context_filter_keypress(FIM, event);
  // The desktop types these itself; the input method gives them no text.
  if (Down && !used && !(shift & (tk::ssCtrl | tk::ssAlt)) &&
      (vk == tk::VK_BACK || vk == tk::VK_TAB || vk == tk::VK_RETURN || vk == tk::VK_ESCAPE)) {
    FHost.CountChars(1);
    FForm.DispatchChar(static_cast<char16_t>(vk));
  }
}

void TGtkFormView::Commit(const char* Utf8) {
  const UString text = U8(Utf8);
  // Goes out in UTF-16 units, so a character such as U+1F600 arrives as two calls, D83D and DE00,
  // and is counted as two.
  for (char16_t ch : text) {
    FHost.CountChars(1);
    FForm.DispatchChar(ch);
    // A character can close the form; the rest of the text is then dropped.
    if (!tk::TComponent::IsLive(&FForm)) return;
  }
}

void TGtkFormView::Mouse(void* Controller, int Action, unsigned Button, int NPress, double X, double Y) {
  GtkWidget* w = FArea;
  if (Action == tk::maDown && !gtk_widget_has_focus(w)) gtk_widget_grab_focus(w);
  GdkModifierType state = static_cast<GdkModifierType>(0);
  if (GdkEvent* e = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(Controller)))
    state = gdk_event_get_modifier_state(e);
  tk::TShiftState shift = ShiftStateOfModifiers(state);
  // Any button other than the secondary and middle ones counts as left, as does the 0 that motion
  // passes.
  tk::TMouseButton b = tk::mbLeft;
  if (Button == GDK_BUTTON_SECONDARY) b = tk::mbRight;
  if (Button == GDK_BUTTON_MIDDLE) b = tk::mbMiddle;
  // GDK's state on a press is the one from just before it, so the button going down is added here.
  if (Action == tk::maDown) shift |= b == tk::mbLeft ? tk::ssLeft : b == tk::mbRight ? tk::ssRight : tk::ssMiddle;
  // A third click in a row has a count of 3 and is an ordinary press again.
  if (NPress == 2) shift |= tk::ssDouble;
  const int scale = FHost.ScaleFactor();
  FForm.DispatchMouse(static_cast<tk::TMouseAction>(Action), b, shift, X * scale, Y * scale);
}

void TGtkFormView::Leave() {
  tk::TApplication& app = FHost.App();
  tk::TControl* old = app.HoverControl();
  // While a control holds the mouse the hover stays as it is, so a drag may leave the area and
  // come back.
  if (!old || app.CaptureControl() || !tk::TComponent::IsLive(old) || old->ParentForm() != &FForm) return;
  // Cleared before the call, so code run by MouseLeave no longer finds this control as the hovered
  // one.
  app.SetHoverControl(nullptr);
  old->MouseLeave();
}

void TGtkFormView::Scroll(double Dy) {
  GdkEvent* e = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(FScroll));
  const bool smooth = e && gdk_scroll_event_get_direction(e) == GDK_SCROLL_SMOOTH;
  const int delta = WheelDeltaOfScroll(Dy, smooth, FScrollRest);
  if (delta == 0) return;
  GdkModifierType state = e ? gdk_event_get_modifier_state(e) : static_cast<GdkModifierType>(0);
  FForm.DispatchMouse(tk::maWheel, tk::mbLeft, ShiftStateOfModifiers(state), 0, 0, delta);
}

void TGtkFormView::FocusChanged(bool Focused) {
  // The form's control was entered when the form was shown; the area's
  // focus only tells it when that focus goes and comes back.
  if (Focused) {
    FSeenFocus = true;
    // Losing the focus does not clear the active form; the file chooser finds its parent window
    // through it.
    FHost.App().SetActiveForm(&FForm);
  }
  // A leave before the first enter is ignored, and so is a repeat of the current state, which
  // keeps DoEnter or DoExit from running twice in a row.
  if (!FSeenFocus || Focused == FFocused) return;
  FFocused = Focused;
  if (Focused)
    gtk_im_context_focus_in(FIM);
  else
    gtk_im_context_focus_out(FIM);
  tk::TControl* c = FForm.ActiveControl();
  if (!c || !tk::TComponent::IsLive(c)) return;
  if (Focused)
    c->DoEnter();
  else
    c->DoExit();
}

void TGtkFormView::Resized(int W, int H) {
  const int scale = FHost.ScaleFactor();
  // Compared first, so a resize to the size the form already has sets nothing. At scale 2, 400 by
  // 300 units stand for 800 by 600 pixels.
  if (FForm.Width() != W * scale || FForm.Height() != H * scale) FForm.SetClientSize(W * scale, H * scale);
}

// --- callbacks: each is guarded, drops input while the host is blocked,
// and lets the host look at the forms afterwards ---------------------------

namespace {
// f may close the form and free the view, so W is not used after it and the host comes in as its
// own argument. Input is true for keys, text and pointer events. Focus and size changes pass
// false, because missing one would leave the view out of step with its area.
template <class F>
void Run(TGtkFormView* W, TGtkHost& H, bool Input, F&& f) {
  if (Input && H.Blocked()) return;
  H.Guard([&] { f(); });
  (void)W;
  H.Sync();
}
}  // namespace

void TGtkFormView::OnDraw(GtkDrawingArea*, cairo_t* cr, int, int, void* p) {
  auto* w = Self(p);
  // Guarded but not followed by Sync, as GTK is in the middle of drawing here.
  w->FHost.Guard([&] { w->Draw(cr); });
}

int TGtkFormView::OnKeyPressed(void*, unsigned keyval, unsigned keycode, unsigned state, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, true, [&] { w->KeyPressed(keyval, keycode, state, true); });
  // Reported as handled even when the key was dropped, so GTK does not use Tab or the arrows to
  // move its own focus.
  return TRUE;
}

void TGtkFormView::OnKeyReleased(void*, unsigned keyval, unsigned keycode, unsigned state, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, true, [&] { w->KeyPressed(keyval, keycode, state, false); });
}

void TGtkFormView::OnCommit(GtkIMContext*, const char* text, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, true, [&] { w->Commit(text); });
}

void TGtkFormView::OnPreedit(GtkIMContext* im, void* p) {
  auto* w = Self(p);
  // Changes just the view's own composing text, so it runs even while the host is blocked.
  w->FHost.Guard([&] {
    char* s = nullptr;
    gtk_im_context_get_preedit_string(im, &s, nullptr, nullptr);
    w->FPreedit = s ? s : "";
    g_free(s);
    gtk_widget_queue_draw(w->FArea);
  });
}

void TGtkFormView::OnPressed(void* gesture, int n, double x, double y, void* p) {
  auto* w = Self(p);
  const unsigned b = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  Run(w, w->FHost, true, [&] { w->Mouse(gesture, tk::maDown, b, n, x, y); });
}

void TGtkFormView::OnReleased(void* gesture, int n, double x, double y, void* p) {
  auto* w = Self(p);
  const unsigned b = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  Run(w, w->FHost, true, [&] { w->Mouse(gesture, tk::maUp, b, n, x, y); });
}

void TGtkFormView::OnMotion(void* motion, double x, double y, void* p) {
  auto* w = Self(p);
  // The press count of 1 keeps motion from being marked as a double click.
  Run(w, w->FHost, true, [&] { w->Mouse(motion, tk::maMove, 0, 1, x, y); });
}

void TGtkFormView::OnLeave(void*, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, true, [&] { w->Leave(); });
}

int TGtkFormView::OnScroll(void*, double, double dy, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, true, [&] { w->Scroll(dy); });
  return TRUE;
}

void TGtkFormView::OnFocusIn(void*, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, false, [&] { w->FocusChanged(true); });
}

void TGtkFormView::OnFocusOut(void*, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, false, [&] { w->FocusChanged(false); });
}

void TGtkFormView::OnResize(GtkDrawingArea*, int width, int height, void* p) {
  auto* w = Self(p);
  Run(w, w->FHost, false, [&] { w->Resized(width, height); });
}

void TGtkFormView::OnAfterPaint(GdkFrameClock* clock, void* p) {
  auto* w = Self(p);
  // Each connection serves one report. The id and clock are cleared before Report runs, so a later
  // Draw can connect again.
  g_signal_handler_disconnect(clock, w->FAfterPaintId);
  w->FAfterPaintId = 0;
  w->FClock = nullptr;
  w->FHost.Guard([&] { w->Report(); });
  w->FHost.QueueSync();
}

}  // namespace qmv::gtkhost
