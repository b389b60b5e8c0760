#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines spoken between the game and `tumbleshot-webview`, one command or report per line.
// A line is fields joined by single spaces; each field is %-escaped: '%', space, every byte below
// 0x20 and 0x7f become %XX (two upper-case hex digits), every other byte stands as it is. An
// empty field is an empty string between two spaces.
//
// Game to helper:  load URL | load-bearer URL TOKEN | show | hide | geometry X Y WIDTH HEIGHT | back | can-go-back |
//                  clear-cache | scrollbars 0|1 | quit
// Helper to game:  ready | loaded URL | failed URL REASON | refused URL | can-go-back 0|1 |
//                  message TEXT | escape | closed
// Geometry is in X window coordinates (root-relative top-left, then size). The helper also exits
// when its stdin closes. Shared by the game and the helper, so it depends on nothing but the
// header-only escapes of platform/core.
class WebViewProtocol {
public:
    static std::string Escape(std::string_view field);
    // Empty when a '%' is not followed by two hex digits.
    static std::optional<std::string> Unescape(std::string_view field);

    // The fields escaped and joined, with the closing newline.
    static std::string Line(const std::vector<std::string>& fields);
    // The fields of one line (without its newline); empty when a field is badly escaped.
    static std::optional<std::vector<std::string>> Fields(std::string_view line);
};
