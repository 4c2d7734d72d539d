#pragma once

#include <QByteArray>

// With exactly one command-line argument "a:x[:...]", x is a display scale factor that applies when
// it is above 1.1 or from 0.1 to 0.8 (x read as a single-precision number, as the launcher writes it).
// True and the factor's text (unchanged) and value when it applies.
bool scaleFactorFromArguments(int argc, const char *const *argv, QByteArray *text, double *value);
