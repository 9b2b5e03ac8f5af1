// GLib, GTK and the libraries under them keep caches, type tables and
// per-display state for the life of the process; they are named here by
// library only, never by a function of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-4.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libX11.so\n"
         "leak:libxkbcommon.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libepoxy.so\n"
         "leak:libgdk_pixbuf-2.0.so\n";
}
