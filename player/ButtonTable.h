// Which of the six transport buttons are enabled after each moment: the
// player's only guard against commands out of order. Pure data.
#pragma once

#include <array>

namespace player {

enum class ButtonRow { InitDialog, SelectFile, Play, Pause, Resume, Stop, Exit };

// Open, Play, Pause, Resume, Stop, Exit, in that order.
using ButtonStates = std::array<bool, 6>;

constexpr ButtonStates ButtonStatesAfter(ButtonRow row)
{
    switch (row) {
    case ButtonRow::InitDialog: return {true, false, false, false, false, true};
    case ButtonRow::SelectFile: return {false, true, false, false, false, true};
    case ButtonRow::Play: return {false, false, true, false, true, false};
    case ButtonRow::Pause: return {false, false, false, true, true, false};
    case ButtonRow::Resume: return {false, false, true, false, true, false};
    case ButtonRow::Stop: return {true, false, false, false, false, true};
    case ButtonRow::Exit: return {false, false, false, false, false, false};
    }
    return {};
}

}  // namespace player
