/*
 * Turns an alert code into everything needed to show it, from one constant table. Both Entry()
 * overloads go through Build(), which finds the row, copies its keys and button rules, and asks
 * the passed lookup for the three texts; the overloads differ only in how that lookup picks the
 * language. Types() lists the codes of the same table, so a row added to kRows reaches both
 * without further changes.
 */
#include "popups/AlertCatalogue.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "popups/TextConfigs.h"

namespace {

// Rows fill these fields by position. The two flags and the two follow-ups are neighbours of the
// same type, so swapped values still compile.
struct CatalogueRow {
    AlertPopUpType type;
    std::string_view titleKey;
    std::string_view commentKey;
    std::string_view buttonKey;
    bool showCloseButton;
    bool mainButtonCloses;
    AlertFollowUp mainFollowUp;
    AlertFollowUp closeFollowUp;
};

using T = AlertPopUpType;
using F = AlertFollowUp;

// Codes that can be retried answer with "Retry", every other code with "OK".
constexpr CatalogueRow kRows[] = {
    { T::SmartShop_RequestAdvertisingIdentifierAsync_Error, "RequestAdvertisingIdentifierAsync_Error_Title",
        "RequestAdvertisingIdentifierAsync_Error_Comment", "Btn_Retry", true, true,
        F::RequestAdvertisingIdentifierAsync, F::None },
    { T::Network_NotReachable, "Network_NotReachable_Title", "Network_NotReachable_Comment", "Btn_Retry", true, true,
        F::InitNetworkCall, F::None },
    { T::SmartShop_WebRequest_Error, "WebRequest_Error_Title", "WebRequest_Error_Comment", "Btn_Retry", true, true,
        F::RetryCoroutineRequest, F::None },
    { T::PowerMode_State_Moving, "PowerMode_State_Moving_Title", "PowerMode_State_Moving_Comment", "Btn_OK", true, true,
        F::None, F::None },
    { T::SpeedMode_State_Moving, "SpeedMode_State_Moving_Title", "SpeedMode_State_Moving_Comment", "Btn_OK", true, true,
        F::None, F::None },
    { T::Not_Connection_Network, "NotConnectionNetwork_Title", "NotConnectionNetwork_Comment", "Btn_OK", true, true,
        F::None, F::None },
    { T::Failed_RankingScore, "Failed_RankingScore_Title", "Failed_RankingScore_Commnet", "Btn_OK", true, true, F::None,
        F::None },
    { T::Expired_Ranking, "Expired_Ranking_Title", "Expired_Ranking_Comment", "Btn_OK", true, true, F::None, F::None },
    // A forced update can only be answered by going to the store; the alert stays until then.
    { T::Force_Update, "Force_Update_Title", "Force_Update_Comment", "Btn_OK", false, false, F::OpenMarketPage,
        F::None },
    { T::Recommended_Update, "Recommended_Update_Title", "Recommended_Update_Comment", "Btn_OK", true, true,
        F::OpenMarketPage, F::ShowNoticeWebView },
};

// Copied from kRows at compile time in row order, so the value order promised by Types() depends
// on keeping the rows sorted by code.
constexpr auto kTypes = [] {
    std::array<AlertPopUpType, std::size(kRows)> types {};
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        types[i] = kRows[i].type;
    return types;
}();

// The first row wins if a code is listed twice. None, or a gap value such as 4, has no row and
// gives null.
const CatalogueRow* Find(AlertPopUpType type)
{
    const auto* row
        = std::find_if(std::begin(kRows), std::end(kRows), [type](const CatalogueRow& r) { return r.type == type; });
    return row == std::end(kRows) ? nullptr : row;
}

template <class TextOf> AlertEntry Build(AlertPopUpType type, TextOf textOf)
{
    AlertEntry entry;
    entry.type = type;
    const auto* row = Find(type);
    // The defaults of AlertEntry stand for an unknown code, so its alert can still be closed.
    if (!row)
        return entry;
    entry.known = true;
    // The keys view string literals in kRows and stay valid for the whole run; the texts below are
    // the entry's own strings.
    entry.titleKey = row->titleKey;
    entry.commentKey = row->commentKey;
    entry.buttonKey = row->buttonKey;
    entry.title = textOf(row->titleKey);
    entry.comment = textOf(row->commentKey);
    entry.buttonLabel = textOf(row->buttonKey);
    // Force_Update gets false for both flags and OpenMarketPage on the main button;
    // Recommended_Update gets true for both and ShowNoticeWebView on the close button.
    entry.showCloseButton = row->showCloseButton;
    entry.mainButtonCloses = row->mainButtonCloses;
    entry.mainFollowUp = row->mainFollowUp;
    entry.closeFollowUp = row->closeFollowUp;
    return entry;
}

} // namespace

AlertEntry AlertCatalogue::Entry(AlertPopUpType type)
{
    return Build(type, [](std::string_view key) { return std::string(TextConfigs::Get(key)); });
}

AlertEntry AlertCatalogue::Entry(AlertPopUpType type, ::SystemLanguage language)
{
    return Build(type, [language](std::string_view key) { return std::string(TextConfigs::Text(key, language)); });
}

std::span<const AlertPopUpType> AlertCatalogue::Types() { return kTypes; }
