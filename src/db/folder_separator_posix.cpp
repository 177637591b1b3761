#include "db/backup_folder.h"

namespace zyn {

char folderSeparator() {
    return '/';
}

}  // namespace zyn
