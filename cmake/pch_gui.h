// Shared precompiled header for GUI targets: adds Qt Gui/Widgets to the core set.
#pragma once
#ifdef __cplusplus
#include "pch_core.h"
#include <QtGui>
#include <QtWidgets>
#endif
