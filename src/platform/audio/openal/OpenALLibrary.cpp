#include "platform/audio/openal/OpenALLibrary.h"

#include "platform/core/Log.h"

#include <dlfcn.h>

#include <string>

namespace {
// Debian's libopenal1 runtime.
constexpr const char* kLibraryName = "libopenal.so.1";

template <class Function> bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        Log::Error(std::string("OpenALLibrary / ") + kLibraryName + " has no " + name);
    return function != nullptr;
}
} // namespace

const OpenALLibrary* OpenALLibrary::Get()
{
    static const OpenALLibrary* loaded = [] {
        static OpenALLibrary library;
        return library.Load() ? &library : nullptr;
    }();
    return loaded;
}

bool OpenALLibrary::Load()
{
    // Kept loaded for the rest of the run: its mixing thread and contexts may outlive any owner.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        Log::Error(std::string("OpenALLibrary / cannot load ") + kLibraryName + ": " + ::dlerror());
        return false;
    }
    return Resolve(library, "alGetError", GetError) && Resolve(library, "alGenBuffers", GenBuffers)
        && Resolve(library, "alDeleteBuffers", DeleteBuffers) && Resolve(library, "alIsBuffer", IsBuffer)
        && Resolve(library, "alBufferData", BufferData) && Resolve(library, "alGenSources", GenSources)
        && Resolve(library, "alDeleteSources", DeleteSources) && Resolve(library, "alSourcei", Sourcei)
        && Resolve(library, "alSourcef", Sourcef) && Resolve(library, "alSource3f", Source3f)
        && Resolve(library, "alGetSourcei", GetSourcei) && Resolve(library, "alSourcePlay", SourcePlay)
        && Resolve(library, "alSourcePause", SourcePause) && Resolve(library, "alSourceStop", SourceStop)
        && Resolve(library, "alListenerf", Listenerf) && Resolve(library, "alDistanceModel", DistanceModel)
        && Resolve(library, "alcOpenDevice", OpenDevice) && Resolve(library, "alcCloseDevice", CloseDevice)
        && Resolve(library, "alcCreateContext", CreateContext)
        && Resolve(library, "alcDestroyContext", DestroyContext)
        && Resolve(library, "alcMakeContextCurrent", MakeContextCurrent)
        && Resolve(library, "alcGetCurrentContext", GetCurrentContext)
        && Resolve(library, "alcGetString", GetString)
        && Resolve(library, "alcIsExtensionPresent", IsExtensionPresent)
        && Resolve(library, "alcGetProcAddress", GetProcAddress);
}
