#include "export/crlf_stream.h"
