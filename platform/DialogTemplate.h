// A dialog described as data: its frame, caption, font and controls, with
// positions and sizes in dialog units. platform::Dialog realises it with Qt.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

enum class ControlKind { Static, Edit, Button };

// Style bits of the template that the realisation looks at (the template
// keeps Win32's style words).
inline constexpr uint32_t kStyleTabStop = 0x00010000;         // WS_TABSTOP
inline constexpr uint32_t kStyleEditReadOnly = 0x00000800;    // ES_READONLY
inline constexpr uint32_t kStyleVisible = 0x10000000;         // WS_VISIBLE
inline constexpr uint32_t kStyleStaticTypeMask = 0x0000001F;  // SS_TYPEMASK
inline constexpr uint32_t kStyleStaticLeft = 0x00000000;      // SS_LEFT: left-aligned, words wrap

struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    DialogRect rect;
    uint32_t style;
};

// The dialog's frame; its font is the desktop's sans-serif at this size.
struct DialogTemplate {
    DialogRect rect;
    const char* caption;
    int fontPointSize;
    std::span<const ControlTemplate> controls;  // template order, which is the tab order
};

}  // namespace platform
