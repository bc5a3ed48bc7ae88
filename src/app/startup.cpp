#include "app/startup.h"

#include "logging/buildinfo.h"
#include "logging/journalwriter.h"
#include "pipeline/video/videooutput.h"
#include "platform/separateanswer.h"

#include <QDebug>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <QThread>
#include <QtGlobal>

#include <cstring>

// Version and build are part of the name, so each build keeps a plugin cache of its own. The build
// identifier goes in untrimmed, unlike in the version text below.
QString gstRegistryFileName()
{
    return QStringLiteral("orvex-registry-") + BuildInfo::versionText() + QLatin1Char('-')
           + QLatin1String(BuildInfo::buildId) + QStringLiteral(".bin");
}

void exportGstRegistryPath()
{
    QString name = gstRegistryFileName();
    QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (!qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        folder = qEnvironmentVariable("HOME");
        // The subfolder goes in front of the file name, so the join below gives
        // HOME/.orvex/orvex-registry-... on this branch.
        name.prepend(QStringLiteral(".orvex/"));
        if (!qEnvironmentVariableIsSet("HOME"))
            return;
    }
    qputenv("GST_REGISTRY", (folder + QLatin1Char('/') + name).toUtf8());
}

void limitImageAtlasSize()
{
    // Each variable is tested by itself: a user who sets only the width still gets a height of
    // 512.
    for (const char *variable : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(variable))
            qputenv(variable, "512");
    }
}

void limitSoftwareRasterizerThreads()
{
    constexpr int rasterizerThreads = 4;
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", QByteArray::number(qMin(rasterizerThreads, QThread::idealThreadCount())));
}

void leaveOutDepthAndStencilBuffers()
{
    // Starts from the current default so that its other attributes are kept.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    QSurfaceFormat::setDefaultFormat(format);
}

namespace {
// The GL_RENDERER of a context made for the purpose; empty where none can be made.
QString displayOpenGlRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const GLubyte *name = context.functions()->glGetString(GL_RENDERER);
    const QString renderer = QString::fromUtf8(reinterpret_cast<const char *>(name));
    context.doneCurrent();
    return renderer;
}

// The web panels' engine starts (with the first panel's page) with its flags from
// QTWEBENGINE_CHROMIUM_FLAGS, which this sets ahead of any the user set, so that theirs win: one
// renderer process for both panels, whatever their sites (each panel loads only the pages the
// launch names, every other link leaves for the system's browser, so no page of another site
// shares it), some 20 MB less than a second one; under the image output no GPU thread either,
// since nothing of the process draws with OpenGL. The sandbox stays as it is.
void limitWebEngineProcesses(VideoOutput output)
{
    QByteArray flags = "--renderer-process-limit=1";
    if (output == VideoOutput::Image)
        flags += " --disable-gpu";
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!userFlags.isEmpty())
        flags += ' ' + userFlags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}
} // namespace

std::unique_ptr<Platform::SeparateAnswer> startDisplayRendererProbe(int &argc, char **argv)
{
    return std::make_unique<Platform::SeparateAnswer>([&argc, argv] {
        // A child process has no application object yet; where the work runs in this process
        // (Windows), the viewer's own exists by the time the answer is asked for.
        if (QCoreApplication::instance())
            return displayOpenGlRenderer().toUtf8();
        const QGuiApplication probe(argc, argv);
        return displayOpenGlRenderer().toUtf8();
    });
}

void chooseVideoOutputForDisplay(bool mediaPlayerWanted, Platform::SeparateAnswer &rendererProbe)
{
    // Qt and the driver start in a second or less even on a loaded machine.
    constexpr int probeTimeoutMs = 5000;
    const QString renderer = QString::fromUtf8(rendererProbe.take(probeTimeoutMs)).trimmed();
    const VideoOutput output = chooseVideoOutput(renderer, qEnvironmentVariable("ORVEX_VIDEO_OUTPUT"),
                                                 qEnvironmentVariable("ORVEX_COLOUR_CONVERSION"), mediaPlayerWanted);
    setWindowVideoOutput(output, renderer);
    if (output == VideoOutput::Image) {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        // Nothing of this process draws with OpenGL now, the web panels included: X11's OpenGL
        // support, which Qt loads on first use, would load the driver all the same.
        if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    limitWebEngineProcesses(output);
    qInfo().nospace().noquote() << "The window shows the video through the " << videoOutputText(output)
                                << " (OpenGL renderer " << (renderer.isEmpty() ? QStringLiteral("none") : renderer) << ")";
}

// onMessageReceived in the running copy splits this text at the blanks again. It ignores a message
// without a blank, such as a bare program path.
QByteArray secondaryInstanceMessage(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).toUtf8();
}

QString commandLineReply(int argc, const char *const *argv)
{
    if (argc < 2)
        return {};
    const char *request = argv[1];
    if (std::strcmp(request, "--version") == 0)
        return QStringLiteral("orvex %1 (build %2)\n")
            .arg(BuildInfo::versionText(), QLatin1String(BuildInfo::buildId).trimmed());
    if (std::strcmp(request, "--help") != 0 && std::strcmp(request, "-h") != 0)
        return {};
    return QStringLiteral(
        "Usage: orvex [LAUNCH-URL]\n"
        "  or:  orvex --check [--duration SECONDS] [--json] LAUNCH-URL\n"
        "  or:  orvex --help | --version\n"
        "\n"
        "Shows a live video stream delivered by IP multicast. A web page starts the viewer through\n"
        "the orvex: URL scheme; a second launch hands its URL to the copy that runs already.\n"
        "\n"
        "Launch URL (only its query is read), for example:\n"
        "  orvex://open?globalUrl=fec://239.1.1.1:5000&failoverUrl=passthrough://239.1.1.2:5004&timeout=3\n"
        "\n"
        "Launch keys (the README's table says the same):\n"
        "  globalUrl=fec://GROUP:PORT, rtp://..., passthrough://..., or any other URL\n"
        "      the stream endpoint: fec (VP8, FEC and Opus on ports PORT..PORT+3), passthrough or\n"
        "      rtp (MPEG-TS on one port); any other URL plays in the window's own media player\n"
        "  failoverUrl=PROTOCOL://GROUP:PORT, or an http or https URL\n"
        "      a further endpoint, tried in order when the current one fails; an http or https one\n"
        "      is the unicast fallback\n"
        "  timeout=SECONDS\n"
        "      silence before a fec endpoint fails over\n"
        "  maximumFailureCount=N, failureMessageUrl=URL\n"
        "      after that many failovers in a row the URL opens in the Q&A panel\n"
        "  latency=MS\n"
        "      how long packets wait for the ones behind them (1 to 10000); unless given, chosen from\n"
        "      the network's jitter, 40 ms on a clean one (50 ms for fec, 200 ms with two paths)\n"
        "  standby=on (also a configuration-file key)\n"
        "      join the next endpoint of the list in advance, so that a failover to it shows its\n"
        "      picture at once; off unless given, as it doubles the multicast traffic\n"
        "  trace=GROUP:PORT\n"
        "      count the datagrams of one group instead of playing\n"
        "  keyUrl=https://… URL (also a configuration-file key)\n"
        "      the event's key service for encrypted streams\n"
        "  multicastIface=NAME, several comma-separated, or list:Linux(eth0),Win(Ethernet 2)\n"
        "      the interfaces on which every socket of every stream kind joins its group\n"
        "  appLog, perfLog\n"
        "      write ~/orvex-app.log and ~/orvex-app.json\n"
        "  webinar_id=TEXT\n"
        "      written into the performance records and the journal entries; the event whose audio\n"
        "      language and caption track the viewer remembers\n"
        "  audioLanguage=LANGUAGE (ISO 639: de, deu or ger)\n"
        "      the audio track to play where the stream has several; else the one last picked for\n"
        "      the event, the system's language, or the first\n"
        "  timeShiftMinutes=MINUTES (0 to 600; also a configuration-file key)\n"
        "      how much of the stream is kept for pause and rewind; 30 unless set, 0 keeps nothing\n"
        "  skin=zoom, microsoft, webex, google or webcast\n"
        "      the toolbar's look\n"
        "  qaUrl=URL, ccUrl=URL (qaUrl:on and ccUrl:on open the panel)\n"
        "      the Q&A and captions web panels\n"
        "  journal=off\n"
        "      no entries in the systemd journal (also a journal=off line of the configuration file)\n"
        "  cc=on, or cc=LANGUAGE\n"
        "      show the stream's own closed captions from the start; with a language, the caption\n"
        "      track the stream names in it\n"
        "  logo=IMAGE-URL, headerColor=COLOUR, ignoreCertificateErrors=true\n"
        "      the logo strip, its colour, and the panels' tolerance of bad certificates\n"
        "\n"
        "Configuration file of key=value lines, the first found of:\n"
        "  the file named by ORVEX_CONFIG_INI\n"
        "  ./orvex.ini (the current folder)\n"
        "  ~/orvex.ini\n"
        "  ~/orvex.ini.txt\n");
}

QList<QByteArray> shownArguments(int argc, const char *const *argv)
{
    QList<QByteArray> shown;
    for (int i = 1; i < argc; ++i)
        shown.append(journalUrl(QString::fromLocal8Bit(argv[i])).toLocal8Bit());
    return shown;
}
