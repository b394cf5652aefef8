#pragma once
// Binds a button's press to a screen's handler. The screen is held weakly: a press after the screen is
// gone does nothing.

#include "platform/ui/UI.h"

namespace stepstone {

template <class T>
void BindPress(const Ref<Button>& button, T& screen, void (T::*handler)()) {
    if (!button) return;
    button->onPress.AddListener([self = Ref<T>(&screen), handler] {
        if (self) (self.Get()->*handler)();
    });
}

}  // namespace stepstone
