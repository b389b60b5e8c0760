#pragma once

#include "online/Notice_Response.h"
#include "platform/scene/Component.h"
#include "platform/webview/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Pages of the app service over the game: the ranking list or my page, and the notices of the
// start-up check one after another. Each view's messages stay with that view and are handled in
// the late tick, so a page can only act on its own view.
class WebViewController : public Component {
public:
    enum class View { Ranking, Notice };

    explicit WebViewController(GameObject& owner);
    ~WebViewController() override;

    static WebViewController* instance;

    void ShowRankingView();
    void ShowUserInfoView();
    // Shows the first notice of noticeList; an empty list ends the notice sequence (null).
    void ShowNoticeWebView();
    void ClearRankingWebView();
    void ClearNoticeWebView();
    // The general page view; none of the game's pages uses it, so there is nothing to close.
    static void ClearWebView();

    // The last message from the page of `view`, handled and cleared in the next late tick.
    const std::string& CallbackMessage(View view) const;
    void CallbackMessage(View view, std::string text);
    // The address the open view of `view` was given; empty when none is open.
    const std::string& Address(View view) const;
    // The margins it was given.
    const WebViewMargins& Margins(View view) const;
    // The open view of `view`, or none.
    WebView* OpenView(View view) const { return (view == View::Ranking ? rankingWebView : noticeWebView).get(); }
    // The view a message or the back key goes to when none is named: the one shown last.
    View TopView() const;

    void LateTick() override;

    // In drawable pixels; a notice's fractions are kept finite and within [0, 1], and two opposite
    // ones together at most 0.9 of their side.
    static WebViewMargins NoticeMargins(const Notice_Response_Item& notice, int width, int height);
    // "{WebUri}/{page}/{package}/{userId}?lang=..&RuntimePlatform=..&appVersion=..".
    static std::string PageAddress(const std::string& page);

    // The ranking or my-page view, or none.
    std::unique_ptr<WebView> rankingWebView;
    // The notice view, or none.
    std::unique_ptr<WebView> noticeWebView;
    // The notices still to show, the one shown first; null when there are none.
    std::optional<std::vector<Notice_Response_Item>> noticeList;

private:
    // What belongs to one open view besides the view itself.
    struct Inbox {
        std::string address;
        WebViewMargins margins;
        std::string message;
        bool escape = false;
    };

    // `bearer`: the access token for the first request, or empty.
    void OpenRankingView(const std::string& page, const std::string& bearer);
    std::unique_ptr<WebView> NewView(const std::string& name, View view, const std::string& address);
    void HandleBackKey(View view);
    void HandleMessage(View view);
    // Cache cleared (disk too), the view destroyed and forgotten.
    void Clear(View view);
    void Close(View view);
    void CloseRankingView();
    void CloseNoticeView();
    void TodayClose();
    void TodayOpen();
    void OpenNoticeLink();
    // A notice view is up and a notice is the one it shows.
    bool ShowingNotice() const;
    std::unique_ptr<WebView>& Slot(View view) { return view == View::Ranking ? rankingWebView : noticeWebView; }
    Inbox& InboxOf(View view) { return view == View::Ranking ? _rankingInbox : _noticeInbox; }
    const Inbox& InboxOf(View view) const { return view == View::Ranking ? _rankingInbox : _noticeInbox; }

    Inbox _rankingInbox;
    Inbox _noticeInbox;
    View _shownLast = View::Ranking;
};
