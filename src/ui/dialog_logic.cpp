#include "ui/dialog_logic.h"
