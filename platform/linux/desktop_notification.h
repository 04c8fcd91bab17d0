#pragma once
// A short message on the desktop's notification service (org.freedesktop.Notifications on the
// session bus), for a copy of the program that is about to exit and has no window of its own:
// visible on every desktop that runs a notification service, and waited for at most a second.

#include <string>

namespace vd {

// False when there is no session bus or no notification service answered.
bool showDesktopNotification(const std::string& summary, const std::string& body);

} // namespace vd
