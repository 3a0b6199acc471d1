// The toolbar's sixteen buttons as laid out, one for each row of the toolbar's table and in its
// order.
#pragma once

#include "ui/button.h"

enum ToolbarButton : int {
    kTileButton, kMapPropertiesButton, kDrawLayersButton,
    kScrollUpButton, kScrollDownButton, kScrollLeftButton, kScrollRightButton,
    kLayerButton,
    kEyeDropButton, kCopyButton, kPasteButton, kFillButton, kSolidButton, kDoorButton,
    kLoadButton, kSaveButton,
    kToolbarButtons  // the count; also "no button"
};

struct Toolbar {
    Button buttons[kToolbarButtons];  // the Draw Layers label and the tools' colours change

    Button& operator[](ToolbarButton b) { return buttons[b]; }
    const Button& operator[](ToolbarButton b) const { return buttons[b]; }
};
