#include "db/transaction_database.h"
