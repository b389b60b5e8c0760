/*
 * Compile-time strings for CloudLogController::LogEvent: TitleSceneBtn followed by a part "X" is
 * recorded as "TitleSceneBtn_X".
 */
#pragma once

// First parts of analytics event names.
class CloudLogType {
public:
    static constexpr const char* IngameSceneMenuBtn = "IngameSceneMenuBtn";
    static constexpr const char* TitleSceneBtn = "TitleSceneBtn";
    static constexpr const char* OpenNotice = "OpenNotice";
    static constexpr const char* SkipNotice = "SkipNotice";
};
