// Which RTP sources a socket lets on to its session, on a simulated clock; and the gate on a real
// udpsrc's pad.
#include "pipeline/gst/bytecounter.h"
#include "pipeline/network/sourcegate.h"

#include <QtTest>

namespace {
// An RTP header (version 2, payload type 96) of a source and sequence number, written as on the wire.
QByteArray rtpHeader(quint32 ssrc, quint16 sequence)
{
    const char header[] = {char(0x80), char(96), char(sequence >> 8), char(sequence & 0xff), 0, 0, 0, 0,
                           char(ssrc >> 24), char(ssrc >> 16), char(ssrc >> 8), char(ssrc)};
    return QByteArray(header, sizeof header) + QByteArray(100, 'x');
}

// Runs the steps and returns what became of each: "drop", "pass", or "pass after <sequence>"
// where the source's kept packet goes first, for a packet; "<n> passed" for a flood. Steps:
// "<ms> <ssrc> <sequence>" (a packet), "<ms> flood <count>" (count packets, each from a new
// source, as random datagrams are).
QString run(const QStringList &steps)
{
    gst_init(nullptr, nullptr);
    SourceGate gate;
    QStringList results;
    quint32 nextFloodSsrc = 1000000;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const qint64 now = words.at(0).toLongLong();
        if (words.at(1) == QLatin1String("flood")) {
            int passed = 0;
            for (int i = 0; i < words.at(2).toInt(); ++i)
                passed += gate.admit(nextFloodSsrc++, std::uint16_t(i * 7919), now, nullptr).passes ? 1 : 0;
            results << QStringLiteral("%1 passed").arg(passed);
            continue;
        }
        const GstBufferPtr packet(gst_buffer_new());
        GST_BUFFER_OFFSET(packet.get()) = words.at(2).toUInt(); // its sequence number, to tell it again
        const SourceGate::Admission admission =
            gate.admit(words.at(1).toUInt(), std::uint16_t(words.at(2).toUInt()), now, packet.get());
        if (!admission.passes)
            results << QStringLiteral("drop");
        else if (admission.keptBefore)
            results << QStringLiteral("pass after %1").arg(GST_BUFFER_OFFSET(admission.keptBefore.get()));
        else
            results << QStringLiteral("pass");
    }
    return results.join(QLatin1Char(' '));
}

// Sources 1 to 4 let in at 0 ms.
const QStringList fourSources{"0 1 10", "0 1 11", "0 2 10", "0 2 11", "0 3 10", "0 3 11", "0 4 10", "0 4 11"};
const QString fourAdmitted = QStringLiteral("drop pass after 10 drop pass after 10 drop pass after 10 drop pass after 10");
} // namespace

class TestSourceGate : public QObject {
    Q_OBJECT
private slots:
    void decisions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("results");

        QTest::addRow("first packet kept, the next in sequence lets the source in, the kept one first")
            << QStringList{"0 1 100", "1 1 101", "2 1 102"} << "drop pass after 100 pass";
        QTest::addRow("a few packets lost between") << QStringList{"0 1 100", "1 1 116"} << "drop pass after 100";
        QTest::addRow("a larger jump starts over") << QStringList{"0 1 100", "1 1 117", "2 1 118"}
                                                   << "drop drop pass after 117";
        QTest::addRow("an older packet starts over") << QStringList{"0 1 100", "1 1 99", "2 1 100"}
                                                     << "drop drop pass after 99";
        QTest::addRow("the copy from a second path neither helps nor hurts")
            << QStringList{"0 1 100", "0 1 100", "1 1 101"} << "drop drop pass after 100";
        QTest::addRow("sequence numbers wrap") << QStringList{"0 1 65535", "1 1 0"} << "drop pass after 65535";
        QTest::addRow("random sources never get in, the stream plays on")
            << QStringList{"0 1 100", "1 1 101", "2 flood 100000", "3 1 102"} << "drop pass after 100 0 passed pass";
        QTest::addRow("a new source outlasts fifteen others between its packets")
            << QStringList{"0 1 100", "1 flood 15", "2 1 101"} << "drop 0 passed pass after 100";
        QTest::addRow("sixteen others push it out, its kept packet with it")
            << QStringList{"0 1 100", "1 flood 16", "2 1 101", "3 1 102"} << "drop 0 passed drop pass after 101";
        QTest::addRow("a fifth source waits while four send, its latest packet kept")
            << (fourSources + QStringList{"4000 1 12", "4000 2 12", "4000 3 12", "4000 4 12", "6000 5 10", "6000 5 11",
                                          "9000 5 12"})
            << fourAdmitted + " pass pass pass pass drop drop pass after 11";
        QTest::addRow("a source silent for 5 s makes room")
            << (fourSources + QStringList{"4000 1 12", "4000 2 12", "4000 3 12", "5000 5 10", "5000 5 11", "5001 4 12"})
            << fourAdmitted + " pass pass pass drop pass after 10 drop";
    }
    void decisions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, results);
        QCOMPARE(run(steps), results);
    }

    // The gate reads the source and sequence number from the packet's header and pushes the packet
    // it kept when the source gets in; what is no RTP packet passes, for the session to refuse.
    void gateOnPad_data()
    {
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<int>("passed");
        const QByteArray next = rtpHeader(0x12345678, 0x1200);
        QTest::addRow("a source's second packet in sequence, the first kept for it")
            << QList<QByteArray>{rtpHeader(0x12345678, 0x11ff), next} << 2;
        QTest::addRow("two sources") << QList<QByteArray>{rtpHeader(0x12345679, 0x11ff), next} << 0;
        QTest::addRow("not in sequence") << QList<QByteArray>{rtpHeader(0x12345678, 0x1100), next} << 0;
        QTest::addRow("shorter than a header") << QList<QByteArray>{next.left(11)} << 1;
        QTest::addRow("another version") << QList<QByteArray>{QByteArray(1, char(0x40)) + next.mid(1)} << 1;
    }
    void gateOnPad()
    {
        QFETCH(QList<QByteArray>, packets);
        QFETCH(int, passed);
        gst_init(nullptr, nullptr);
        GError *rawError = nullptr;
        const GstPipelinePtr pipeline(gst_parse_launch("appsrc name=socket ! identity name=after ! fakesink", &rawError));
        const GErrorPtr error(rawError);
        QVERIFY(pipeline && !error);
        const GstElementPtr socket(gst_bin_get_by_name(GST_BIN(pipeline.get()), "socket"));
        const GstElementPtr after(gst_bin_get_by_name(GST_BIN(pipeline.get()), "after"));
        const PadProbe gate = add_source_gate(socket.get());
        ByteCounter arrived{0};
        const PadProbe counter = add_packet_counter(after.get(), &arrived);
        QVERIFY(gate && counter);

        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        for (const QByteArray &packet : packets) {
            GstBuffer *buffer = gst_buffer_new_memdup(packet.constData(), gsize(packet.size()));
            GstFlowReturn flow = GST_FLOW_OK;
            g_signal_emit_by_name(socket.get(), "push-buffer", buffer, &flow);
            gst_buffer_unref(buffer);
            QCOMPARE(flow, GST_FLOW_OK);
        }
        GstFlowReturn flow = GST_FLOW_OK;
        g_signal_emit_by_name(socket.get(), "end-of-stream", &flow);
        const GstBusPtr bus(gst_element_get_bus(pipeline.get()));
        const GstMessagePtr end(gst_bus_timed_pop_filtered(bus.get(), 30 * GST_SECOND,
                                                           GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        QVERIFY(end && GST_MESSAGE_TYPE(end.get()) == GST_MESSAGE_EOS);
        QCOMPARE(int(arrived.load()), passed);
    }
};

QTEST_APPLESS_MAIN(TestSourceGate)
#include "tst_sourcegate.moc"
