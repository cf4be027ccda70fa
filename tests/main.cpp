#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build's defaults, so a test run by hand behaves as under ctest.
extern "C" {
// fontconfig's configuration, font patterns and charsets (the shared FontSystem's fonts
// and the default configuration pango loads) are made once per process and freed only
// by FcFini, which cannot run while pango's font map still uses them.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }
}
#endif

int main(int argc, char** argv) {
  // Tests never open a real window or sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Nor the desktop's session bus and keyring: a test that needs one starts its own.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
