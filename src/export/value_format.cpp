#include "export/value_format.h"
