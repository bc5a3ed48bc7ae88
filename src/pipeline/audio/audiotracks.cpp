/*
 * Builds a decoding branch for each AAC pad that appears on the demuxer and keeps the resulting
 * tracks in a list. attach() comes first, since it supplies the pipeline, selector and callback
 * that addTrack() uses. A track's index in m_tracks is its identity: the tag probe, select() and
 * describeCurrent() all go by it. The language is read from the pad's stream when the track is
 * added, and later tag events can fill it in or replace it through learnLanguage().
 */
#include "pipeline/audio/audiotracks.h"

#include "pipeline/audio/audiotrackchoice.h"

#include <QDebug>

namespace {
// What each track is decoded with before the selector; the demuxer's pad caps are AAC in ADTS.
constexpr const char *trackBranch = "queue ! aacparse ! avdec_aac ! audioconvert";

bool isAacPad(GstPad *pad)
{
    if (!g_str_has_prefix(GST_PAD_NAME(pad), "audio"))
        return false;
    const GstCapsPtr caps(gst_pad_query_caps(pad, nullptr));
    // MPEG audio such as MP3 is also audio/mpeg but with mpegversion 1, so the version list is
    // what keeps it out.
    const GstCapsPtr aac(gst_caps_from_string("audio/mpeg, mpegversion=(int){2, 4}"));
    return caps && gst_caps_can_intersect(caps.get(), aac.get());
}

QString languageOf(const GstTagList *tags)
{
    gchar *code = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_CODE, &code))
        return QString();
    // The tag list hands out a copy of the string, which has to be freed here.
    const GCharPtr owned(code);
    return normalisedLanguage(QString::fromUtf8(owned.get()));
}
} // namespace

bool AudioTracks::attach(GstElement *pipeline, Changed changed)
{
    GstElementPtr demux(gst_bin_get_by_name(GST_BIN(pipeline), "demux"));
    GstElementPtr selector(gst_bin_get_by_name(GST_BIN(pipeline), "audioselector"));
    if (!demux || !selector)
        return false;
    // Disconnected before the list is emptied, so that the previous demuxer's signal starts no
    // further addTrack() on it.
    m_padAdded = SignalConnection();
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_tracks.clear();
        m_current = -1;
    }
    m_pipeline = pipeline;
    m_selector = std::move(selector);
    m_changed = std::move(changed);
    // Connected last, because the handler relies on m_pipeline, m_selector and m_changed being
    // set.
    m_padAdded = connectSignal(demux.get(), "pad-added", G_CALLBACK(pad_added_cb), this);
    return true;
}

void AudioTracks::pad_added_cb(GstElement *, GstPad *pad, gpointer data)
{
    if (isAacPad(pad))
        static_cast<AudioTracks *>(data)->addTrack(pad);
}

void AudioTracks::addTrack(GstPad *demuxPad)
{
    GError *parseError = nullptr;
    // TRUE exposes the unlinked ends of the chain as ghost pads, the "sink" and "src" fetched
    // below.
    GstElementPtr branch = adoptFloating(gst_parse_bin_from_description(trackBranch, TRUE, &parseError));
    // The parser can return a bin and an error together, so either sign of trouble rejects the
    // branch.
    const GErrorPtr error(parseError);
    if (!branch || error) {
        qWarning() << "Cannot decode the audio track" << GST_PAD_NAME(demuxPad) << ":" << (error ? error->message : "");
        return;
    }
    // The branch must be inside the pipeline before it is linked, as pads link only within a
    // common hierarchy.
    gst_bin_add(GST_BIN(m_pipeline), branch.get());
    GstPadPtr selectorPad(gst_element_request_pad_simple(m_selector.get(), "sink_%u"));
    const GstPadPtr branchSource(gst_element_get_static_pad(branch.get(), "src"));
    const GstPadPtr branchSink(gst_element_get_static_pad(branch.get(), "sink"));
    if (!selectorPad || gst_pad_link(branchSource.get(), selectorPad.get()) != GST_PAD_LINK_OK) {
        qWarning() << "Cannot link the audio track" << GST_PAD_NAME(demuxPad);
        gst_bin_remove(GST_BIN(m_pipeline), branch.get());
        return;
    }
    // A newly added bin does not follow the running pipeline by itself. It is brought to the
    // parent's state before the demuxer's pad is linked, or the first data would meet inactive
    // pads.
    gst_element_sync_state_with_parent(branch.get());

    // Both the stream and its tags come with a reference of their own, and either may be null.
    GstStream *stream = gst_pad_get_stream(demuxPad);
    const GstTagList *streamTags = stream ? gst_stream_get_tags(stream) : nullptr;
    const QString language = languageOf(streamTags);
    if (streamTags)
        gst_tag_list_unref(const_cast<GstTagList *>(streamTags));
    if (stream)
        gst_object_unref(stream);

    size_t position = 0;
    {
        // Index and entry are made under one lock, so the position given to the probe is the
        // track's own. The third track gets position 2 and is logged as 3.
        const std::lock_guard<std::mutex> guard(m_lock);
        position = m_tracks.size();
        m_tracks.push_back({std::move(selectorPad), language, PadProbe()});
        m_tracks.back().tagProbe = addPadProbe(demuxPad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, tag_probe_cb,
                                               new TagProbeData{this, position},
                                               [](gpointer data) { delete static_cast<TagProbeData *>(data); });
    }
    qDebug().noquote() << "Audio track" << position + 1 << "from" << GST_PAD_NAME(demuxPad) << "language"
                       << (language.isEmpty() ? QStringLiteral("unknown") : language);
    if (gst_pad_link(demuxPad, branchSink.get()) != GST_PAD_LINK_OK)
        qWarning() << "Cannot link the audio track" << GST_PAD_NAME(demuxPad);
    // Called with m_lock released: the mutex is not recursive, and languages() takes it.
    m_changed();
}

GstPadProbeReturn AudioTracks::tag_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_TAG) {
        GstTagList *tags = nullptr;
        gst_event_parse_tag(event, &tags);
        const auto *probe = static_cast<TagProbeData *>(data);
        probe->tracks->learnLanguage(probe->position, tags);
    }
    return GST_PAD_PROBE_OK;
}

void AudioTracks::learnLanguage(size_t position, const GstTagList *tags)
{
    const QString language = languageOf(tags);
    // A tag event without a usable language leaves the one already known in place.
    if (language.isEmpty())
        return;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Tag events may repeat, and an unchanged language must not announce a change again.
        if (position >= m_tracks.size() || m_tracks[position].language == language)
            return;
        m_tracks[position].language = language;
    }
    qDebug().noquote() << "Audio track" << position + 1 << "language" << language;
    m_changed();
}

QStringList AudioTracks::languages() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    QStringList found;
    for (const Track &track : m_tracks)
        found << track.language;
    return found;
}

void AudioTracks::select(int position)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (position < 0 || size_t(position) >= m_tracks.size() || !m_selector)
        return;
    g_object_set(m_selector.get(), "active-pad", m_tracks[size_t(position)].selectorPad.get(), nullptr);
    // Set only here and reset by attach(), so describeCurrent() stays empty until a track has been
    // selected.
    m_current = position;
}

QString AudioTracks::describeCurrent() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    // A stream with one audio track offers no choice, so its statistics name none.
    if (m_current < 0 || m_tracks.size() < 2)
        return QString();
    const QString &language = m_tracks[size_t(m_current)].language;
    // Positions count from 0 but are shown from 1: m_current 0 of two tracks without a language
    // gives "unknown (1 of 2)".
    return QStringLiteral("%1 (%2 of %3)")
        .arg(language.isEmpty() ? QStringLiteral("unknown") : language)
        .arg(m_current + 1)
        .arg(m_tracks.size());
}
