// SIGTERM and SIGHUP (a desktop logging out, a terminal closing) ask the editor to end. The
// handler only raises the flag; every loop tests it, so the editor ends by its usual path.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t stop_signal;  // the signal's number once one came

void install_stop_signals();
inline bool stop_requested() { return stop_signal != 0; }
