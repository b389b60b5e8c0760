/*
 * Opens web pages over the game in two slots, one for ranking or my page and one for notices, and
 * turns what the pages say into game actions. Callbacks from a view only write to that view's
 * inbox; LateTick polls the views, then settles back keys, then carries out the messages, so a
 * view is destroyed outside its own callback. Notices form a queue in noticeList: the front entry
 * is the one on screen, and closing it drops the entry and shows the next, until the list is
 * emptied and becomes null.
 */
#include "online/WebViewController.h"

#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/DateTimeText.h"
#include "online/FN.h"
#include "online/PrivateLog.h"
#include "online/TodayCloseRules.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/webview/WebViewAddress.h"
#include "platform/webview/WebViewFactory.h"
#include "popups/PopUpController.h"
#include "popups/PopUpController_Imp.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/PlayerPrefs_Config.h"

#include <algorithm>
#include <cmath>

namespace {

// A page's message is short; a longer text is logged cut.
constexpr std::size_t kLoggedMessageLength = 100;
// Of a side, what two opposite margins of a notice may take together: some page always shows.
constexpr double kMaxMarginsOfASide = 0.9;

PreferenceStore& Prefs() { return PreferenceStore::Instance(); }

const char* NameOf(WebViewController::View view)
{
    return view == WebViewController::View::Ranking ? "ranking" : "notice";
}

// A margin fraction from the service: finite and within [0, 1], with a log line otherwise.
double Fraction(double value, int noticeId, const char* side)
{
    // The finite check comes first because clamp hands a NaN straight back. A NaN becomes 0 here,
    // and since NaN differs from every number it still reaches the log line below.
    const double fraction = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (fraction != value)
        Log::Warning("WebViewController.ShowNoticeWebView() / notice " + std::to_string(noticeId) + ": the " + side
            + " margin " + std::to_string(value) + " is taken as " + std::to_string(fraction));
    return fraction;
}

// Two opposite margins that would leave too little of the page between them shrink together,
// keeping their proportion (a right-half notice, 0.5 and 0, stays as it is).
void FitPair(double& first, double& second, int noticeId, const char* sides)
{
    // The sum is taken before either value changes, so both shrink by the same factor. Margins of
    // 0.6 and 0.6 sum to 1.2, the factor is 0.75, and each ends at 0.45, which leaves a tenth of
    // the side for the page.
    const double sum = first + second;
    if (sum <= kMaxMarginsOfASide)
        return;
    first *= kMaxMarginsOfASide / sum;
    second *= kMaxMarginsOfASide / sum;
    Log::Warning("WebViewController.ShowNoticeWebView() / notice " + std::to_string(noticeId) + ": the " + sides
        + " margins leave no page between them; taken as " + std::to_string(first) + " and " + std::to_string(second));
}

} // namespace

WebViewController* WebViewController::instance = nullptr;

WebViewController::WebViewController(GameObject& owner)
    : Component(owner)
{
    // The controller made last is the one reached through the static pointer.
    instance = this;
}

WebViewController::~WebViewController()
{
    // A controller made later may already have taken the pointer; the older one must not wipe it
    // while being destroyed.
    if (instance == this)
        instance = nullptr;
}

void WebViewController::ClearWebView() { }

std::string WebViewController::PageAddress(const std::string& page)
{
    // Package, user id, platform and version are percent-encoded so that a slash, question mark or
    // ampersand inside one of them cannot shift the path or the query.
    const AppServiceController* service = AppServiceController::Instance();
    const std::string base = service ? service->WebUri : std::string();
    return base + "/" + page + "/" + PercentEncoding::Encode(FN::_PackageName()) + "/"
        + PercentEncoding::Encode(CloudController::GetUserId())
        + "?lang=" + (Main::language == SystemLanguage::Korean ? "ko" : "en")
        + "&RuntimePlatform=" + PercentEncoding::Encode(Device::PlatformName())
        + "&appVersion=" + PercentEncoding::Encode(Device::AppVersion());
}

void WebViewController::ShowRankingView() { OpenRankingView("rankingList", std::string()); }

// My page shows the account's private fields only to a request that carries its token.
void WebViewController::ShowUserInfoView() { OpenRankingView("myPageForm", CloudController::AccessToken()); }

void WebViewController::OpenRankingView(const std::string& page, const std::string& bearer)
{
    const std::string url = PageAddress(page);
    PrivateLog::Info("===== webView url: ", url);
    // The old view goes before the new one is made: clearing also empties the inbox, which would
    // lose the address NewView stores there, and plain assignment would drop the old view without
    // its cache clearing and Destroy call.
    ClearRankingWebView();
    rankingWebView = NewView("RankingWebView", View::Ranking, url);
    rankingWebView->SetMargins({});
    if (bearer.empty())
        rankingWebView->LoadURL(url);
    else
        rankingWebView->LoadURLWithBearer(url, bearer);
    rankingWebView->Show();
}

std::unique_ptr<WebView> WebViewController::NewView(const std::string& name, View view, const std::string& address)
{
    std::unique_ptr<WebView> created = WebViewFactory::Create(name);
    // A fresh inbox, so a message or back key meant for the previous view of this kind cannot act
    // on the new one. Margins start at their defaults and are filled in later by the caller that
    // has them.
    InboxOf(view) = Inbox { address, {}, {}, false };
    _shownLast = view;
    // The view calls back inside its Poll(); what it says waits in its inbox for the late tick.
    created->onMessage = [this, view](const std::string& text) { CallbackMessage(view, text); };
    created->onEscape = [this, view] { InboxOf(view).escape = true; };
    // A view closed from its own side takes the same route as a page that says "close", so pause,
    // shade and notice queue are settled in one place.
    created->onClosed = [this, view] { CallbackMessage(view, "close"); };
    return created;
}

void WebViewController::ShowNoticeWebView()
{
    // A null list means no notice sequence is running, which is also the state this method leaves
    // behind once the last entry is gone.
    if (!noticeList)
        return;
    // A notice that is no web page is never shown: it is passed over.
    while (!noticeList->empty() && !WebViewAddress::IsWeb(noticeList->front().url.value_or(std::string()))) {
        Log::Warning("WebViewController.ShowNoticeWebView() / notice " + std::to_string(noticeList->front().id)
            + " has no http or https address: passed over");
        noticeList->erase(noticeList->begin());
    }
    if (noticeList->empty()) {
        Log::Info("noticeUrlList is zero");
        noticeList.reset();
        return;
    }
    // The reference stays valid to the end of the method because clearing the view leaves
    // noticeList alone.
    const Notice_Response_Item& notice = noticeList->front();
    ClearNoticeWebView();
    noticeWebView = NewView("NoticeWebView", View::Notice, *notice.url);
    TouchInputRecognizer::SetPause(true);
    PopUpController::ActiveAlphaScreen(true);

    const WebViewMargins margins = NoticeMargins(notice, Screen::width(), Screen::height());
    Log::Info("WebViewController.ShowNoticeWebView() / margins left " + std::to_string(margins.left) + ", top "
        + std::to_string(margins.top) + ", right " + std::to_string(margins.right) + ", bottom "
        + std::to_string(margins.bottom));
    noticeWebView->SetScrollbars(false);
    noticeWebView->SetMargins(margins);
    // Stored only now, since NewView has replaced the whole inbox above.
    _noticeInbox.margins = margins;
    noticeWebView->LoadURL(*notice.url);
    noticeWebView->Show();
}

WebViewMargins WebViewController::NoticeMargins(const Notice_Response_Item& notice, int width, int height)
{
    const float W = float(width);
    const float H = float(height);
    WebViewMargins m;
    // A "square" notice ignores its own fractions and is centred with the short side as its edge:
    // 1080 by 1920 gives 420 at top and bottom, leaving 1080 by 1080. On a screen that is itself
    // square, about a tenth is taken from every edge so the game stays visible around the page.
    if (notice.popupType == "square") {
        if (H > W) {
            m.top = m.bottom = int((H - W) * 0.5f);
        } else if (H == W) {
            m.left = m.right = int(W - 0.9f * W);
            m.top = m.bottom = int(H - 0.9f * H);
        } else {
            m.left = m.right = int((W - H) * 0.5f);
        }
        return m;
    }
    const double w = width;
    const double h = height;
    double left = Fraction(notice.left, notice.id, "left");
    double top = Fraction(notice.top, notice.id, "top");
    double right = Fraction(notice.right, notice.id, "right");
    double bottom = Fraction(notice.bottom, notice.id, "bottom");
    FitPair(left, right, notice.id, "left and right");
    FitPair(top, bottom, notice.id, "top and bottom");
    // Each margin is its fraction of the side, cut to whole pixels: left 0.25 on a width of 1000
    // gives 1000 - 750 = 250.
    m.left = int(w - (1 - left) * w);
    m.top = int(h - (1 - top) * h);
    m.right = int(w - (1 - right) * w);
    m.bottom = int(h - (1 - bottom) * h);
    return m;
}

void WebViewController::ClearRankingWebView() { Clear(View::Ranking); }

void WebViewController::ClearNoticeWebView() { Clear(View::Notice); }

void WebViewController::Clear(View view)
{
    std::unique_ptr<WebView>& page = Slot(view);
    if (!page)
        return;
    page->ClearCache();
    page->Destroy();
    page.reset();
    // Emptied together with the view, so Address() is empty whenever the slot is.
    InboxOf(view) = {};
}

WebViewController::View WebViewController::TopView() const
{
    // When the view shown last has been closed, the other one counts as on top, whether or not it
    // is open; LateTick asks only after finding at least one open.
    const View other = _shownLast == View::Ranking ? View::Notice : View::Ranking;
    return OpenView(_shownLast) ? _shownLast : other;
}

const std::string& WebViewController::CallbackMessage(View view) const { return InboxOf(view).message; }

const std::string& WebViewController::Address(View view) const { return InboxOf(view).address; }

const WebViewMargins& WebViewController::Margins(View view) const { return InboxOf(view).margins; }

// The inbox holds one message per view, so a later one replaces an earlier one that has not been
// handled yet.
void WebViewController::CallbackMessage(View view, std::string text) { InboxOf(view).message = std::move(text); }

void WebViewController::LateTick()
{
    if (!rankingWebView && !noticeWebView)
        return;
    for (View view : { View::Ranking, View::Notice })
        if (Slot(view))
            Slot(view)->Poll();
    // The game's back key belongs to the view on top; Escape to the view that had the keyboard.
    if (Input::GetBackKeyDown())
        InboxOf(TopView()).escape = true;
    // Back keys go before messages, so a "close" written by HandleBackKey is carried out in this
    // same tick.
    for (View view : { View::Ranking, View::Notice })
        HandleBackKey(view);
    for (View view : { View::Ranking, View::Notice })
        HandleMessage(view);
}

void WebViewController::HandleBackKey(View view)
{
    Inbox& inbox = InboxOf(view);
    if (!inbox.escape)
        return;
    // The request is used up even when no view is open. With a view, back first walks the page's
    // history; only at its start does it become "close", replacing any message waiting from this
    // tick.
    inbox.escape = false;
    WebView* page = Slot(view).get();
    if (!page)
        return;
    if (page->CanGoBack())
        page->GoBack();
    else
        inbox.message = "close";
}

void WebViewController::HandleMessage(View view)
{
    // The text is taken out before acting, because closing the view resets its inbox. The clear
    // that follows is needed as a moved-from string has no guaranteed content, and a leftover
    // would be handled again next tick.
    const std::string text = std::move(InboxOf(view).message);
    InboxOf(view).message.clear();
    if (text.empty())
        return;
    Log::Info(
        std::string("WebViewController / the ") + NameOf(view) + " page says: " + text.substr(0, kLoggedMessageLength));
    if (text == "clicklogin") {
        // A ranking page gives way to the login popup, while a notice stays open and keeps its
        // place in the queue.
        if (view == View::Ranking)
            CloseRankingView();
        PopUpController_Imp::Open_Login();
    } else if (text == "close") {
        Close(view);
    } else if (view != View::Notice || !ShowingNotice()) {
        // The notice's own messages mean nothing from another page or after the last notice.
        if (text == "today_open" || text == "open_url" || text == "today_close")
            Log::Warning("WebViewController / \"" + text + "\" while no notice is shown: ignored");
    } else if (text == "today_open") {
        TodayOpen();
    } else if (text == "open_url") {
        OpenNoticeLink();
    } else if (text == "today_close") {
        // The id must be recorded before closing, since Close removes this notice from the front
        // of the list.
        TodayClose();
        Close(View::Notice);
    }
}

bool WebViewController::ShowingNotice() const { return noticeWebView && noticeList && !noticeList->empty(); }

void WebViewController::Close(View view)
{
    if (view == View::Ranking)
        CloseRankingView();
    else
        CloseNoticeView();
}

void WebViewController::CloseRankingView()
{
    if (!rankingWebView)
        return;
    rankingWebView->Hide();
    ClearRankingWebView();
}

void WebViewController::CloseNoticeView()
{
    if (!noticeWebView)
        return;
    // With no popup left to lift it, the game's own pause ends with the notice too (a popup
    // closed under the notice left the game paused for it).
    if (PopUpController::_IsPopUpOpened())
        TouchInputRecognizer::SetPause(false);
    else
        Main::UnPause();
    // Pause and shade are lifted even when more notices wait; ShowNoticeWebView at the end sets
    // both again for the next one.
    PopUpController::ActiveAlphaScreen(false);
    noticeWebView->Hide();
    if (noticeList && !noticeList->empty())
        noticeList->erase(noticeList->begin());
    ClearNoticeWebView();
    ShowNoticeWebView();
}

void WebViewController::TodayClose()
{
    // Needs a non-empty list; HandleMessage makes sure of that through ShowingNotice before
    // calling this, TodayOpen or OpenNoticeLink.
    const int id = noticeList->front().id;
    Prefs().SetString(
        PlayerPrefs_Config::TodayClose, TodayCloseRules::Added(Prefs().GetString(PlayerPrefs_Config::TodayClose), id));
    // One time serves all the closed ids, so each new close restarts the day for the earlier ones
    // too: notice 3 closed at 09:00 and 12 at 20:00 both count from 20:00.
    Prefs().SetString(PlayerPrefs_Config::TodayCloseTime, DateTimeText::Format(DateTimeText::UtcNow()));
}

void WebViewController::TodayOpen()
{
    // Undoes a close for the day for the notice on screen. The stored time is left as it was, and
    // the notice stays open.
    const std::string closed = Prefs().GetString(PlayerPrefs_Config::TodayClose);
    if (!closed.empty())
        Prefs().SetString(PlayerPrefs_Config::TodayClose, TodayCloseRules::Removed(closed, noticeList->front().id));
}

void WebViewController::OpenNoticeLink()
{
    const Notice_Response_Item& notice = noticeList->front();
    const std::string link = notice.link.value_or(std::string());
    if (!WebViewAddress::IsWeb(link)) {
        Log::Warning(
            "WebViewController / notice " + std::to_string(notice.id) + " has no http or https link: nothing opened");
        return;
    }
    // The link opens through the device and not in the notice view, so the notice remains up until
    // it is closed.
    Device::OpenURL(link);
}
