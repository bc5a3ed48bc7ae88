#pragma once

#include <QString>
#include <functional>

// From now on every fetch of an http or https address in this process goes through the bounded
// source "orvexhttpsrc", which holds each body to UnicastBodyCheck: the window's media player
// (its playbin) and the HLS demuxer it plugs, for the playlists and every segment. The demuxers
// that fetch on their own, without a source element (hlsdemux2, dashdemux2, mssdemux2), are set
// aside, so that the ones that fetch through it are plugged. Once per process, after gst_init;
// GUI thread.
void installBoundedHttpSource();

// Receives, while it lives, why the bounded source refused a body (English words); called on the
// streaming thread that refused, so it only posts the fact on. One receiver at a time: a newer one
// takes the place of an older one.
class HttpRefusalReceiver {
public:
    using Receive = std::function<void(const QString &reason)>;
    explicit HttpRefusalReceiver(Receive receive);
    ~HttpRefusalReceiver();
    HttpRefusalReceiver(const HttpRefusalReceiver &) = delete;
    HttpRefusalReceiver &operator=(const HttpRefusalReceiver &) = delete;

private:
    Receive m_receive;
};
