/*
 * Describes the player window as constant data: style words, then the controls that use them, then
 * the dialog that takes in the control table. PlayerDialogTemplate hands out a reference to that
 * one constant, which stays valid for the whole run.
 */
#include "res/PlayerDialogTemplate.h"

#include "res/Resource.h"

namespace res {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;

constexpr uint32_t kStaticStyle = 0x50020000;  // child, visible, group, left-aligned
constexpr uint32_t kEditStyle = 0x50810880;    // child, visible, border, tab stop, auto-scroll, read-only
constexpr uint32_t kButtonStyle = 0x50010000;  // child, visible, tab stop, push button
constexpr uint32_t kVideoStyle = 0x50000207;   // child, visible, black frame, centred image

// Each rectangle is x, y, width, height: a button at 426 that is 50 wide ends at 476, 7 short of
// the dialog's 483. Both labels carry IDC_STATIC (-1), so that id does not single out either of
// them.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::Static, "Video file path:", {10, 10, 100, 8}, kStaticStyle},
    {IDC_EDIT_FILE_PATH, ControlKind::Edit, "", {130, 7, 270, 14}, kEditStyle},
    {IDC_BUTTON_OPEN, ControlKind::Button, "Open", {426, 7, 50, 14}, kButtonStyle},
    {IDC_BUTTON_PLAY, ControlKind::Button, "Play", {426, 28, 50, 14}, kButtonStyle},
    {IDC_BUTTON_PAUSE, ControlKind::Button, "Pause", {426, 50, 50, 14}, kButtonStyle},
    {IDC_BUTTON_RESUME, ControlKind::Button, "Resume", {426, 73, 50, 14}, kButtonStyle},
    {IDC_BUTTON_STOP, ControlKind::Button, "Stop", {426, 95, 50, 14}, kButtonStyle},
    {IDC_BUTTON_EXIT, ControlKind::Button, "Exit", {426, 115, 50, 14}, kButtonStyle},
    {IDC_VIDEO_VIEW, ControlKind::Static, "", {7, 30, 400, 300}, kVideoStyle},
    {IDC_STATIC, ControlKind::Static, "Application status:", {7, 335, 150, 21}, kStaticStyle},
    {IDC_STATIC_STATUS, ControlKind::Static, "", {170, 335, 230, 20}, kStaticStyle},
};

constexpr platform::DialogTemplate kPlayerDialog{
    {0, 0, 483, 366},
    "Tavrix Video Player",
    8,
    kControls,
};

}  // namespace

const platform::DialogTemplate& PlayerDialogTemplate() { return kPlayerDialog; }

}  // namespace res
