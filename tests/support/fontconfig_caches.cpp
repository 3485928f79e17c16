// Fontconfig keeps its font caches for the life of the process: not leaks
// of the views that draw text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
