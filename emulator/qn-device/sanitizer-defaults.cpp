// What the sanitizers take by default when qn-device runs under them.

// The program loads its libraries at run time, so their thread-local
// variables live in blocks that glibc allocates with malloc. The
// AddressSanitizer's own record of those blocks guesses a block's bounds
// from a header that glibc 2.19 put before it, whenever the block begins 16
// bytes into a page; with its allocator those 16 bytes are its own chunk
// header, so LeakSanitizer then scans a range of nonsense and its tracer
// crashes ("LeakSanitizer has encountered a fatal error", status 134), for
// a heap laid out just so - such as by a preference file of five keys.
// Without that record the blocks are found as any other heap memory, from
// the thread's own TLS vector, and scanned whole.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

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
