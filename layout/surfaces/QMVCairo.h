#pragma once
// The entry points of cairo that the raster surface, the canvas and the font
// cache call, loaded when the first raster surface draws
// (platform/QMVSharedLibrary.h): cairo brings the X11 client libraries
// (eleven of the tool's libraries), and text, PDF and most runs of the tool
// paint no pixels. For layout/surfaces and toolkit/graphics.
#include <cairo-ft.h>
#include <cairo.h>

namespace qmv {

#define WL_CAIRO_ENTRIES(X) \
  X(cairo_append_path) \
  X(cairo_arc) \
  X(cairo_arc_negative) \
  X(cairo_clip) \
  X(cairo_close_path) \
  X(cairo_copy_path) \
  X(cairo_create) \
  X(cairo_curve_to) \
  X(cairo_destroy) \
  X(cairo_fill) \
  X(cairo_fill_preserve) \
  X(cairo_font_face_destroy) \
  X(cairo_font_face_set_user_data) \
  X(cairo_font_options_create) \
  X(cairo_font_options_destroy) \
  X(cairo_font_options_set_antialias) \
  X(cairo_font_options_set_hint_metrics) \
  X(cairo_font_options_set_hint_style) \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_ft_font_face_set_synthesize) \
  X(cairo_get_source) \
  X(cairo_get_target) \
  X(cairo_identity_matrix) \
  X(cairo_image_surface_create) \
  X(cairo_image_surface_create_for_data) \
  X(cairo_image_surface_get_data) \
  X(cairo_image_surface_get_height) \
  X(cairo_image_surface_get_stride) \
  X(cairo_image_surface_get_width) \
  X(cairo_line_to) \
  X(cairo_mask) \
  X(cairo_matrix_init) \
  X(cairo_matrix_init_translate) \
  X(cairo_matrix_multiply) \
  X(cairo_matrix_rotate) \
  X(cairo_matrix_translate) \
  X(cairo_move_to) \
  X(cairo_new_path) \
  X(cairo_new_sub_path) \
  X(cairo_paint) \
  X(cairo_path_destroy) \
  X(cairo_pattern_create_for_surface) \
  X(cairo_pattern_destroy) \
  X(cairo_pattern_reference) \
  X(cairo_pattern_set_extend) \
  X(cairo_pattern_set_filter) \
  X(cairo_pattern_set_matrix) \
  X(cairo_pop_group_to_source) \
  X(cairo_push_group) \
  X(cairo_rectangle) \
  X(cairo_reference) \
  X(cairo_restore) \
  X(cairo_save) \
  X(cairo_scale) \
  X(cairo_set_antialias) \
  X(cairo_set_dash) \
  X(cairo_set_fill_rule) \
  X(cairo_set_font_face) \
  X(cairo_set_font_options) \
  X(cairo_set_font_size) \
  X(cairo_set_line_cap) \
  X(cairo_set_line_join) \
  X(cairo_set_line_width) \
  X(cairo_set_matrix) \
  X(cairo_set_miter_limit) \
  X(cairo_set_operator) \
  X(cairo_set_source) \
  X(cairo_set_source_rgb) \
  X(cairo_set_source_rgba) \
  X(cairo_set_source_surface) \
  X(cairo_show_glyphs) \
  X(cairo_status) \
  X(cairo_stroke) \
  X(cairo_stroke_preserve) \
  X(cairo_surface_destroy) \
  X(cairo_surface_flush) \
  X(cairo_surface_mark_dirty) \
  X(cairo_surface_mark_dirty_rectangle) \
  X(cairo_surface_status) \
  X(cairo_transform) \
  X(cairo_translate)

struct TQMVCairo {
#define WL_CAIRO_FIELD(name) decltype(&::name) name;
  WL_CAIRO_ENTRIES(WL_CAIRO_FIELD)
#undef WL_CAIRO_FIELD
};

// Loaded once per process; raises "Drawing: the library libcairo.so.2
// cannot be loaded" when it is missing (and again for the next caller).
const TQMVCairo& QMVCairo();

}  // namespace qmv
