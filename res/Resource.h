// Resource symbols of the player: dialog, controls, icon and strings.
#pragma once

#define IDD_TAVRIX_VIDEO_PLAYER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDP_OLE_INIT_FAILED 100

#define IDC_STATIC (-1)
#define IDC_EDIT_FILE_PATH 1000
#define IDC_BUTTON_OPEN 1001
#define IDC_BUTTON_PLAY 1002
#define IDC_BUTTON_PAUSE 1003
#define IDC_BUTTON_RESUME 1004
#define IDC_BUTTON_STOP 1005
#define IDC_BUTTON_EXIT 1006
#define IDC_VIDEO_VIEW 1007
#define IDC_STATIC_STATUS 1008
