#include "platform/audio/openal/SoundLibraryChatter.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) { }

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

} // namespace

void SoundLibraryChatter::Silence()
{
    // Read by OpenAL Soft when it loads; a value the user set wins.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The same ALSA library OpenAL opens later: its error handler is process-wide.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}
