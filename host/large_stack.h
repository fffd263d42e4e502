#pragma once
// Runs work on a new thread with a stack of a given size and waits for it.
#include <cstddef>
#include <functional>

namespace velmora::host {

// False when the thread could not be made; `work` has then not run.
bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace velmora::host
