// A library that says which it is, to tell a device's library from one
// outside the device.
extern "C" const char* which_library() { return QN_WHICH_LIBRARY; }
