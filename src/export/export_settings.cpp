#include "export/export_settings.h"
