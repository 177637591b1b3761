#include "ui/startup_logic.h"
