// Where the minimised window draws its icon: centred in the client area,
// with signed division truncating toward zero.
#pragma once

namespace player {

struct IconOrigin {
    int x;
    int y;
};

constexpr IconOrigin CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight)
{
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

// The standard size of a window's icon (the large-icon size of a dialog box).
inline constexpr int kStandardIconSize = 32;

}  // namespace player
