#pragma once

#include "popups/PopUp.h"

#include <string>

// A popup that shows a title and a comment given at run time.
class NoticePopUp : public PopUp {
public:
    explicit NoticePopUp(GameObject& owner)
        : PopUp(owner)
    {
    }

    virtual void SetString(std::string title, std::string comment) = 0;
};
