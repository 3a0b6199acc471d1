// Moved to formats/datafile/check.h; kept only for app/startup.h until it includes that.
#pragma once

#include "formats/datafile/check.h"
