// SIGTERM and SIGHUP (a desktop logging out, a terminal closing) and the window's close button
// ask the editor to end. They only raise the flag; every loop tests it, so the editor ends by
// its usual path.
#pragma once

#include <csignal>

constexpr int kWindowClosed = -1;  // stop_signal after the close button

extern volatile std::sig_atomic_t stop_signal;  // the signal's number once one came

void install_stop_signals();
inline bool stop_requested() { return stop_signal != 0; }
// True, and the request withdrawn, when it came from the close button (a signal since stays).
bool take_window_close();
