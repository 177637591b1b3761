#include "db/list_database.h"
