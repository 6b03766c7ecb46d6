// The child processes of the test process that are still running, for tests that check that
// every render helper has been ended.
#pragma once

namespace testsupport {

// How many children of this process are running (reaped ones are gone, and exited ones waiting
// to be reaped are not counted), read from /proc.
int RunningChildProcesses();

}  // namespace testsupport
