// The window's part of the video branch: which elements it holds back, a pipeline that receives
// and decodes while the part is out, the part joining the playing pipeline, where the colour
// conversion happens, and the window's output with the sink it needs.
#include "endpointvalues.h"
#include "capturedmessages.h"
#include "pipeline/video/colourconversion.h"
#include "pipeline/video/decoderbin.h"
#include "pipeline/gst/elementsearch.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/rtpfecclient.h"
#include "pipeline/stats/streamstatistics.h"
#include "pipeline/video/videooutput.h"
#include "pipeline/video/videosinkpart.h"

#include <QtTest>
#include <atomic>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace {
// Two renderer names that stand for the two cases the tests need: llvmpipe draws on the CPU, the
// Intel chip on graphics hardware. They are passed as plain text, so no test here needs an OpenGL
// context of its own to choose an output or a conversion.
const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
// Passed as the formats the graphics side can convert. The v210 row relies on that format being
// absent from this list.
const QStringList graphicsFormats{QStringLiteral("I420"), QStringLiteral("NV12"), QStringLiteral("RGBA")};

// Returns null when the parser reports an error, even if it could still build part of the
// pipeline, so a caller's QVERIFY(pipeline) stops the test there.
GstPipelinePtr parse(const char *description)
{
    // Has to come before the parsing: a description that names orvexdecodebin can be parsed once
    // that element is registered.
    registerDecoderBin();
    GError *rawError = nullptr;
    // gst_parse_launch returns a floating reference; sinking it gives the owner a full reference
    // to hold.
    GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(description, &rawError))));
    const GErrorPtr error(rawError);
    if (error)
        qWarning() << error->message;
    return error ? nullptr : std::move(pipeline);
}

GstElementPtr byName(GstElement *pipeline, const char *name)
{
    // The lookup also searches inside child bins and returns a new reference, which the owner
    // takes over. A result fetched before an element is replaced would still be the old element.
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(pipeline), name));
}

// The factory names of the pipeline's elements held out of its state changes, in any order.
QStringList lockedElements(GstElement *pipeline)
{
    QStringList names;
    // This goes over the direct children of the pipeline and not into nested bins, so what a
    // decoder bin holds inside never shows up in the list.
    GstIteratorPtr iterator(gst_bin_iterate_elements(GST_BIN(pipeline)));
    GValue item = G_VALUE_INIT;
    // Any result other than OK ends the loop, including a request to resync after the bin has
    // changed. The tests call this before they start the pipeline.
    while (gst_iterator_next(iterator.get(), &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        if (GST_ELEMENT_IS_LOCKED_STATE(element))
            names << QString::fromUtf8(GST_OBJECT_NAME(gst_element_get_factory(element)));
        // The value holds a reference to the element, so it is cleared before the next round fills
        // it again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    // Iteration order is not part of the check. Sorting means the expected lists in the tests must
    // be written in alphabetical order.
    names.sort();
    return names;
}

// Counts the buffers that pass a pad. Add it before the part holds the pad back: a probe that
// comes after one that drops is not called.
struct BufferCount {
    // The probe gets the address of count, so the object must stay where it is. The atomic member
    // sees to that, as it makes the struct impossible to copy or move.
    BufferCount(GstElement *element, const char *padName)
    {
        const GstPadPtr pad(gst_element_get_static_pad(element, padName));
        probe = addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, counted_cb, &count);
    }
    static GstPadProbeReturn counted_cb(GstPad *, GstPadProbeInfo *, gpointer data)
    {
        // Runs on the pipeline's streaming thread while the test thread reads the number, hence
        // the atomic.
        ++*static_cast<std::atomic<int> *>(data);
        return GST_PAD_PROBE_OK;
    }
    // Declared ahead of the probe, so it is set before a buffer can be counted and is destroyed
    // after the probe member.
    std::atomic<int> count{0};
    PadProbe probe;
};

// A live H.264 picture with one keyframe only, its first frame: every picture after that needs it.
const char *const oneKeyframe =
    "videotestsrc is-live=true ! video/x-raw,format=I420,width=320,height=240,framerate=30/1 "
    "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=100000 ! h264parse "
    "! orvexdecodebin name=decoder ! videoconvert ! video/x-raw,format=RGBA ! fakesink name=glsink sync=true "
    "audiotestsrc is-live=true ! fakesink name=audio sync=true";
} // namespace

// Tests the choice of output and colour conversion as plain functions, and the held-back part on
// small pipelines described in text. The pipeline tests keep one order: set the window's output,
// fit the sink to it, create the VideoSinkPart, which locks its elements, set the pipeline to
// PLAYING, then call join(). Fitting comes before the part because it swaps elements that the part
// is to lock. Log messages serve as evidence too, so capture restarts for every test row.
class TestVideoSinkPart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void init()
    {
        // Each row starts without this variable, whatever the shell that launched the tests had
        // set.
        qunsetenv("ORVEX_COLOUR_CONVERSION");
        CapturedMessages::start();
    }
    void cleanup()
    {
        CapturedMessages::stop();
        // The window's output is shared by the whole process, and the image tests change it. Qt
        // runs cleanup() even after a failed check has returned early, so the next test does not
        // inherit the image output.
        setWindowVideoOutput(VideoOutput::OpenGl, QString());
    }

    // A setting of "image" or "opengl" decides first. Without one, graphics-side conversion or the
    // media player calls for OpenGL, and after that the renderer decides: software or none gives
    // the image output, a graphics chip gives OpenGL. The column "image" holds the expected
    // answer.
    void output_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("colourSetting");
        QTest::addColumn<bool>("mediaPlayer");
        QTest::addColumn<bool>("image");

        QTest::addRow("llvmpipe") << llvmpipe << "" << "" << false << true;
        QTest::addRow("softpipe") << "softpipe" << "" << "" << false << true;
        QTest::addRow("no OpenGL at all") << "" << "" << "" << false << true;
        QTest::addRow("a graphics chip") << intel << "" << "" << false << false;
        // The spaces and capitals are deliberate: the setting has to be recognised without regard
        // to either.
        QTest::addRow("OpenGL forced on llvmpipe") << llvmpipe << " OpenGL " << "" << false << false;
        QTest::addRow("image forced on a graphics chip") << intel << "image" << "" << false << true;
        QTest::addRow("graphics-side conversion needs OpenGL") << llvmpipe << "" << "graphics" << false << false;
        QTest::addRow("the media player needs OpenGL") << llvmpipe << "" << "" << true << false;
        QTest::addRow("a forced output wins") << llvmpipe << "image" << "graphics" << true << true;
        QTest::addRow("any other setting decides as usual") << llvmpipe << "fast" << "cpu" << false << true;
    }
    void output()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, setting);
        QFETCH(QString, colourSetting);
        QFETCH(bool, mediaPlayer);
        QFETCH(bool, image);
        QCOMPARE(chooseVideoOutput(renderer, setting, colourSetting, mediaPlayer),
                 image ? VideoOutput::Image : VideoOutput::OpenGl);
    }

    // Under the image output, a 4:3 picture asked for in a square: the appsink gets the window's
    // RGB at the square's size, the picture whole in its middle with black bars above and below.
    void imageOutputSink()
    {
        // Must precede the fitting call, which acts on the output set here.
        setWindowVideoOutput(VideoOutput::Image, llvmpipe);
        const GstPipelinePtr pipeline =
            parse("videotestsrc is-live=true pattern=white ! video/x-raw,format=I420,width=320,height=240 "
                  "! queue ! videoconvert ! glupload ! qmlglsink name=glsink");
        QVERIFY(pipeline);
        // Replaces glupload and qmlglsink with the elements of the image output. The appsink takes
        // over the name glsink, which is why the sink is looked up after this call.
        QVERIFY(fitVideoSinkToWindowOutput(pipeline.get()));
        const GstElementPtr sink = byName(pipeline.get(), "glsink");
        QVERIFY(GST_IS_APP_SINK(sink.get()));
        VideoSinkPart sinkPart(pipeline.get());
        // All that follows the queue is locked, the newly fitted elements included; the source and
        // the queue are not in the list and can run.
        QCOMPARE(lockedElements(pipeline.get()),
                 (QStringList{"appsink", "capsfilter", "orvexeightbits", "videoconvert", "videoconvertscale"}));
        const GstCapsPtr square(gst_caps_from_string(imageOutputCaps(200, 200).toUtf8().constData()));
        // Set while the part is still out, so the first picture to arrive already has the size of
        // the square.
        g_object_set(byName(pipeline.get(), "windowsize").get(), "caps", square.get(), nullptr);
        QVERIFY(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
        QVERIFY(sinkPart.join(llvmpipe));

        // Waits up to ten seconds for a picture and gives null if none comes, so a stalled
        // pipeline fails the test instead of hanging it.
        const GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
        QVERIFY(sample);
        GstVideoInfo info;
        QVERIFY(gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())));
        // Both names describe the same 32-bit pixel with red, green and blue from high to low; the
        // byte order in memory depends on the machine.
        QCOMPARE(QString::fromUtf8(gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info))),
                 QLatin1String(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB"));
        QCOMPARE(GST_VIDEO_INFO_WIDTH(&info), 200);
        QCOMPARE(GST_VIDEO_INFO_HEIGHT(&info), 200);
        GstVideoFrame frame;
        QVERIFY(gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ));
        const auto *pixels = static_cast<const guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        // A row starts at y times the stride, which may be more than 200 times 4 bytes. Byte 2 is
        // red in BGRx and green in xRGB; in black and white the two are equal.
        const auto red = [&](int x, int y) { return int(pixels[y * stride + x * 4 + 2]); };
        // 200 by 150 of picture: 25 rows of bar above it and below it.
        const int top = red(100, 5), middle = red(100, 100), bottom = red(100, 195);
        // The three values are copied out first and the frame is unmapped before the checks,
        // because a failed check returns from the function at once.
        gst_video_frame_unmap(&frame);
        QCOMPARE(top, 0);
        QVERIFY2(middle > 200, qPrintable(QString::number(middle)));
        QCOMPARE(bottom, 0);

        StatisticsSampler sampler;
        sampler.start([&pipeline] { return pipeline.get(); }, nullptr);
        // The sampler names the converter it finds in the running pipeline, so this comes before
        // the pipeline is stopped.
        QCOMPARE(sampler.sample(0).colourConversion, QStringLiteral("CPU (videoconvert)"));
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }

    // Under the image output, the decoder's format decides the step ahead of the converter: a
    // picture of 8 bits a sample passes through as it is, a deeper one comes down to the same
    // chroma sampling in 8 bits; the appsink gets the window's RGB either way, a white picture
    // white (its samples shifted by the depth's bits, no more, no less).
    void imageOutputDepth_data()
    {
        // "decoded" is the format the source is made to deliver, "converted" the one expected to
        // leave the windowdepth element.
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("converted");

        QTest::addRow("8-bit 4:2:0") << "I420" << "I420";
        QTest::addRow("8-bit 4:2:0 semi-planar") << "NV12" << "NV12";
        QTest::addRow("8-bit 4:4:4") << "Y444" << "Y444";
        QTest::addRow("8-bit 4:2:2") << "Y42B" << "Y42B";
        QTest::addRow("10-bit 4:2:0") << "I420_10LE" << "I420";
        QTest::addRow("12-bit 4:2:0") << "I420_12LE" << "I420";
        // The semi-planar layout is not kept here: the 10-bit picture comes out as planar I420,
        // not NV12, with the same 4:2:0 sampling.
        QTest::addRow("10-bit 4:2:0 semi-planar") << "P010_10LE" << "I420";
        QTest::addRow("10-bit 4:4:4") << "Y444_10LE" << "Y444";
        QTest::addRow("10-bit 4:2:2") << "I422_10LE" << "Y42B";
        QTest::addRow("12-bit 4:4:4") << "Y444_12LE" << "Y444";
        QTest::addRow("8-bit RGB") << "RGBA" << "RGBA";
    }
    void imageOutputDepth()
    {
        QFETCH(QString, decoded);
        QFETCH(QString, converted);
        setWindowVideoOutput(VideoOutput::Image, llvmpipe);
        const QByteArray description = "videotestsrc is-live=true pattern=white ! video/x-raw,width=64,height=48,format="
                                       + decoded.toLatin1() + " ! queue ! videoconvert ! glupload ! qmlglsink name=glsink";
        const GstPipelinePtr pipeline = parse(description.constData());
        QVERIFY(pipeline);
        QVERIFY(fitVideoSinkToWindowOutput(pipeline.get()));
        VideoSinkPart sinkPart(pipeline.get());
        QVERIFY(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
        QVERIFY(sinkPart.join(llvmpipe));
        const GstElementPtr sink = byName(pipeline.get(), "glsink");
        // The pads have agreed on a format once a picture has reached the sink, so the caps of
        // windowdepth are read after this.
        const GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
        QVERIFY(sample);
        const auto formatOf = [](const GstCaps *caps) {
            return QString::fromUtf8(gst_structure_get_string(gst_caps_get_structure(caps, 0), "format"));
        };
        const GstPadPtr depthSource(gst_element_get_static_pad(byName(pipeline.get(), "windowdepth").get(), "src"));
        const GstCapsPtr stepCaps(gst_pad_get_current_caps(depthSource.get()));
        QVERIFY(stepCaps);
        QCOMPARE(formatOf(stepCaps.get()), converted);
        QCOMPARE(formatOf(gst_sample_get_caps(sample.get())),
                 QLatin1String(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB"));
        GstVideoInfo info;
        QVERIFY(gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())));
        GstVideoFrame frame;
        QVERIFY(gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ));
        // Row 24, column 32, at 4 bytes a pixel: the middle of a 64 by 48 picture.
        const auto *pixel = static_cast<const guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0))
                            + 24 * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0) + 32 * 4;
        // Taking the lowest of the three bytes makes a tint fail as well as a grey. White luma in
        // 10 bits is 940: shifted by 2 it gives 235, which is white in 8 bits, while a shift by 3
        // would give 117, a mid grey far below the limit of 250.
        const int lowest = std::min({int(pixel[0]), int(pixel[1]), int(pixel[2])});
        gst_video_frame_unmap(&frame);
        QVERIFY2(lowest >= 250, qPrintable(QStringLiteral("white came out as %1").arg(lowest)));
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }

    // A pipeline whose sink is not glupload and qmlglsink keeps it, and says so.
    void imageOutputKeepsAnotherSink()
    {
        setWindowVideoOutput(VideoOutput::Image, llvmpipe);
        const GstPipelinePtr pipeline = parse("videotestsrc ! videoconvert ! fakesink name=glsink");
        QVERIFY(pipeline);
        // A refusal must leave the pipeline as it was; the next check confirms that the fakesink
        // is still there.
        QVERIFY(!fitVideoSinkToWindowOutput(pipeline.get()));
        QVERIFY(madeBy(byName(pipeline.get(), "glsink").get(), "fakesink"));
        setWindowVideoOutput(VideoOutput::OpenGl, QString());
        QVERIFY(fitVideoSinkToWindowOutput(pipeline.get())); // nothing to do under OpenGL
    }

    // A setting of "cpu" or "graphics" overrules the renderer. Otherwise the graphics side
    // converts if the renderer is known and not a software one and the format is in
    // graphicsFormats. An empty format, before the first picture, does not count against it.
    void conversion_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("graphics");

        QTest::addRow("llvmpipe") << llvmpipe << "I420" << "" << false;
        QTest::addRow("softpipe") << "softpipe" << "I420" << "" << false;
        QTest::addRow("swrast") << "Software Rasterizer" << "I420" << "" << false;
        QTest::addRow("Windows' GDI") << "GDI Generic" << "I420" << "" << false;
        QTest::addRow("Windows' WARP through ANGLE")
            << "ANGLE (Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0)" << "I420" << "" << false;
        QTest::addRow("renderer unknown") << "" << "I420" << "" << false;
        QTest::addRow("a graphics chip") << intel << "I420" << "" << true;
        QTest::addRow("NVIDIA") << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << "NV12" << "" << true;
        // A virtual GPU that passes its drawing to the host's chip counts as graphics hardware.
        QTest::addRow("virtual GPU of a host") << "virgl (AMD Radeon RX 580)" << "I420" << "" << true;
        QTest::addRow("no picture decoded yet") << intel << "" << "" << true;
        QTest::addRow("a format only the CPU converts") << intel << "v210" << "" << false;
        QTest::addRow("graphics forced on llvmpipe") << llvmpipe << "I420" << "Graphics" << true;
        QTest::addRow("CPU forced on a graphics chip") << intel << "I420" << " cpu " << false;
        QTest::addRow("any other setting decides as usual") << intel << "I420" << "fast" << true;
    }
    void conversion()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, format);
        QFETCH(QString, setting);
        QFETCH(bool, graphics);
        QCOMPARE(chooseColourConversion(renderer, format, graphicsFormats, setting),
                 graphics ? ColourConversion::Graphics : ColourConversion::Cpu);
    }

    // The part begins after the video branch's last queue or decoder, or after its source.
    void partHeldBack_data()
    {
        // The lists in "part" are alphabetical, to match lockedElements(), and not in pipeline
        // order.
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QStringList>("part");

        QTest::addRow("after the decoder")
            << QByteArray("videotestsrc ! x264enc ! h264parse ! orvexdecodebin ! videoconvert ! glupload "
                          "! qmlglsink name=glsink")
            << QStringList{"glupload", "qmlglsink", "videoconvert"};
        QTest::addRow("after a queue") << QByteArray("videotestsrc ! queue ! glupload ! qmlglsink name=glsink")
                                       << QStringList{"glupload", "qmlglsink"};
        QTest::addRow("after the source") << QByteArray("videotestsrc ! fakesink name=glsink")
                                          << QStringList{"fakesink"};
        // With nothing linked ahead of the sink there is no branch to hold back, so even the sink
        // named glsink stays unlocked.
        QTest::addRow("an unlinked sink") << QByteArray("fakesink name=glsink fakesink") << QStringList{};
        QTest::addRow("no sink named glsink") << QByteArray("videotestsrc ! fakesink") << QStringList{};
    }
    void partHeldBack()
    {
        QFETCH(QByteArray, description);
        QFETCH(QStringList, part);
        const GstPipelinePtr pipeline = parse(description.constData());
        QVERIFY(pipeline);
        // Creating the object is enough to lock the elements; the pipeline is never started in
        // this test.
        const VideoSinkPart sinkPart(pipeline.get());
        QCOMPARE(sinkPart.holdsBack(), !part.isEmpty());
        QCOMPARE(lockedElements(pipeline.get()), part);
    }

    // Checks the rule on a pipeline the client builds itself instead of a test description. It is
    // not started, so nothing has to be received. The context is declared first and so outlives
    // the pipeline built from it.
    void fecPartHeldBack()
    {
        FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
        const GstPipelinePtr pipeline = build_pipeline(&context);
        QVERIFY(pipeline);
        const VideoSinkPart sinkPart(pipeline.get());
        QCOMPARE(lockedElements(pipeline.get()),
                 (QStringList{"capsfilter", "glupload", "qmlglsink", "videoconvert", "videoscale"}));
    }

    // The pipeline plays while the part is out: the decoder decodes from the only keyframe and
    // the sound plays. Once the part joins, the pictures that follow reach the sink, with no
    // further keyframe from the encoder, converted as the sink asks.
    void picturesAfterTheJoin()
    {
        const GstPipelinePtr pipeline = parse(oneKeyframe);
        QVERIFY(pipeline);
        const GstElementPtr sink = byName(pipeline.get(), "glsink");
        // This pad feeds the first element of the part, so the counter has to be in place before
        // sinkPart is created below.
        BufferCount decoded(byName(pipeline.get(), "decoder").get(), "src");
        BufferCount shown(sink.get(), "sink");
        BufferCount heard(byName(pipeline.get(), "audio").get(), "sink");
        VideoSinkPart sinkPart(pipeline.get());
        QVERIFY(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);

        // Ten decoded pictures mean the keyframe has gone by before the join. At 30 frames a
        // second, key-int-max=100000 puts the next regular one about 55 minutes away, so the
        // pictures shown later depend on the decoder having run all along.
        QTRY_VERIFY_WITH_TIMEOUT(decoded.count >= 10, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(heard.count >= 5, 20000);
        QCOMPARE(shown.count.load(), 0);
        // The locked state kept the sink out of the pipeline's change to PLAYING, so it has not
        // even been opened.
        QCOMPARE(GST_STATE(sink.get()), GST_STATE_NULL);

        StatisticsSampler sampler;
        sampler.start([&pipeline] { return pipeline.get(); }, nullptr);
        QCOMPARE(sampler.sample(0).colourConversion, QString()); // nothing converts yet

        QVERIFY(sinkPart.join(intel)); // a graphics chip, but no glupload to convert behind
        QVERIFY(!sinkPart.holdsBack());
        QTRY_VERIFY_WITH_TIMEOUT(shown.count >= 10, 20000);
        // join() has brought the sink up to the state the pipeline was already in.
        QCOMPARE(GST_STATE(sink.get()), GST_STATE_PLAYING);
        QCOMPARE(CapturedMessages::count(QtInfoMsg, QStringLiteral("The window's video sink joins with colour "
                                                                  "conversion on the CPU (videoconvert)")),
                 1);
        // The same sampler that reported no conversion before the join now finds the converter,
        // without being started again.
        const StreamStatistics figures = sampler.sample(1000);
        QCOMPARE(figures.colourConversion, QStringLiteral("CPU (videoconvert)"));
        QVERIFY2(figures.summary().contains(QStringLiteral("colour conversion CPU (videoconvert)")),
                 qPrintable(figures.summary()));

        // The second call repeats the first result and does not join again, so the count of
        // messages below stays at one.
        QVERIFY(sinkPart.join(intel)); // once only
        QCOMPARE(CapturedMessages::count(QtInfoMsg, QStringLiteral("The window's video sink joins")), 1);
    }

    // The fakesink is told to fail its own change from READY to PAUSED, which stands in for a
    // window sink that cannot open.
    void sinkThatCannotStart()
    {
        const GstPipelinePtr pipeline =
            parse("videotestsrc is-live=true ! fakesink name=glsink state-error=ready-to-paused");
        QVERIFY(pipeline);
        VideoSinkPart sinkPart(pipeline.get());
        // Succeeds although the sink is bound to fail, because the sink is locked and takes no
        // part in this change.
        QVERIFY(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
        QVERIFY(!sinkPart.join(llvmpipe));
        // The failure is remembered: the second call returns false without a new attempt, and so
        // without a second warning.
        QVERIFY(!sinkPart.join(llvmpipe)); // tried once only
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("The window's video sink cannot start")), 1);
        // The message about joining is logged even though the join fails, so it does not prove
        // that the sink is running.
        QCOMPARE(CapturedMessages::count(QtInfoMsg, QStringLiteral("The window's video sink joins")), 1);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestVideoSinkPart)
#include "tst_videosinkpart.moc"
