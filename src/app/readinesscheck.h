#pragma once

// The readiness check: "orvex --check [--duration SECONDS] [--json] LAUNCH-URL" listens for a
// while to every multicast endpoint of the launch URL (every path, on every interface named) and
// fetches its unicast playlists, then says per endpoint whether it is ready, as lines or one JSON
// document, and in the system's journal. No window, display, sound card or running copy is
// involved, and no pipeline: the sockets and joins are playback's own.

// Whether the command line asks for the check: "--check" as its first argument.
bool isReadinessCheck(int argc, const char *const *argv);

// Runs the check on the process's first thread and returns its exit status: 0 when the first
// endpoint is ready, 1 when only a later one is, 2 when none is, 64 for a command line or launch
// URL that cannot be read.
int runReadinessCheck(int argc, char **argv);
