// What the benchmark process holds, read from /proc/self.
#pragma once

#include <string>

// Returns a value of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
long statusKb(const std::string& name);

// Returns how many file descriptors the process has open.
int openFdCount();

// Returns how many of them are sockets.
int openSocketCount();
