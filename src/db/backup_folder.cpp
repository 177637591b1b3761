#include "db/backup_folder.h"
