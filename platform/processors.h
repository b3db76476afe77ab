// Where a new thread first runs.
#pragma once

#include <thread>

// Moves a thread just started off the processor of the thread that started
// it, then allows it every processor again. Linux queues a new thread beside
// the one that made it; on a machine whose other processors sleep, one of
// them takes it only when the busy one next balances its load, up to a tick
// (4 ms) later, while the two threads share one processor. Nothing changes
// where the process has one processor, or on other systems.
void MoveOffThisProcessor(std::thread::native_handle_type thread);
