// A window on a real X server leaves a few hundred bytes allocated by system libraries that
// SDL unloads at exit (the sanitizer cannot even name them); leak checks of this binary and of
// the games it starts stay off, the other sanitizer checks stay on.
#include <cstdlib>

namespace {
const bool kChildrenToo = [] { return ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0) == 0; }();
} // namespace

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
