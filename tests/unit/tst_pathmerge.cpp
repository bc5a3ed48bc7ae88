// Two paths of one stream: the jitter buffer behind the funnel that merges them keeps the first
// copy of each packet, and the path activity tells a silent path from a failed endpoint.
#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/network/pathactivity.h"
#include "pipeline/network/pathwatch.h"

#include <QtTest>
#include <gst/gst.h>

namespace {
// An RTP packet (payload type 33, MPEG-TS) with the sequence number seq.
GstBuffer *rtpPacket(int seq)
{
    QByteArray packet(12 + 188, '\0');
    packet[0] = char(0x80);
    packet[1] = char(33);
    packet[2] = char(seq >> 8);
    packet[3] = char(seq & 0xff);
    const quint32 timestamp = quint32(seq) * 3000;
    for (int i = 0; i < 4; ++i)
        packet[4 + i] = char(timestamp >> (24 - 8 * i));
    packet[8] = char(0x12); // SSRC 0x12345678
    packet[9] = char(0x34);
    packet[10] = char(0x56);
    packet[11] = char(0x78);
    return gst_buffer_new_memdup(packet.constData(), gsize(packet.size()));
}

struct Merge {
    GstPipelinePtr pipeline;
    GstElementPtr paths[2];
    QList<int> received; // sequence numbers leaving the jitter buffer, in order
    QMutex lock;
};

void onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
{
    auto *merge = static_cast<Merge *>(data);
    guint8 header[4] = {};
    gst_buffer_extract(buffer, 0, header, sizeof header);
    QMutexLocker locker(&merge->lock);
    merge->received.append(header[2] << 8 | header[3]);
}

void push(Merge &merge, int path, int seq)
{
    GstFlowReturn result = GST_FLOW_OK;
    GstBuffer *buffer = rtpPacket(seq);
    g_signal_emit_by_name(merge.paths[path].get(), "push-buffer", buffer, &result);
    gst_buffer_unref(buffer);
}

// Waits until the source has handed on every packet pushed into it. It polls far more often than
// QTRY_COMPARE, which would hold each group back 50 ms: the rows that fill a path's loss from the
// other path later must stay well within the jitter buffer's latency.
bool drained(GstElement *source)
{
    QDeadlineTimer deadline(10000);
    for (;;) {
        guint64 queued = 0;
        g_object_get(source, "current-level-buffers", &queued, nullptr);
        if (queued == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
}

int receivedCount(Merge &merge)
{
    QMutexLocker locker(&merge.lock);
    return merge.received.size();
}
} // namespace

class TestPathMerge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }

    // The first copy of each packet is told apart from the later ones, by SSRC and sequence
    // number: "ssrc:seq" in order of arrival, and which of them are first copies.
    void firstCopies_data()
    {
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<QString>("first");
        QTest::addRow("two paths, the second behind") << QString("1:10 1:11 1:10 1:12 1:11 1:12").split(' ') << "++-+--";
        QTest::addRow("a loss on one path filled by the other") << QString("1:10 1:12 1:11 1:12").split(' ') << "+++-";
        QTest::addRow("two streams with the same numbers") << QString("1:5 2:5 1:5 2:5").split(' ') << "++--";
        QTest::addRow("across the wrap") << QString("1:65535 1:0 1:65535 1:1 1:0").split(' ') << "++-+-";
        QTest::addRow("a number seen half the numbers ago is new again")
            << QString("1:0 1:20000 1:40000 1:0").split(' ') << "++++";
        QTest::addRow("a sender that jumps back far starts anew") << QString("1:30000 1:100 1:100").split(' ') << "++-";
    }
    void firstCopies()
    {
        QFETCH(QStringList, packets);
        QFETCH(QString, first);
        FirstCopies copies;
        QString got;
        for (const QString &packet : packets)
            got += copies.isFirst(packet.section(':', 0, 0).toUInt(), quint16(packet.section(':', 1).toUInt())) ? '+' : '-';
        QCOMPARE(got, first);
    }

    // Through the probes of two sources that share the copies: each packet's bytes count once.
    void firstCopyBytes()
    {
        GstPipelinePtr pipeline(gst_parse_launch("appsrc name=a ! fakesink appsrc name=b ! fakesink", nullptr));
        QVERIFY(pipeline);
        GstElementPtr a(gst_bin_get_by_name(GST_BIN(pipeline.get()), "a"));
        GstElementPtr b(gst_bin_get_by_name(GST_BIN(pipeline.get()), "b"));
        ByteCounter bytes{0};
        FirstCopies copies;
        const PadProbe first = add_first_copy_byte_counter(a.get(), &bytes, &copies);
        const PadProbe second = add_first_copy_byte_counter(b.get(), &bytes, &copies);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        for (int seq = 0; seq < 10; ++seq) {
            for (GstElement *source : {a.get(), b.get()}) {
                GstFlowReturn result = GST_FLOW_OK;
                GstBuffer *buffer = rtpPacket(seq);
                g_signal_emit_by_name(source, "push-buffer", buffer, &result);
                gst_buffer_unref(buffer);
            }
        }
        QVERIFY(drained(a.get()) && drained(b.get()));
        QTRY_COMPARE(bytes.load(), guint64(10 * (12 + 188)));
    }

    // Each row: the packets each path delivers, in the order they arrive ("1:0-49" is path 1
    // delivering 0 to 49; "wait" lets the jitter buffer hand on everything it has first).
    void merge_data()
    {
        QTest::addColumn<QStringList>("arrivals");
        QTest::newRow("duplicates, one copy after the other") << QStringList{"1:0-0", "2:0-0", "1:1-49", "2:1-49"};
        QTest::newRow("path 1 loses a run that path 2, behind it, fills")
            << QStringList{"1:0-9", "1:20-49", "2:0-49"};
        QTest::newRow("each path loses what the other has, the paths overtaking each other")
            << QStringList{"2:0-9", "1:0-14", "1:18-29", "2:10-34", "2:38-39", "1:30-49", "2:40-49"};
        QTest::newRow("one path far behind: its copies come after the stream has moved on")
            << QStringList{"1:0-49", "wait", "2:0-49"};
        // The paths take turns in runs of 5 packets, path 2 40 packets behind; path 1 loses 50-54.
        QStringList behind{"1:0-39"};
        for (int first = 0; first <= 50; first += 5) {
            behind << QStringLiteral("2:%1-%2").arg(first).arg(first + 4);
            if (first + 40 != 50)
                behind << QStringLiteral("1:%1-%2").arg(first + 40).arg(first + 44);
        }
        QTest::newRow("one path 40 packets behind the other fills a run that the other lost") << (behind << "2:55-94");
    }
    void merge()
    {
        QFETCH(QStringList, arrivals);
        Merge merge;
        GError *rawError = nullptr;
        const QByteArray caps = "application/x-rtp,media=video,clock-rate=90000,encoding-name=MP2T,payload=33";
        merge.pipeline.reset(gst_parse_launch(
            ("appsrc name=path1 is-live=true do-timestamp=true format=time caps=" + caps + " ! "
             + pathMergeDescription
             + " name=paths ! rtpjitterbuffer latency=1000 ! fakesink name=sink signal-handoffs=true sync=false "
               "appsrc name=path2 is-live=true do-timestamp=true format=time caps=" + caps + " ! paths.")
                .constData(),
            &rawError));
        const GErrorPtr error(rawError);
        QVERIFY2(merge.pipeline && !error, error ? error->message : "");
        merge.paths[0].reset(gst_bin_get_by_name(GST_BIN(merge.pipeline.get()), "path1"));
        merge.paths[1].reset(gst_bin_get_by_name(GST_BIN(merge.pipeline.get()), "path2"));
        const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(merge.pipeline.get()), "sink"));
        g_signal_connect(sink.get(), "handoff", G_CALLBACK(onHandoff), &merge);
        QVERIFY(gst_element_set_state(merge.pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);

        QSet<int> delivered;
        for (const QString &arrival : arrivals) {
            if (arrival == QLatin1String("wait")) {
                QTRY_COMPARE_WITH_TIMEOUT(receivedCount(merge), delivered.size(), 10000);
                continue;
            }
            const int path = arrival.section(QLatin1Char(':'), 0, 0).toInt() - 1;
            const QString range = arrival.section(QLatin1Char(':'), 1);
            for (int seq = range.section(QLatin1Char('-'), 0, 0).toInt(); seq <= range.section(QLatin1Char('-'), 1).toInt();
                 ++seq) {
                push(merge, path, seq);
                delivered.insert(seq);
            }
            // Each source hands its packets on from a thread of its own: one group is on its way
            // before the next arrives.
            QVERIFY(drained(merge.paths[path].get()));
        }
        // Every packet once, in order: what either path brought in time.
        QList<int> expected;
        for (int seq = 0; seq < delivered.size(); ++seq)
            expected.append(seq);
        QVERIFY(delivered == QSet<int>(expected.begin(), expected.end()));
        QTRY_COMPARE_WITH_TIMEOUT(receivedCount(merge), int(expected.size()), 10000);
        for (GstElementPtr &path : merge.paths) {
            GstFlowReturn result = GST_FLOW_OK;
            g_signal_emit_by_name(path.get(), "end-of-stream", &result);
        }
        const GstBusPtr bus(gst_element_get_bus(merge.pipeline.get()));
        const GstMessagePtr end(gst_bus_timed_pop_filtered(bus.get(), 10 * GST_SECOND, GST_MESSAGE_EOS));
        QVERIFY(end);
        QMutexLocker locker(&merge.lock);
        QCOMPARE(merge.received, expected);
    }

    // Path activity over time: the changes it reports ("t:path silent", "t:path back after ms")
    // and whether the endpoint has failed after the last sample. A path is silent after 1 s
    // without a packet; the endpoint fails after the timeout with no packet on either path.
    void activity_data()
    {
        QTest::addColumn<qint64>("timeoutMs");
        QTest::addColumn<QStringList>("samples"); // "t:total1,total2"
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("figures"); // "packets/silentSeconds" per path

        QTest::newRow("both receive") << qint64(5000) << QStringList{"0:0,0", "500:10,10", "1500:30,30", "2500:50,50"}
                                      << QStringList{} << false << "50/-1 50/-1";
        QTest::newRow("one path dark 3 s, then back")
            << qint64(2000) << QStringList{"0:5,5", "1000:20,20", "1500:20,30", "2000:20,40", "4000:20,80", "4250:30,85"}
            << QStringList{"2000:1 silent", "4250:1 back after 3250"} << false << "30/-1 85/-1";
        QTest::newRow("one path dark far longer than the timeout: no failure")
            << qint64(2000) << QStringList{"0:5,5", "1000:5,20", "13000:5,300"} << QStringList{"1000:1 silent"} << false
            << "5/13 300/-1";
        QTest::newRow("one path dark, then the other: never both")
            << qint64(2000) << QStringList{"0:5,5", "1000:5,20", "3000:5,40", "3250:30,40", "4250:60,40", "5000:90,40"}
            << QStringList{"1000:1 silent", "3250:1 back after 3250", "4250:2 silent"} << false << "90/-1 40/2";
        QTest::newRow("both dark for the timeout: failed")
            << qint64(2000) << QStringList{"0:5,5", "1000:5,5", "2000:5,5"}
            << QStringList{"1000:1 silent", "1000:2 silent"} << true << "5/2 5/2";
        QTest::newRow("nothing ever arrives") << qint64(2000) << QStringList{"500:0,0", "2000:0,0"}
                                              << QStringList{"2000:1 silent", "2000:2 silent"} << true << "0/2 0/2";
        QTest::newRow("no timeout: never failed") << qint64(0) << QStringList{"0:5,5", "60000:5,5"}
                                                  << QStringList{"60000:1 silent", "60000:2 silent"} << false << "5/60 5/60";
    }
    void activity()
    {
        QFETCH(qint64, timeoutMs);
        QFETCH(QStringList, samples);
        QFETCH(QStringList, changes);
        QFETCH(bool, failed);
        QFETCH(QString, figures);

        PathActivity activity(2, 1000, timeoutMs, 0);
        QStringList seen;
        for (const QString &sample : samples) {
            const qint64 now = sample.section(QLatin1Char(':'), 0, 0).toLongLong();
            const QStringList totals = sample.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
            for (const PathActivity::Change &change :
                 activity.update(now, {totals.at(0).toULongLong(), totals.at(1).toULongLong()})) {
                seen << (change.silent ? QStringLiteral("%1:%2 silent").arg(now).arg(change.path + 1)
                                       : QStringLiteral("%1:%2 back after %3").arg(now).arg(change.path + 1).arg(change.silentMs));
            }
        }
        QCOMPARE(seen, changes);
        QCOMPARE(activity.allSilent(), failed);
        QStringList shown;
        for (const PathFigures &path : activity.figures())
            shown << QStringLiteral("%1/%2").arg(path.packets).arg(path.silentSeconds);
        QCOMPARE(shown.join(QLatin1Char(' ')), figures);
    }
};

QTEST_GUILESS_MAIN(TestPathMerge)
#include "tst_pathmerge.moc"
