#pragma once

// The client library's entry: loaded into every app, it binds the link and
// starts the analytics only inside the supported games.
class QNVarnholtClient {
public:
    // The class-load hook, on the main thread when the library is loaded.
    static void load();
};
