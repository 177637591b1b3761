#include "db/palm_database_reader.h"
