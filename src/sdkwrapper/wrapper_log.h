// The wrapper's diagnostic lines: one formatted line per SDK call, handed to a process-wide sink.
// The sink starts empty and the client installs none, so the wrapper writes nothing unless a test
// (or a diagnostic build) installs one through wrapper_set_log_sink.
#pragma once

// Receives one finished line (at most 255 characters, ending in a line feed when it fits) and
// the integer 0. Calls are serialised under the global log lock.
typedef void (*wrapper_log_sink)(const char *text, int level);

// Installs the sink (null removes it); answers the previous one.
wrapper_log_sink wrapper_set_log_sink(wrapper_log_sink sink);

// printf-style; does nothing while no sink is installed. Never pass a password, token or cookie.
void wrapper_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
