#pragma once
// The line reader serves the configuration readers as well, so it lives in config/; this
// header keeps the engine's and the windows' includes of it building.
#include "config/LineReader.h"
