#include "export/export_row.h"
