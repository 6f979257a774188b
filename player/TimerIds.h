// The player window's timers: ids and periods.
#pragma once

enum PlayerTimer : unsigned {
    TIMER_READ_PACKET = 1981,
    TIMER_RECEIVE_FRAME = 1987,
    TIMER_RENDER = 2004,
    TIMER_MEMORY_CHECK = 2025,
};

namespace player {

inline constexpr unsigned kRenderPeriodMs = 50;
inline constexpr unsigned kReadPacketPeriodMs = 1;
inline constexpr unsigned kReceiveFramePeriodMs = 1;
inline constexpr unsigned kMemoryCheckPeriodMs = 1000;

}  // namespace player
