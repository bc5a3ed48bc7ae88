#!/usr/bin/env bash
# Without XDG_RUNTIME_DIR, another local user makes the viewer's folder orvex-UID in the temporary
# folder first. The viewer refuses it and meets its second launches in a private folder under the
# user's cache folder instead: the second launch still reaches the first viewer.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# A temporary folder like /tmp (sticky, open to all) that only this test uses.
unset XDG_RUNTIME_DIR XDG_CACHE_HOME
export TMPDIR="$E2E_WORK/tmp"
mkdir -p "$TMPDIR"
chmod 1777 "$TMPDIR"
chmod 711 "$E2E_WORK"
claimed="$TMPDIR/orvex-$(id -u)"
e2e_check "another user makes $claimed first" \
    setpriv --reuid=65534 --regid=65534 --clear-groups mkdir -m 0777 "$claimed"
e2e_check "it is not this user's" test "$(stat -c %u "$claimed")" != "$(id -u)"

e2e_send_ts 239.1.1.22 5004
e2e_start_orvex "orvex://open?globalUrl=passthrough://239.1.1.22:5004&appLog"
e2e_check "the stream plays" e2e_wait_log "Set pipeline in VideoElement" 60
own="$HOME/.cache/orvex-$(id -u)"
e2e_check "the claimed folder is refused for a private one" \
    e2e_wait_log "Refusing the runtime folder $claimed: another user owns it; using $own" 5
e2e_check "the private folder is the user's alone (mode $(stat -c %a "$own"))" test "$(stat -c %a "$own")" = 700
e2e_check "the viewer runs with its instance check" bash -c "! grep -qF 'without instance check' '$ORVEX_LOG'"
e2e_check "nothing of the viewer's is in the claimed folder" test -z "$(ls -A "$claimed")"

# A second launch that found no viewer would open its own window and keep running.
e2e_check "a second launch hands its launch over and ends with 0" \
    timeout 60 "$ORVEX_BIN" "orvex://open?globalUrl=passthrough://239.1.1.22:5004&skin=webex" >>"$E2E_WORK/second.stdout" 2>&1
e2e_check "the first viewer receives it" e2e_wait_log "Processing:  \"skin\"  ->  \"webex\"" 30
e2e_close_orvex
e2e_end
