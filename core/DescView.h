/*
 * Declares the guide panel, whose isMainOpen flag makes CloseViewHandler show a reminder.
 */
#pragma once
#include "core/BaseView.h"

// The beginner's guide.
class DescView : public BaseView {
public:
    void CloseViewHandler();
    bool isMainOpen = false;

protected:
    void Awake() override;
};
