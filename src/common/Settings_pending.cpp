// replaced by the settings unit
#include "common/Settings.h"

TOptionen Optionen;
