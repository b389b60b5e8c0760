#include "online/WebViewController.h"

#include "platform/core/Log.h"

WebViewController* WebViewController::instance = nullptr;

WebViewController::WebViewController(GameObject& owner)
    : Component(owner)
{
    instance = this;
}

WebViewController::~WebViewController()
{
    if (instance == this)
        instance = nullptr;
}

void WebViewController::ClearWebView() { }

void WebViewController::ShowNoticeWebView()
{
    if (!noticeList)
        return;
    if (noticeList->empty()) {
        Log::Info("noticeUrlList is zero");
        noticeList.reset();
        return;
    }
    Log::Info("WebViewController.ShowNoticeWebView() / no web view on this platform: notice "
        + std::to_string(noticeList->front().id) + " waits to be shown");
}
