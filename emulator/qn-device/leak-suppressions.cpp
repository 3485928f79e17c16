// Under LeakSanitizer, what the desktop window's third-party libraries keep
// until the process ends is no leak of this program's: Fontconfig's font
// caches, the state of the OpenGL library and its driver that SDL loads on a
// real display, and the D-Bus connection SDL opens there.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libGL.so\n"
           "leak:libGLX.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n";
}
