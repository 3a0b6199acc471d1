/*
 * Installs a handler that stores the signal's number in the shared flag; the flag is cleared only
 * when it holds the close-button value.
 */
#include "platform/stop_signal.h"

#include <signal.h>

volatile std::sig_atomic_t stop_signal = 0;

namespace {

void on_stop_signal(int number) { stop_signal = number; }

}  // namespace

void install_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool take_window_close() {
    std::sig_atomic_t closed = kWindowClosed;
    // The compare-and-exchange clears only kWindowClosed, so a signal that arrived since keeps its
    // number in the flag.
    return __atomic_compare_exchange_n(&stop_signal, &closed, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
