#pragma once
// The local time zone, read once. With TZ unset, glibc looks at the zone
// file again at every mktime (a stat of /etc/localtime, a few microseconds;
// each scene load plans its event alarms with two). Called first thing in
// main, before any thread starts.

namespace vt::platform {

// Names the system's zone file in TZ when TZ is unset, so the file is read at
// the first call and kept, as localtime_r already keeps it. The zone is the
// same one; a TZ the user set (empty included) is left as it is.
void ReadTimeZoneOnce();

}  // namespace vt::platform
