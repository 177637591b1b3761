#include "ui/option_language.h"
