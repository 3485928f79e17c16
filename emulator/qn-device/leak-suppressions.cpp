// Under LeakSanitizer, what the desktop window's third-party libraries keep
// until the process ends is no leak of this program's: Fontconfig's font
// caches, the state of the OpenGL libraries and driver that SDL loads on a
// real display (all of them named libGL..., libEGL... or ..._dri.so), and
// the D-Bus connection SDL opens there. The window keeps those libraries
// loaded, so that a report can name them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libGL\n"
           "leak:libEGL\n"
           "leak:_dri.so\n";
}
