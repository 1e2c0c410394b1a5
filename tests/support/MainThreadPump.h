#pragma once
#include <functional>

// Frames of scene loading and main-thread work, quietly, until the condition holds or ten
// seconds have passed; gives the condition's last answer.
bool PumpMainThreadUntil(const std::function<bool()>& condition);
