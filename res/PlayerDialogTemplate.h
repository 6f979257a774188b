// Dialog template 102: the player window.
#pragma once

#include "platform/DialogTemplate.h"

const platform::DialogTemplate& PlayerDialogTemplate();
