/*
 * Keeps, for each SSRC on one path, the sender address that holds it, and drops that SSRC's
 * packets from other addresses. The pad probe reads the RTP header and the sender address attached
 * to the buffer, asks admit(), and then either counts and drops the packet or takes the address
 * off and lets it go on. The gate's state belongs to the probe and is used without a lock, on the
 * streaming thread alone.
 */
#include "pipeline/network/sendergate.h"

#include "pipeline/network/rtpheader.h"

#include <algorithm>
#include <gio/gio.h>
#include <gst/net/gstnetaddressmeta.h>

bool SenderGate::admit(std::uint32_t ssrc, const Address &from, std::int64_t nowMs)
{
    // A packet of unknown sender neither takes an SSRC nor extends its holder's time.
    if (from.size == 0)
        return true;
    const auto holder = std::find_if(m_holders.begin(), m_holders.end(),
                                     [ssrc](const Holder &candidate) { return candidate.ssrc == ssrc; });
    if (holder != m_holders.end() && nowMs - holder->lastHeardMs < holdMs) {
        // A refused packet leaves lastHeardMs alone, so a stranger cannot prolong the hold. If the
        // holder was last heard at 2000, another address is refused at 2999 and takes over at
        // 3000.
        if (!(holder->address == from))
            return false;
        holder->lastHeardMs = nowMs;
        return true;
    }
    if (holder != m_holders.end()) {
        *holder = {ssrc, from, nowMs};
        return true;
    }
    // Making room before adding keeps the list within holderLimit.
    if (m_holders.size() >= holderLimit)
        m_holders.erase(std::min_element(m_holders.begin(), m_holders.end(), [](const Holder &a, const Holder &b) {
            return a.lastHeardMs < b.lastHeardMs;
        }));
    m_holders.push_back({ssrc, from, nowMs});
    return true;
}

namespace {
struct SenderGateProbe {
    SenderGate gate;
    ByteCounter *strangers;
};

SenderGate::Address senderOf(GstBuffer *buffer)
{
    SenderGate::Address address;
    const GstNetAddressMeta *meta = gst_buffer_get_net_address_meta(buffer);
    if (!meta || !G_IS_INET_SOCKET_ADDRESS(meta->addr))
        return address;
    GInetAddress *inet = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(meta->addr));
    const gsize size = g_inet_address_get_native_size(inet);
    // The bytes past an IPv4 address stay zero, which the comparison of whole arrays relies on.
    if (size <= address.bytes.size()) {
        std::copy_n(g_inet_address_to_bytes(inet), size, address.bytes.begin());
        address.size = std::uint8_t(size);
    }
    return address;
}

// The path socket's streaming thread.
GstPadProbeReturn sender_gate_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *probe = static_cast<SenderGateProbe *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const std::optional<RtpHeader> header = readRtpHeader(buffer);
    if (!header)
        return GST_PAD_PROBE_OK;
    if (!probe->gate.admit(header->ssrc, senderOf(buffer), g_get_monotonic_time() / 1000)) {
        probe->strangers->fetch_add(1, std::memory_order_relaxed);
        return GST_PAD_PROBE_DROP;
    }
    if (gst_buffer_get_net_address_meta(buffer)) {
        // Making the buffer writable may replace it with a copy, so the metadata is looked up
        // again on the result and the probe info must be given the new pointer.
        buffer = gst_buffer_make_writable(buffer);
        gst_buffer_remove_meta(buffer, gst_buffer_get_meta(buffer, GST_NET_ADDRESS_META_API_TYPE));
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    return GST_PAD_PROBE_OK;
}
} // namespace

PadProbe add_sender_gate(GstElement *pathSource, ByteCounter *strangers)
{
    const GstPadPtr pad(gst_element_get_static_pad(pathSource, "src"));
    return pad ? addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, sender_gate_probe_cb,
                             new SenderGateProbe{SenderGate(), strangers},
                             [](gpointer data) { delete static_cast<SenderGateProbe *>(data); })
               : PadProbe();
}
