// The parameter pages' name for the field-table engine, which lives in the base library so that
// the wrapper's message and device-information records use the same engine.
#pragma once

#include "base/record_fields.h"
