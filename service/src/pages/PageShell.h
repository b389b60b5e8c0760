#pragma once

#include "http/Response.h"
#include <string>

// The frame of every page the game shows in its web view: one style, one small script that
// posts the `data-message` of a clicked element to the game, a close button, and a
// Content-Security-Policy that lets in only that style and script.
class PageShell {
public:
    struct Page {
        std::string lang = "en";
        // The body's class ("ranking", "mypage", "notice"), for the style.
        std::string kind;
        std::string title;
        // Everything inside <body>, already escaped.
        std::string body;
    };

    static void Send(Response& res, const Page& page, int status = 200);
    // A page that only says what went wrong (a key of PageText), with its close button.
    static void SendProblem(Response& res, const std::string& lang, const std::string& key, int status);

    // The title bar with the close button (id "close", posting "close").
    static std::string Header(const std::string& lang, const std::string& title);
    // A button that posts `message` to the game.
    static std::string MessageButton(
        const std::string& message, const std::string& cssClass, const std::string& label, const std::string& id = "");
};
