#pragma once
#include <memory>
#include <string>

#include "engine/Notifier.h"

namespace engine::dbus {

// The freedesktop notification interface (org.freedesktop.Notifications) on the session bus,
// through libdbus opened when this is made. Null with the reason when libdbus or the session bus
// cannot be had; a bus without a notification service still makes one, whose Show says false.
// appName names the game to the service; a click on a notification ("default" action) is read
// without blocking by TakeClicked.
std::unique_ptr<Notifier> MakeNotifier(const std::string& appName, std::string& error);

}  // namespace engine::dbus
