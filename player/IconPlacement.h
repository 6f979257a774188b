// Where the minimised window draws its icon: centred in the client area,
// with signed division truncating toward zero.
#pragma once

struct IconOrigin {
    int x;
    int y;
};

constexpr IconOrigin CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight)
{
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

// The window system's standard icon size (its large-icon metric).
inline constexpr int kStandardIconSize = 32;
