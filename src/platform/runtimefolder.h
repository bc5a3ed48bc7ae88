#pragma once

#include <QString>

namespace Platform {

// The folder for the files by which copies of the program of one user find each other (the
// single-instance lock and socket), a folder no other user can hold or enter; empty when none
// can be had. Every copy of one user with the same environment gets the same folder.
//
// Linux: XDG_RUNTIME_DIR when it is an absolute path to a real folder of this user that the user
// may write. Otherwise the folder orvex-UID under the temporary folder ($TMPDIR, else /tmp),
// created with mode 0700 if missing and, like OpenSSH's control-socket folders, examined every
// time: a real folder (no symbolic link), owned by this user, with no permission for group or
// others. A folder there that fails the check (another user made it first, or it is open to
// others) is refused, with a warning, for the same folder under the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), "orvex-UID", made and examined alike: no other user can
// create a name inside this user's home, so the instance check is never switched off from outside.
// Windows: the temporary folder of the user's profile.
QString privateRuntimeFolder();

} // namespace Platform
