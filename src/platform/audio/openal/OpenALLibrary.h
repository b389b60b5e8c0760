#pragma once

#include <AL/al.h>
#include <AL/alc.h>

// OpenAL Soft loaded when a sound device is first opened rather than at start-up: a headless run
// or a run without sound never maps it.
class OpenALLibrary {
public:
    // The loaded library, or null (one log line, once) when it is missing or lacks a function.
    static const OpenALLibrary* Get();

    LPALGETERROR GetError = nullptr;
    LPALGENBUFFERS GenBuffers = nullptr;
    LPALDELETEBUFFERS DeleteBuffers = nullptr;
    LPALISBUFFER IsBuffer = nullptr;
    LPALBUFFERDATA BufferData = nullptr;
    LPALGENSOURCES GenSources = nullptr;
    LPALDELETESOURCES DeleteSources = nullptr;
    LPALSOURCEI Sourcei = nullptr;
    LPALSOURCEF Sourcef = nullptr;
    LPALSOURCE3F Source3f = nullptr;
    LPALGETSOURCEI GetSourcei = nullptr;
    LPALSOURCEPLAY SourcePlay = nullptr;
    LPALSOURCEPAUSE SourcePause = nullptr;
    LPALSOURCESTOP SourceStop = nullptr;
    LPALLISTENERF Listenerf = nullptr;
    LPALDISTANCEMODEL DistanceModel = nullptr;
    LPALCOPENDEVICE OpenDevice = nullptr;
    LPALCCLOSEDEVICE CloseDevice = nullptr;
    LPALCCREATECONTEXT CreateContext = nullptr;
    LPALCDESTROYCONTEXT DestroyContext = nullptr;
    LPALCMAKECONTEXTCURRENT MakeContextCurrent = nullptr;
    LPALCGETCURRENTCONTEXT GetCurrentContext = nullptr;
    LPALCGETSTRING GetString = nullptr;
    LPALCISEXTENSIONPRESENT IsExtensionPresent = nullptr;
    LPALCGETPROCADDRESS GetProcAddress = nullptr;

private:
    bool Load();
};
