/*
 * Fills a table of function pointers from the OpenAL shared library at run time. The first `Get`
 * creates the table and loads it; later calls return the same answer, found or not. The table is
 * handed out only when each name has resolved.
 */
#include "platform/audio/openal/OpenALLibrary.h"

#include "platform/audio/openal/SoundLibraryChatter.h"
#include "platform/core/SharedLibrary.h"

#include <optional>

namespace {
// Debian's libopenal1 runtime.
constexpr const char* kLibraryName = "libopenal.so.1";
} // namespace

const OpenALLibrary* OpenALLibrary::Get()
{
    // Set once, so a failed load is remembered as null and not tried again.
    static const OpenALLibrary* loaded = [] {
        // Static, because the outputs keep a reference to the table after `Get` returns.
        static OpenALLibrary library;
        return library.Load() ? &library : nullptr;
    }();
    return loaded;
}

bool OpenALLibrary::Load()
{
    // Comes before `Open`: once the library is loaded, a log level set here would be too late.
    SoundLibraryChatter::Silence();
    const std::optional<SharedLibrary> library = SharedLibrary::Open(kLibraryName, "OpenALLibrary");
    if (!library)
        return false;
    // Stops at the first name not found. Pointers already set stay set, but `Get` then returns
    // null, so callers never see a half-filled table.
    return library->Resolve("alGetError", GetError) && library->Resolve("alGenBuffers", GenBuffers)
        && library->Resolve("alDeleteBuffers", DeleteBuffers) && library->Resolve("alIsBuffer", IsBuffer)
        && library->Resolve("alBufferData", BufferData) && library->Resolve("alGenSources", GenSources)
        && library->Resolve("alDeleteSources", DeleteSources) && library->Resolve("alSourcei", Sourcei)
        && library->Resolve("alSourcef", Sourcef) && library->Resolve("alSource3f", Source3f)
        && library->Resolve("alGetSourcei", GetSourcei) && library->Resolve("alSourcePlay", SourcePlay)
        && library->Resolve("alSourcePause", SourcePause) && library->Resolve("alSourceStop", SourceStop)
        && library->Resolve("alListenerf", Listenerf) && library->Resolve("alDistanceModel", DistanceModel)
        && library->Resolve("alcOpenDevice", OpenDevice) && library->Resolve("alcCloseDevice", CloseDevice)
        && library->Resolve("alcCreateContext", CreateContext) && library->Resolve("alcDestroyContext", DestroyContext)
        && library->Resolve("alcMakeContextCurrent", MakeContextCurrent)
        && library->Resolve("alcGetCurrentContext", GetCurrentContext) && library->Resolve("alcGetString", GetString)
        && library->Resolve("alcIsExtensionPresent", IsExtensionPresent)
        && library->Resolve("alcGetProcAddress", GetProcAddress);
}
