#include "support/pdb_builder.h"
