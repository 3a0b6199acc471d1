// Moved to base/; kept only for tools/make_datafile.cpp until it includes base/atomic_file.h.
#pragma once

#include "base/atomic_file.h"
