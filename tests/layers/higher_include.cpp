// A file of the lowest layer that includes the highest layer's header. The
// build must refuse it: a layer sees only its own headers and those of the
// layers it uses (tool/CMakeLists.txt).
#include "course/support/text.h"

#include "course/cli/cli.h"
