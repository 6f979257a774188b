// Dialog template 102: the player window.
#pragma once

#include "platform/DialogTemplate.h"

namespace res {

const platform::DialogTemplate& PlayerDialogTemplate();

}  // namespace res
