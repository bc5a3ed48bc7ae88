# The key service and SRTP senders of the encrypted-stream tests. Sourced after lib.sh, once
# e2e_begin has run.
#
# The key service is a local HTTPS server with a certificate from a CA that the test makes. The
# viewer trusts that CA alone: Qt reads the system's authorities from /etc/ssl/certs, over which
# each viewer gets a folder holding only the test CA, in a mount namespace of its own (the
# machine's store is never touched).
SRTP_KEY1=000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d
SRTP_KEY2=6465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f8081
SRTP_TOKEN=opal-heron-5531

# srtp_base64 HEX: the key as an a=crypto line's inline: value.
srtp_base64() { xxd -r -p <<<"$1" | base64 -w0; }

# srtp_key_service MAX_AGE: makes the CA and the server's certificate, starts the service on
# 127.0.0.1:8443 answering with $E2E_WORK/keys.sdp, sets SRTP_KEY_URL (with a token in its query)
# and points ORVEX_BIN at a wrapper that starts the viewer trusting the test CA alone. Each
# request is a line of $E2E_WORK/key-requests.log.
srtp_key_service() {
    local dir="$E2E_WORK/pki"
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 \
        -subj "/CN=Orvex test CA" >/dev/null 2>&1
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/server.key" -out "$dir/server.csr" -subj "/CN=127.0.0.1" \
        >/dev/null 2>&1
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$dir/ext.cnf"
    openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
        -out "$dir/server.pem" -days 2 -extfile "$dir/ext.cnf" >/dev/null 2>&1
    python3 "$ORVEX_SOURCE_DIR/tests/e2e/key_server.py" 127.0.0.1 8443 "$E2E_WORK/keys.sdp" "${1:-300}" \
        "$dir/server.pem" "$dir/server.key" >"$E2E_WORK/key-requests.log" 2>"$E2E_WORK/key-server.stderr" &
    E2E_PIDS+=($!)
    mkdir -p "$dir/certs"
    cp "$dir/ca.pem" "$dir/certs/"
    ln -s ca.pem "$dir/certs/$(openssl x509 -hash -noout -in "$dir/ca.pem").0"
    # unshare and bash exec the viewer: its PID is the wrapper's.
    cat >"$E2E_WORK/orvex-with-test-ca" <<WRAPPER
#!/bin/bash
exec unshare --mount --propagation private -- bash -c 'mount --bind "$dir/certs" /etc/ssl/certs && exec "\$0" "\$@"' "$ORVEX_BIN" "\$@"
WRAPPER
    chmod +x "$E2E_WORK/orvex-with-test-ca"
    ORVEX_BIN="$E2E_WORK/orvex-with-test-ca"
    SRTP_KEY_URL="https://127.0.0.1:8443/event/42?token=$SRTP_TOKEN"
    e2e_wait_until 60 _e2e_port_answers 8443 || { echo "the key service did not start"; exit 2; }
}

# srtp_document MEDIA...: writes the key document, one media section per argument
# "GROUP PORT HEX[|MKI:LENGTH] [HEX|MKI:LENGTH]" (AES_CM_128_HMAC_SHA1_80).
srtp_document() {
    {
        printf 'v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Town hall\r\nt=0 0\r\n'
        local media group port keys key tag
        for media in "$@"; do
            read -r group port keys <<<"$media"
            printf 'm=video %s RTP/SAVP 33\r\nc=IN IP4 %s/32\r\n' "$port" "$group"
            tag=1
            for key in $keys; do
                local mki=""
                [[ $key == *"|"* ]] && mki="|${key#*|}"
                printf 'a=crypto:%s AES_CM_128_HMAC_SHA1_80 inline:%s%s\r\n' "$tag" "$(srtp_base64 "${key%%|*}")" "$mki"
                tag=$((tag + 1))
            done
        done
    } >"$E2E_WORK/keys.sdp.new"
    mv "$E2E_WORK/keys.sdp.new" "$E2E_WORK/keys.sdp"
}

# srtp_ts_branches PATTERN: the encoding branches of an MPEG-TS sender feeding its muxer "mux", as
# one text (gst-launch joins its arguments and reads the quotes).
srtp_ts_branches() {
    echo "videotestsrc is-live=true pattern=$1 ! video/x-raw,width=640,height=360,framerate=30/1" \
        "! timeoverlay font-desc=\"Sans 36\"" \
        "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=1500 ! h264parse ! queue ! mux." \
        "audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux."
}

# srtp_send_ts GROUP PORT HEX [FIRST_SEQUENCE]: an MPEG-TS stream in SRTP (AES-128, 80-bit tag);
# a first sequence number close to 65535 makes its rollover counter 1 within seconds, as for a
# stream that has run for minutes.
srtp_send_ts() {
    local first=()
    [ -z "${4:-}" ] || first=(seqnum-offset="$4")
    gst-launch-1.0 -q mpegtsmux name=mux alignment=7 ! rtpmp2tpay "${first[@]}" ! srtpenc key="$3" \
        ! udpsink host="$1" port="$2" auto-multicast=true ttl-mc=0 sync=false $(srtp_ts_branches smpte) \
        >"$E2E_WORK/sender-srtp-$1-$2.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_LAST_SENDER=$!
    _e2e_wait_sender_started "$1" "$2"
}

# srtp_no_secret_in_home: no file of the home folder holds a key (hex or base64) or the token.
srtp_no_secret_in_home() {
    local secret
    for secret in "$SRTP_KEY1" "$SRTP_KEY2" "$(srtp_base64 "$SRTP_KEY1")" "$(srtp_base64 "$SRTP_KEY2")" "$SRTP_TOKEN"; do
        if grep -rqaF -- "$secret" "$HOME"; then
            e2e_log "a secret is in $(grep -rlaF -- "$secret" "$HOME" | head -3)"
            return 1
        fi
    done
}

# srtp_rotating_send GROUP PORT SECONDS: an MPEG-TS stream in SRTP with key 1 (MKI 1) that moves to
# key 2 (MKI 2) after SECONDS (tests/tools/srtp_rotating_sender.c).
srtp_rotating_send() {
    "$(dirname "$ORVEX_XCLOSE")/srtp_rotating_sender" \
        "mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! srtpenc name=enc ! udpsink host=$1 port=$2 auto-multicast=true ttl-mc=0 sync=false $(srtp_ts_branches smpte)" \
        "$SRTP_KEY1" 01 "$SRTP_KEY2" 02 "$3" >"$E2E_WORK/sender-rotating.log" 2>&1 &
    E2E_PIDS+=($!)
    _e2e_wait_sender_started "$1" "$2"
}

# srtp_send_fec GROUP PORT VIDEO_HEX AUDIO_HEX: the "fec" stream (VP8 with ULP FEC, Opus) with each
# session's RTP and RTCP in SRTP and SRTCP under its own key.
srtp_send_fec() {
    local group=$1 port=$2 sink="auto-multicast=true ttl-mc=0 sync=false"
    gst-launch-1.0 -q rtpbin name=r \
        fec-encoders="fec,0=\"rtpulpfecenc\\ percentage\\=20\\ pt\\=100\\ multipacket\\=true\";" \
        videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=360,framerate=30/1 \
        ! timeoverlay font-desc="Sans 36" \
        ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=1500000 ! rtpvp8pay pt=96 ! r.send_rtp_sink_0 \
        srtpenc name=v key="$3" r.send_rtp_src_0 ! v.rtp_sink_0 v.rtp_src_0 ! udpsink host="$group" port="$port" $sink \
        r.send_rtcp_src_0 ! v.rtcp_sink_0 v.rtcp_src_0 ! udpsink host="$group" port=$((port + 1)) $sink async=false \
        audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ! r.send_rtp_sink_1 \
        srtpenc name=a key="$4" r.send_rtp_src_1 ! a.rtp_sink_0 a.rtp_src_0 ! udpsink host="$group" port=$((port + 2)) $sink \
        r.send_rtcp_src_1 ! a.rtcp_sink_0 a.rtcp_src_0 ! udpsink host="$group" port=$((port + 3)) $sink async=false \
        >"$E2E_WORK/sender-srtp-fec-$port.log" 2>&1 &
    E2E_PIDS+=($!)
    _e2e_wait_sender_started "$group" "$port"
}
