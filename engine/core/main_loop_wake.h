#pragma once

namespace engine {

// Worker threads (HTTP answers, screen loading, the mixer) call wake_main_loop() when they
// have something for the frame loop, so a loop asleep until its next deadline looks at once.
// The host installs how it is woken (an SDL user event on the desktop); until then a wake
// does nothing. Safe from any thread; the waker must be too.
void wake_main_loop();
using MainLoopWaker = void (*)();
void set_main_loop_waker(MainLoopWaker waker);

}  // namespace engine
