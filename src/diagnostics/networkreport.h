#pragma once

// Writes a description of every network interface to the log: name, type, flags and addresses.
// Any thread.
void logNetworkInterfaces();
