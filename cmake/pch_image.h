// Shared precompiled header for targets with pictures and painters but no widgets: adds Qt Gui to
// the core set.
#pragma once
#ifdef __cplusplus
#include "pch_core.h"
#include <QtGui>
#endif
