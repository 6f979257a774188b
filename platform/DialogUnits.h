// Dialog units to pixels, as the dialog font defines them: a horizontal unit
// is a quarter of the font's average letter width, a vertical unit an eighth
// of its height. Pure arithmetic, free of Qt.
#pragma once

#include "platform/DialogTemplate.h"

namespace platform {

struct DialogBaseUnits {
    int x = 1;  // average width of the 52 letters A-Z, a-z, in pixels
    int y = 1;  // font height in pixels
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Average letter width from the total advance of "A..Za..z", rounded to nearest.
int AverageLetterWidth(int widthOf52Letters);

// Pixels of a dialog-unit rectangle, rounded to nearest as Win32's MapDialogRect does.
PixelRect DialogUnitsToPixels(const DialogRect& rect, const DialogBaseUnits& units);

}  // namespace platform
