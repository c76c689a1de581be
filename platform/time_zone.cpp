#include "platform/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace vt::platform {

void ReadTimeZoneOnce() {
    // ":" and a path: a zone file by name, the same one glibc reads when TZ is unset
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

}  // namespace vt::platform
