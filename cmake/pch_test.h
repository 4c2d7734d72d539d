// Shared precompiled header for test executables: adds Qt Test to the GUI set.
#pragma once
#ifdef __cplusplus
#include "pch_gui.h"
#include <QtTest>
#endif
