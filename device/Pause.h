#pragma once
// The fixed pauses of device exchanges go through one callable, so tests
// replace them and do not wait.

#include <chrono>
#include <functional>
#include <thread>

using DevicePause = std::function<void(std::chrono::milliseconds)>;

inline DevicePause realPause()
{
    return [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}
