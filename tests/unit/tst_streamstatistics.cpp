// Stream statistics: the 10 s rate, the forms the figures take for the window, the JSON record and
// the log, and the sampler reading a real, playing RTP pipeline.
#include "endpointvalues.h"
#include "capturedmessages.h"
#include "logging/jsonlogger.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/video/decoderbin.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/stats/streamstatistics.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// Checks the figures kept about a playing stream, from the rate meter up to the log line. The
// early tests feed fixed rows to the meter, the three output forms and the JSON line joiner and
// compare exact results, so key names, rounding and order are pinned here. The later ones drive a
// StatisticsSampler, first by hand with made-up times and no pipeline, then at a 200 ms interval
// over a live pipeline with a byte counter. Figures that were not set stay out of the forms, and
// the expected values rely on that. Endpoint is declared as a metatype so that a data row can
// carry it.
Q_DECLARE_METATYPE(Endpoint)

namespace {
using Samples = QList<QPair<qint64, quint64>>;

// Fills the 13 figures that forms() counts; the two about encryption stay unset. The decimals make
// each form's rounding visible: 29.97003 becomes 29.97 in the JSON record and 30.0 in the summary.
StreamStatistics everyFigure()
{
    StreamStatistics figures;
    figures.bitsPerSecond = 3200000.4;
    figures.packetsReceived = 12000;
    figures.packetsLost = 61;
    figures.fecRecovered = 38;
    figures.fecUnrecovered = 23;
    figures.width = 640;
    figures.height = 360;
    figures.framesPerSecond = 29.97003;
    figures.decoder = QStringLiteral("vah264dec (hardware)");
    figures.colourConversion = QStringLiteral("graphics side (glcolorconvert)");
    figures.endpoint = QStringLiteral("fec://239.1.1.1:5000");
    figures.position = 2;
    figures.endpointCount = 3;
    return figures;
}
} // namespace

class TestStreamStatistics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // GStreamer must be initialised before anything is registered with it. Qt Test runs this
        // slot once, ahead of the first test.
        gst_init(nullptr, nullptr);
        registerDecoderBin();
    }

    // Each sample is a time in ms and a running total, not an increase. The expected rate is the
    // growth between two samples over the time between them; -1 means no rate.
    void rate_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<double>("perSecond");

        // Odd seconds come 7 ms late. The last sample, at 15007 ms, pairs with the one at 5007:
        // 6000000 - 2000000 in 10000 ms is 400000 a second. Starting one sample earlier or later
        // would give about 399746 or 399689 and fail.
        Samples steady;
        for (qint64 second = 0; second <= 15; ++second)
            steady << qMakePair(second * 1000 + (second % 2) * 7, quint64(second * 400000));
        QTest::addRow("one sample") << Samples{{0, 5000}} << -1.0;
        QTest::addRow("two samples") << Samples{{0, 0}, {1000, 500}} << 500.0;
        QTest::addRow("the last 10 s of 15") << steady << 400000.0;
        // At 16000 ms the sample at 6000 is exactly 10 s old and still counts: 10100 - 100 in 10 s
        // is 1000.
        QTest::addRow("older samples are dropped") << Samples{{0, 0}, {6000, 100}, {15000, 1100}, {16000, 10100}}
                                                   << 1000.0;
        // The first sample is 10.4 s old and still the base, giving about 1480.8. A strict 10 s
        // limit would start at 1000 ms and give about 1106.4.
        QTest::addRow("a late sample still counts") << Samples{{0, 0}, {1000, 5000}, {10400, 15400}}
                                                    << 15400 * 1000 / 10400.0;
        QTest::addRow("a gap keeps the last two") << Samples{{0, 0}, {30000, 60000}} << 2000.0;
        // The total falls from 9000 to 100, so earlier samples can't be compared with later ones.
        // Measuring starts again at 2000 ms: 1100 - 100 in one second. Measured from 0, it would
        // be about 367.
        QTest::addRow("counters started again") << Samples{{0, 0}, {1000, 9000}, {2000, 100}, {3000, 1100}}
                                                << 1000.0;
    }

    void rate()
    {
        QFETCH(Samples, samples);
        QFETCH(double, perSecond);
        RateMeter meter;
        for (const auto &sample : samples)
            meter.add(sample.first, sample.second);
        QCOMPARE(meter.perSecond(), perSecond);
    }

    void forms()
    {
        const StreamStatistics figures = everyFigure();
        // QJsonObject keeps its keys sorted, so the compact text can be compared whole. The x in
        // the raw string delimiter is needed where the text itself holds a closing parenthesis
        // followed by a quote.
        QCOMPARE(QJsonDocument(figures.toJson()).toJson(QJsonDocument::Compact),
                 QByteArray(R"x({"bitrate_bits_per_second":3200000,"colour_conversion":"graphics side (glcolorconvert)",)x"
                            R"("endpoint":"fec://239.1.1.1:5000",)"
                            R"("endpoint_count":3,"endpoint_position":2,"frame_rate":29.97,)"
                            R"("packets_lost":61,"packets_not_recovered_by_fec":23,)"
                            R"("packets_received":12000,"packets_recovered_by_fec":38,)"
                            R"x("picture_height":360,"picture_width":640,"video_decoder":"vah264dec (hardware)"})x"));
        QCOMPARE(figures.summary(),
                 QStringLiteral("fec://239.1.1.1:5000 (2 of 3), bitrate 3200000 bit/s, 12000 packets received, "
                                "61 lost, 38 recovered by FEC, 23 not recovered, picture 640x360, 30.0 fps, "
                                "decoder vah264dec (hardware), colour conversion graphics side (glcolorconvert)"));
        // One key for each figure set in everyFigure(); setting another one there changes this
        // number too.
        QCOMPARE(figures.toVariantMap().keys().size(), 13);

        // Unknown figures are left out rather than written as 0 or -1, and the summary is a
        // sentence instead of an empty string.
        const StreamStatistics unknown;
        QVERIFY(unknown.toJson().isEmpty());
        QVERIFY(unknown.toVariantMap().isEmpty());
        QCOMPARE(unknown.summary(), QStringLiteral("nothing measured yet"));
    }

    // An encrypted stream's figures in the three forms; a stream in the clear says so, without a
    // count of failed packets.
    void encryptionForms()
    {
        StreamStatistics figures;
        figures.encryption = QStringLiteral("Encrypted (AES-128, key 2 of 2)");
        figures.packetsFailedAuthentication = 17;
        QCOMPARE(QJsonDocument(figures.toJson()).toJson(QJsonDocument::Compact),
                 QByteArray(R"x({"encryption":"Encrypted (AES-128, key 2 of 2)","packets_failed_authentication":17})x"));
        // The summary puts the whole encryption text in lower case, AES included, while the JSON
        // record keeps it as given.
        QCOMPARE(figures.summary(), QStringLiteral("encrypted (aes-128, key 2 of 2), 17 packets failed authentication"));
        QCOMPARE(figures.toVariantMap().value(QStringLiteral("packetsFailedAuthentication")).toLongLong(), 17);
        StreamStatistics clear;
        clear.encryption = QStringLiteral("Not encrypted");
        // Comparing the whole map also shows that no failed-packet count is present, not even 0.
        QCOMPARE(clear.toVariantMap(), (QVariantMap{{QStringLiteral("encryption"), QStringLiteral("Not encrypted")}}));
    }

    // The figures follow the record's own members, whatever their names.
    void jsonLine_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonObject>("appended");
        QTest::addColumn<QByteArray>("line");

        // Keys are sorted within each object, but the appended ones come after the record:
        // bitrate_bits_per_second follows version, which a single merged object would not give.
        const QJsonObject record{{"version", "4.9.1"}, {"date_stamp", "d"}};
        QTest::addRow("appended after") << record << QJsonObject{{"endpoint", "e"}, {"bitrate_bits_per_second", 5}}
                                        << QByteArray(R"({"date_stamp":"d","version":"4.9.1",)"
                                                      R"("bitrate_bits_per_second":5,"endpoint":"e"})"
                                                      "\n");
        QTest::addRow("nothing appended") << record << QJsonObject()
                                          << QByteArray(R"({"date_stamp":"d","version":"4.9.1"})"
                                                        "\n");
        // With no record members before them, the appended ones must not start with a comma.
        QTest::addRow("empty record") << QJsonObject() << QJsonObject{{"endpoint", "e"}}
                                      << QByteArray(R"({"endpoint":"e"})"
                                                    "\n");
    }

    void jsonLine()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QJsonObject, appended);
        QFETCH(QByteArray, line);
        QCOMPARE(JsonLogger::compactLine(QJsonDocument(record), appended), line);
        QVERIFY(!QJsonDocument::fromJson(line).isNull());
    }

    // Which endpoint plays, as the window's popup gets it: its kind and format beside its place.
    void endpointPlace_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QVariantMap>("window");
        QTest::addRow("multicast with a source")
            << endpointFrom({"192.0.2.1@232.1.1.1", 5000, 5.0, "fec"})
            << QVariantMap{{"kind", "multicast"}, {"format", "fec"}, {"endpoint", "fec://192.0.2.1@232.1.1.1:5000"},
                           {"source", "192.0.2.1"}, {"position", 1}, {"endpointCount", 2}};
        // The window gets neither the user part, the session id nor the query, and the folder
        // becomes an ellipsis. The playlist is still recognised with its ending in capitals and a
        // session id behind it.
        QTest::addRow("HLS playlist")
            << endpointFrom({"cdn.example.org", 443, 5.0, "https", "https://u:pw@cdn.example.org/e/LIVE.M3U8;jsessionid=x?token=abc"})
            << QVariantMap{{"kind", "unicast"}, {"format", "HLS"}, {"endpoint", "https://cdn.example.org/…/LIVE.M3U8"},
                           {"position", 1}, {"endpointCount", 2}};
        QTest::addRow("another web stream")
            << endpointFrom({"192.0.2.1", 80, 5.0, "http", "http://192.0.2.1/live.ts"})
            << QVariantMap{{"kind", "unicast"}, {"format", "HTTP"}, {"endpoint", "http://192.0.2.1/live.ts"},
                           {"position", 1}, {"endpointCount", 2}};
    }
    void endpointPlace()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(QVariantMap, window);
        // The map is compared whole, so the rows without a source also check that no such key
        // appears.
        QCOMPARE(endpointFigures(endpoint, 1, 2).toVariantMap(), window);
    }

    // A live VP8 stream in RTP through a jitter buffer that sees a fifth of the packets dropped.
    // The log line comes every tenth sample; a test may ask for it every Nth, 1 to 9, and
    // anything else leaves the tenth.
    void linesPerSamples_data()
    {
        QTest::addColumn<QByteArray>("setting"); // ORVEX_STATISTICS_LINE_SAMPLES, empty: unset
        QTest::addColumn<int>("lines");          // in 20 samples
        QTest::addRow("unset") << QByteArray() << 2;
        QTest::addRow("every second sample") << QByteArray("2") << 10;
        QTest::addRow("every sample") << QByteArray("1") << 20;
        QTest::addRow("0") << QByteArray("0") << 2;
        QTest::addRow("10, the default") << QByteArray("10") << 2;
        // Were 15 accepted, 20 samples would give one line; two lines show the fallback to every
        // tenth.
        QTest::addRow("more than ten") << QByteArray("15") << 2;
        QTest::addRow("not a number") << QByteArray("soon") << 2;
    }
    void linesPerSamples()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, lines);
        // The variable has to be set before start() and is removed right after it, ahead of any
        // check that could return early, so that no later row or test inherits it.
        if (!setting.isEmpty())
            qputenv("ORVEX_STATISTICS_LINE_SAMPLES", setting);
        StatisticsSampler sampler;
        sampler.start(nullptr, nullptr);
        qunsetenv("ORVEX_STATISTICS_LINE_SAMPLES");
        CapturedMessages::start();
        // Samples are taken by hand with times one second apart, so the test doesn't wait.
        // Counting from 1, the default logs at the 10th and 20th.
        for (int i = 1; i <= 20; ++i)
            sampler.sample(i * 1000);
        CapturedMessages::stop();
        QCOMPARE(CapturedMessages::all().filter(QStringLiteral("Stream statistics: ")).size(), lines);
    }

    void samplesAPlayingPipeline()
    {
        GError *rawError = nullptr;
        // gst_parse_launch() returns a floating reference; sinking it gives the smart pointer a
        // reference of its own to release.
        GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(
            "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=25/1 ! vp8enc deadline=1 "
            "! rtpvp8pay ! identity drop-probability=0.2 ! rtpjitterbuffer name=jitter latency=100 "
            "! rtpvp8depay ! orvexdecodebin codec=vp8 ! videoconvert ! fakesink name=glsink sync=true",
            &rawError))));
        const GErrorPtr error(rawError);
        // A parse can return a pipeline and still report an error, so both are checked.
        QVERIFY2(pipeline && !error, error ? error->message : "no pipeline");
        ByteCounter bytes{0};
        const GstElementPtr jitterBuffer(gst_bin_get_by_name(GST_BIN(pipeline.get()), "jitter"));
        const PadProbe counting = add_byte_counter(jitterBuffer.get(), &bytes);
        QVERIFY(counting);

        // Declared after the pipeline and the byte count, the sampler is destroyed before them.
        // Its callbacks hold references to both.
        StatisticsSampler sampler;
        // The address is just a label for the figures: the pipeline makes its own stream and
        // receives nothing from the network.
        sampler.setPlace(endpointFigures(endpointFrom({"239.1.1.1", 5004, 5.0, "rtp"}), 1, 1));
        QSignalSpy sampled(&sampler, &StatisticsSampler::sampled);
        // Ten samples, the tenth with its log line, a fifth of a second apart instead of a second.
        sampler.start([&pipeline] { return pipeline.get(); }, [&bytes] { return bytes.load(); }, 200);
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);

        CapturedMessages::start();
        // Waiting here runs the event loop. Ten samples at 200 ms need about 2 s, and the limit
        // leaves room for a slow start. Twenty samples would bring a second log line and break the
        // count at the end.
        QTRY_VERIFY_WITH_TIMEOUT(sampled.count() >= 10, 20000);
        CapturedMessages::stop();
        const StreamStatistics figures = sampler.latest();
        QVERIFY2(figures.bitsPerSecond > 0, qPrintable(figures.summary()));
        QVERIFY2(figures.packetsReceived > 0, qPrintable(figures.summary()));
        QVERIFY2(figures.packetsLost > 0, qPrintable(figures.summary()));
        // The pipeline has no FEC, so the figure stays at -1, unknown, rather than 0.
        QCOMPARE(figures.fecRecovered, qint64(-1));
        QCOMPARE(figures.width, 320);
        QCOMPARE(figures.height, 240);
        // VP8 caps carry no frame rate: the sink's rendered frames give it.
        QVERIFY2(figures.framesPerSecond > 10 && figures.framesPerSecond < 35, qPrintable(figures.summary()));
        QCOMPARE(figures.decoder, QStringLiteral("vp8dec (software)"));
        QCOMPARE(figures.endpoint, QStringLiteral("rtp://239.1.1.1:5004"));
        QCOMPARE(CapturedMessages::all().filter(QStringLiteral("Stream statistics: rtp://239.1.1.1:5004 (1 of 1), ")).size(),
                 1);
    }
};

QTEST_MAIN(TestStreamStatistics)
#include "tst_streamstatistics.moc"
