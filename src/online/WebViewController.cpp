#include "online/WebViewController.h"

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
