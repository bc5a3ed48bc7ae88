// The video decoder: which decoder a stream gets, when a silent hardware decoder counts as failed,
// and real pipelines in which a failing stand-in hardware decoder (tests/standin, on
// GST_PLUGIN_PATH) is replaced by the software decoder while the stream goes on.
#include "capturedmessages.h"
#include "hiddenfeature.h"
#include "pipeline/video/decoderbin.h"
#include "pipeline/video/decoderchoice.h"
#include "pipeline/gst/gstowners.h"

#include <QtTest>
#include <atomic>
#include <vector>

using Candidates = std::vector<DecoderCandidate>;
Q_DECLARE_METATYPE(Candidates)
Q_DECLARE_METATYPE(VideoCodec)

namespace {
const DecoderCandidate avdec{QStringLiteral("avdec_h264"), GST_RANK_PRIMARY, false};
const DecoderCandidate openh264{QStringLiteral("openh264dec"), GST_RANK_MARGINAL, false};
const DecoderCandidate va{QStringLiteral("vah264dec"), GST_RANK_PRIMARY, true};
const DecoderCandidate vaapi{QStringLiteral("vaapih264dec"), GST_RANK_PRIMARY, true};
const DecoderCandidate vaapiUnranked{QStringLiteral("vaapih264dec"), GST_RANK_NONE, true};
const DecoderCandidate nvidia{QStringLiteral("nvh264dec"), GST_RANK_PRIMARY + 1, true};
const DecoderCandidate unknownUnranked{QStringLiteral("somechiph264dec"), GST_RANK_NONE, true};
const DecoderCandidate unknownRanked{QStringLiteral("somechiph264dec"), GST_RANK_SECONDARY, true};

struct PlayResult {
    QString decoder;
    int pictures = 0;
    QStringList errors;
};

// Plays a live, encoded test picture of the given seconds through orvexdecodebin to its end.
PlayResult play(const QString &encoder, const QString &codec, int seconds)
{
    const QString description =
        QStringLiteral("videotestsrc is-live=true num-buffers=%1 ! video/x-raw,width=320,height=240,framerate=30/1 ! %2"
                       " ! orvexdecodebin name=decoder codec=%3 ! fakesink name=out sync=false")
            .arg(seconds * 30)
            .arg(encoder, codec);
    GError *rawError = nullptr;
    const GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(description.toUtf8(), &rawError))));
    const GErrorPtr error(rawError);
    PlayResult result;
    if (error) {
        result.errors << QString::fromUtf8(error->message);
        return result;
    }
    std::atomic<int> pictures{0};
    const GstElementPtr out(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    const GstPadPtr outPad(gst_element_get_static_pad(out.get(), "sink"));
    gst_pad_add_probe(
        outPad.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer counter) {
            ++*static_cast<std::atomic<int> *>(counter);
            return GST_PAD_PROBE_OK;
        },
        &pictures, nullptr);

    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const GstBusPtr bus(gst_element_get_bus(pipeline.get()));
    for (;;) {
        const GstMessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), GST_SECOND * (seconds + 10), GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        if (!message || GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS)
            break;
        GError *rawMessageError = nullptr;
        gst_message_parse_error(message.get(), &rawMessageError, nullptr);
        const GErrorPtr messageError(rawMessageError);
        result.errors << QString::fromUtf8(messageError->message);
        break;
    }
    const GstElementPtr decoder(gst_bin_get_by_name(GST_BIN(pipeline.get()), "decoder"));
    gchar *name = nullptr;
    g_object_get(decoder.get(), "decoder", &name, nullptr);
    const GCharPtr ownedName(name);
    result.decoder = QString::fromUtf8(name);
    result.pictures = pictures;
    return result;
}

const char *const h264Encoder = "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 ! h264parse";
const char *const vp8Encoder = "vp8enc deadline=1 keyframe-max-dist=30";
} // namespace

class TestVideoDecoder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        registerDecoderBin();
        const std::unique_ptr<GstPluginFeature, GstObjectDeleter> standin(
            gst_registry_lookup_feature(gst_registry_get(), "standinhwdec"));
        QVERIFY2(standin, "the stand-in decoder is not on GST_PLUGIN_PATH");
    }
    void init()
    {
        qunsetenv("ORVEX_DECODER");
        qunsetenv("ORVEX_STANDIN_FAILURE");
        CapturedMessages::start();
    }
    void cleanup() { CapturedMessages::stop(); }

    void choice_data()
    {
        QTest::addColumn<VideoCodec>("codec");
        QTest::addColumn<Candidates>("offered");
        QTest::addColumn<bool>("forceSoftware");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("hardware");

        const VideoCodec h264 = VideoCodec::H264;
        QTest::addRow("nothing offered") << h264 << Candidates{} << false << "avdec_h264" << false;
        QTest::addRow("software decoders only") << h264 << Candidates{openh264, avdec} << false << "avdec_h264" << false;
        QTest::addRow("a graphics chip") << h264 << Candidates{avdec, va} << false << "vah264dec" << true;
        QTest::addRow("software forced") << h264 << Candidates{avdec, va} << true << "avdec_h264" << false;
        QTest::addRow("the higher rank wins") << h264 << Candidates{va, nvidia} << false << "nvh264dec" << true;
        QTest::addRow("equal ranks: VA-API before the old VA-API plugin")
            << h264 << Candidates{vaapi, va} << false << "vah264dec" << true;
        QTest::addRow("a well-known decoder without rank") << h264 << Candidates{avdec, vaapiUnranked} << false
                                                           << "vaapih264dec" << true;
        QTest::addRow("an unknown hardware decoder without rank")
            << h264 << Candidates{avdec, unknownUnranked} << false << "avdec_h264" << false;
        QTest::addRow("an unknown hardware decoder with a rank")
            << h264 << Candidates{avdec, unknownRanked} << false << "somechiph264dec" << true;
        QTest::addRow("VP8 on a graphics chip")
            << VideoCodec::Vp8 << Candidates{{QStringLiteral("vp8dec"), GST_RANK_PRIMARY, false},
                                             {QStringLiteral("vavp8dec"), GST_RANK_PRIMARY, true}}
            << false << "vavp8dec" << true;
        QTest::addRow("VP8 in software") << VideoCodec::Vp8 << Candidates{} << false << "vp8dec" << false;
    }
    void choice()
    {
        QFETCH(VideoCodec, codec);
        QFETCH(Candidates, offered);
        QFETCH(bool, forceSoftware);
        QFETCH(QString, chosen);
        QFETCH(bool, hardware);
        const DecoderChoice choice = chooseDecoder(codec, offered, forceSoftware);
        QCOMPARE(choice.name, chosen);
        QCOMPARE(choice.hardware, hardware);
    }

    void softwareRequested_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("requested");
        QTest::addRow("software") << "software" << true;
        QTest::addRow("any case, spaces") << " Software " << true;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("another word") << "hardware" << false;
    }
    void softwareRequested()
    {
        QFETCH(QString, setting);
        QFETCH(bool, requested);
        QCOMPARE(softwareDecodingRequested(setting), requested);
    }

    // Events: "k" keyframe in, "p" picture out, each at a time in ms; then whether the watchdog
    // has expired at checkMs.
    void watchdog_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<qint64>("checkMs");
        QTest::addColumn<bool>("expired");
        QTest::addRow("no keyframe yet") << QStringList{} << qint64(60000) << false;
        QTest::addRow("just under the patience") << QStringList{"k 1000"} << qint64(2999) << false;
        QTest::addRow("the patience is up") << QStringList{"k 1000"} << qint64(3000) << true;
        QTest::addRow("a later keyframe does not restart it") << QStringList{"k 1000", "k 2500"} << qint64(3000)
                                                               << true;
        QTest::addRow("a picture came") << QStringList{"k 1000", "p 1200"} << qint64(60000) << false;
        QTest::addRow("a picture before the keyframe") << QStringList{"p 500", "k 1000"} << qint64(60000) << false;
    }
    void watchdog()
    {
        QFETCH(QStringList, events);
        QFETCH(qint64, checkMs);
        QFETCH(bool, expired);
        DecoderWatchdog watchdog;
        for (const QString &event : events) {
            if (event.startsWith('k'))
                watchdog.keyframeIn(event.mid(2).toLongLong());
            else
                watchdog.pictureOut();
        }
        QCOMPARE(watchdog.expired(checkMs), expired);
    }

    // The stand-in claims the stream, fails, and the software decoder takes over inside the
    // same pipeline: no error reaches the bus and pictures come out.
    void fallback_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("software");
        QTest::addColumn<QString>("reason");
        // Seconds of stream: the silent stand-in is given up 2 s after the first keyframe.
        QTest::addColumn<int>("seconds");
        QTest::addRow("H.264, an error on the first buffer")
            << "error" << h264Encoder << "h264" << "avdec_h264" << "The stand-in decoder's device failed" << 3;
        QTest::addRow("H.264, no picture at all")
            << "silent" << h264Encoder << "h264" << "avdec_h264" << "no picture 2000 ms after its first keyframe" << 5;
        QTest::addRow("H.264, the device cannot be opened")
            << "nostart" << h264Encoder << "h264" << "avdec_h264" << "did not start" << 3;
        QTest::addRow("VP8, an error on the first buffer")
            << "error" << vp8Encoder << "vp8" << "vp8dec" << "The stand-in decoder's device failed" << 3;
    }
    void fallback()
    {
        QFETCH(QString, failure);
        QFETCH(QString, encoder);
        QFETCH(QString, codec);
        QFETCH(QString, software);
        QFETCH(QString, reason);
        QFETCH(int, seconds);
        qputenv("ORVEX_STANDIN_FAILURE", failure.toUtf8());

        const PlayResult result = play(encoder, codec, seconds);
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.decoder, software);
        QVERIFY2(result.pictures > 30, qPrintable(QString::number(result.pictures)));
        const QStringList info = CapturedMessages::texts(QtInfoMsg);
        // A decoder that cannot even start is never reported as the one that runs.
        QCOMPARE(info.contains(QStringLiteral("Video decoder: standinhwdec (hardware)")), failure != "nostart");
        QVERIFY2(info.contains(QStringLiteral("Video decoder: %1 (software)").arg(software)),
                 qPrintable(info.join('\n')));
        const QStringList warnings = CapturedMessages::texts(QtWarningMsg, QStringLiteral("Hardware video decoder"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(reason) && warnings.first().contains(software), qPrintable(warnings.first()));
    }

    void softwareForced()
    {
        qputenv("ORVEX_DECODER", "software");
        const PlayResult result = play(QString::fromLatin1(h264Encoder), QStringLiteral("h264"), 2);
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.decoder, QStringLiteral("avdec_h264"));
        QVERIFY(result.pictures > 30);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Hardware video decoder")), 0);
    }

    // Without any decoder for the stream the pipeline cannot start, and says why.
    void noDecoder()
    {
        const HiddenFeature standin("standinhwdec");
        const HiddenFeature software("vp8dec");
        const PlayResult result = play(QString::fromLatin1(vp8Encoder), QStringLiteral("vp8"), 1);
        QCOMPARE(result.errors, QStringList{QStringLiteral("No video decoder for vp8")});
        QCOMPARE(result.pictures, 0);
    }
};

QTEST_GUILESS_MAIN(TestVideoDecoder)
#include "tst_videodecoder.moc"
