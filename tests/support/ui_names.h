// The words tests write for the platform's notifications and scroll requests in what they
// record (the script language's own words where it has them).
#pragma once

#include "platform/ui/ui.h"

const char* NotificationName(ui::Notification notification);
const char* RequestName(ui::ScrollRequest request);
