// fontconfig's configuration parser keeps a few allocations for the life of
// the process and never frees them; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
