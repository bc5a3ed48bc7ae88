// Launch URLs: endpoints, property table, timeout and failure settings, and the order of signals.
#include "capturedmessages.h"
#include "config/launchurl.h"
#include "endpointvalues.h"
#include "orvexapptestmain.h"

#include <QSignalSpy>

// QTest::addColumn and QFETCH in endpoints carry this list type through the meta-type system, so
// it is declared here at namespace scope before they use it.
Q_DECLARE_METATYPE(QList<HostPortSettings>)

namespace {
// The cast is unchecked: the application object of the process has to be an OrvexApp before a test
// calls this.
OrvexApp *app() { return static_cast<OrvexApp *>(QCoreApplication::instance()); }

HostPortSettings endpoint(const QString &host, int port, double timeout, const QString &protocol,
                          const QString &url = QString())
{
    return HostPortSettings{host, port, timeout, protocol, url};
}

// Resets the launch state between cases: the application object is shared by all of them.
void resetLaunchState()
{
    OrvexApp *a = app();
    a->m_streams.clear();
    a->m_properties.clear();
    // The endpoints rows whose URL has no timeout expect 5.0, so this value and those rows have to
    // change together.
    a->m_timeoutSeconds = 5.0;
    a->m_trace.clear();
    a->m_nativePlayerSource.clear();
    a->m_failureMessageUrl.clear();
    // Zero is also what settings expects for queries that give no limit, or one that is not a
    // number.
    a->m_maximumFailureCount = 0;
}

bool anyMessageContains(const QString &text)
{
    // QStringList::filter matches substrings with regard to case, so a row can name just the fixed
    // part of a message: " - must be double, seconds." matches whatever value is printed in front
    // of it.
    return !CapturedMessages::all().filter(text).isEmpty();
}
} // namespace

class TestLaunchUrl : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each data row as well as each plain test, so a row never sees
    // streams or properties left by the row before it.
    void init()
    {
        resetLaunchState();
        CapturedMessages::start();
    }
    // Runs after a failed check too, so capturing does not stay switched on for the next case.
    void cleanup() { CapturedMessages::stop(); }

    // The time-shift window's minutes: a number from 0 to 600, else nothing.
    void timeShiftMinutes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("minutes"); // -1: refused
        QTest::addRow("default") << "30" << 30.0;
        QTest::addRow("off") << "0" << 0.0;
        QTest::addRow("a fraction") << "0.5" << 0.5;
        QTest::addRow("spaces") << " 2 " << 2.0;
        QTest::addRow("the longest") << "600" << 600.0;
        QTest::addRow("longer") << "601" << -1.0;
        QTest::addRow("negative") << "-1" << -1.0;
        QTest::addRow("a word") << "forever" << -1.0;
        QTest::addRow("empty") << "" << -1.0;
        QTest::addRow("not a number") << "nan" << -1.0;
    }
    void timeShiftMinutes()
    {
        QFETCH(QString, value);
        QFETCH(double, minutes);
        const std::optional<double> read = readTimeShiftMinutes(value);
        QCOMPARE(read.has_value(), minutes >= 0);
        if (read)
            QCOMPARE(*read, minutes);
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QList<HostPortSettings>>("expected");
        QTest::addColumn<QString>("nativeSource");

        QTest::newRow("one fec endpoint")
            << "orvex://open?globalUrl=fec://239.1.1.1:5000"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 5.0, "fec")} << "";
        QTest::newRow("global and failover, timeout last")
            << "orvex://open?globalUrl=passthrough://239.1.1.1:5000&failoverUrl=rtp://239.1.1.2:5002&timeout=3"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 3, "passthrough"), endpoint("239.1.1.2", 5002, 3, "rtp")}
            << "";
        QTest::newRow("timeout first")
            << "orvex://open?timeout=3&globalUrl=passthrough://239.1.1.1:5000&failoverUrl=rtp://239.1.1.2:5002"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 3, "passthrough"), endpoint("239.1.1.2", 5002, 3, "rtp")}
            << "";
        QTest::newRow("scheme in capitals")
            << "orvex://open?globalUrl=FEC://239.1.1.1:5000"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 5.0, "fec")} << "";
        QTest::newRow("no port left out")
            << "orvex://open?globalUrl=fec://239.1.1.1&failoverUrl=rtp://239.1.1.2:5002"
            << QList<HostPortSettings>{endpoint("239.1.1.2", 5002, 5.0, "rtp")} << "";
        QTest::newRow("no host left out") << "orvex://open?globalUrl=fec://:5000" << QList<HostPortSettings>{} << "";
        QTest::newRow("port 0 left out") << "orvex://open?globalUrl=rtp://239.1.1.1:0" << QList<HostPortSettings>{} << "";
        QTest::newRow("highest port")
            << "orvex://open?globalUrl=rtp://239.1.1.1:65535"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 65535, 5.0, "rtp")} << "";
        QTest::newRow("highest fec base port")
            << "orvex://open?globalUrl=fec://239.1.1.1:65532"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 65532, 5.0, "fec")} << "";
        QTest::newRow("fec ports past the highest left out")
            << "orvex://open?globalUrl=fec://239.1.1.1:65533&failoverUrl=fec://239.1.1.2:65535"
            << QList<HostPortSettings>{} << "";
        QTest::newRow("web scheme plays natively")
            << "orvex://open?globalUrl=https://example.org/live.m3u8"
            << QList<HostPortSettings>{} << "https://example.org/live.m3u8";
        QTest::newRow("no scheme plays natively")
            << "orvex://open?globalUrl=239.1.1.1:5000" << QList<HostPortSettings>{} << "239.1.1.1:5000";
        QTest::newRow("failover without scheme rejected")
            << "orvex://open?failoverUrl=239.1.1.2:5000" << QList<HostPortSettings>{} << "";
        QTest::newRow("failover without port rejected")
            << "orvex://open?failoverUrl=fec://239.1.1.2" << QList<HostPortSettings>{} << "";
        QTest::newRow("bad timeout applies to later endpoints only")
            << "orvex://open?globalUrl=fec://a:1&timeout=abc&failoverUrl=fec://b:2"
            << QList<HostPortSettings>{endpoint("a", 1, 5.0, "fec"), endpoint("b", 2, 0, "fec")} << "";
        QTest::newRow("non-finite timeout is not a number")
            << "orvex://open?globalUrl=fec://a:1&timeout=inf&failoverUrl=fec://b:2"
            << QList<HostPortSettings>{endpoint("a", 1, 5.0, "fec"), endpoint("b", 2, 0, "fec")} << "";
        QTest::newRow("two globalUrl in query order")
            << "orvex://open?globalUrl=fec://a:1&globalUrl=rtp://b:2"
            << QList<HostPortSettings>{endpoint("a", 1, 5.0, "fec"), endpoint("b", 2, 5.0, "rtp")} << "";
        QTest::newRow("IPv6 group")
            << "orvex://open?globalUrl=fec://[ff15::1]:5000"
            << QList<HostPortSettings>{endpoint("ff15::1", 5000, 5.0, "fec")} << "";
        QTest::newRow("port out of range left out")
            << "orvex://open?globalUrl=fec://239.1.1.1:70000" << QList<HostPortSettings>{} << "";
        QTest::newRow("source-specific")
            << "orvex://open?globalUrl=passthrough://192.0.2.1@232.1.1.1:5004&failoverUrl=fec://[2001:db8::1]@[ff3e::1]:5000"
            << QList<HostPortSettings>{endpoint("192.0.2.1@232.1.1.1", 5004, 5.0, "passthrough"),
                                       endpoint("[2001:db8::1]@[ff3e::1]", 5000, 5.0, "fec")}
            << "";
        QTest::newRow("two paths")
            << "orvex://open?globalUrl=passthrough://239.1.1.1:5004,192.0.2.1@232.2.2.2:5006"
            << QList<HostPortSettings>{endpoint("239.1.1.1:5004,192.0.2.1@232.2.2.2", 5006, 5.0, "passthrough")} << "";
        QTest::newRow("source of the other family left out")
            << "orvex://open?globalUrl=passthrough://192.0.2.1@[ff3e::1]:5004" << QList<HostPortSettings>{} << "";
        QTest::newRow("failover with three paths rejected")
            << "orvex://open?failoverUrl=rtp://239.1.1.1:1,239.1.1.2:1,239.1.1.3:1" << QList<HostPortSettings>{} << "";
        QTest::newRow("http failover keeps its whole URL")
            << "orvex://open?globalUrl=fec://239.1.1.1:5000&failoverUrl=http://127.0.0.1:8080/live/index.m3u8?k=1"
            << QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 5.0, "fec"),
                                       endpoint("127.0.0.1", 8080, 5.0, "http", "http://127.0.0.1:8080/live/index.m3u8?k=1")}
            << "";
        QTest::newRow("https failover takes the scheme's port")
            << "orvex://open?failoverUrl=HTTPS://cdn.example.org/live.m3u8"
            << QList<HostPortSettings>{endpoint("cdn.example.org", 443, 5.0, "https", "HTTPS://cdn.example.org/live.m3u8")}
            << "";
        QTest::newRow("two playlists on one server are two endpoints")
            << "orvex://open?failoverUrl=http://192.0.2.1:80/a.m3u8&failoverUrl=http://192.0.2.1/b.m3u8"
            << QList<HostPortSettings>{endpoint("192.0.2.1", 80, 5.0, "http", "http://192.0.2.1:80/a.m3u8"),
                                       endpoint("192.0.2.1", 80, 5.0, "http", "http://192.0.2.1/b.m3u8")}
            << "";
        QTest::newRow("keys with a suffix are not recognised")
            << "orvex://open?globalUrl:x=fec://a:1" << QList<HostPortSettings>{} << "";
    }
    void endpoints()
    {
        QFETCH(QString, url);
        QFETCH(QList<HostPortSettings>, expected);
        QFETCH(QString, nativeSource);

        QSignalSpy announced(app(), &OrvexApp::addHostPortSettings);
        app()->parseUrlQuery(url);

        QCOMPARE(app()->m_streams.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const HostPortSettings got = endpointSettings(app()->m_streams.at(i));
            QCOMPARE(got.host, expected.at(i).host);
            QCOMPARE(got.port, expected.at(i).port);
            QCOMPARE(got.timeoutSeconds, expected.at(i).timeoutSeconds);
            QCOMPARE(got.protocol, expected.at(i).protocol);
            QCOMPARE(got.url, expected.at(i).url);
        }
        QCOMPARE(announced.size(), expected.size());
        QCOMPARE(app()->m_nativePlayerSource, nativeSource);
    }

    void warningsAndCriticals_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("native player") << "x://y?globalUrl=https://example.org/a" << "Using native player with: ";
        QTest::newRow("bad failover") << "x://y?globalUrl=fec://a:1&failoverUrl=239.1.1.2:5000"
                                      << "failoverUrl arg not recognized format: ";
        QTest::newRow("bad timeout") << "x://y?globalUrl=fec://a:1&timeout=abc" << " - must be double, seconds.";
        QTest::newRow("unusable endpoint") << "x://y?globalUrl=fec://a:65534"
                                           << "Stream endpoint not usable, left out:  \"fec://a:65534\"";
        QTest::newRow("refused source, with the reason")
            << "x://y?globalUrl=passthrough://sender@232.1.1.1:5004"
            << "its source sender is not an IP address";
        QTest::newRow("refused address, with the reason")
            << "x://y?globalUrl=passthrough://239.1.1.1:5004,239.1.1.2:5004,239.1.1.3:5004"
            << "an endpoint names at most two paths";
        QTest::newRow("no globalUrl") << "x://y?skin=zoom" << "url query has no globalUrl item";
        QTest::newRow("empty query") << "x://y?" << "url query has no globalUrl item";
        QTest::newRow("no query") << "x://y" << "url has no query part: ";
        QTest::newRow("interface list") << "x://y?multicastIface=list:Linux(eth7),Win(Ethernet)"
                                        << "Setting ORVEX_MULTICAST_INTERFACE to ";
    }
    void warningsAndCriticals()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        app()->parseUrlQuery(url);
        QVERIFY2(anyMessageContains(message), qPrintable(CapturedMessages::all().join('\n')));
    }

    // The log names a unicast stream URL only as displayUrl shows it, wherever it names one; the
    // player still gets the whole URL.
    void unicastSecretsStayOutOfTheLog_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addRow("fallback") << "failoverUrl";
        QTest::addRow("native player") << "globalUrl";
    }
    void unicastSecretsStayOutOfTheLog()
    {
        QFETCH(QString, key);
        const QString secret = QStringLiteral("http://alice:pa55word@cdn.example.org/auth/SECRETPATH/live.m3u8;jsessionid=SECRETSEMI?token=SECRET123#t");
        const QString url = "orvex://open?globalUrl=passthrough://239.1.1.1:5004&" + key + "="
                            + QString::fromLatin1(QUrl::toPercentEncoding(secret)) + "&skin=zoom";
        app()->parseUrlQuery(url);
        const QStringList messages = CapturedMessages::all();
        QVERIFY2(!messages.filter("cdn.example.org/…/live.m3u8").isEmpty(), qPrintable(messages.join('\n')));
        for (const char *part : {"alice", "pa55word", "SECRET"})
            QVERIFY2(messages.filter(QLatin1String(part)).isEmpty(), qPrintable(messages.filter(QLatin1String(part)).join('\n')));
        const bool native = key == "globalUrl";
        QCOMPARE(native ? app()->m_nativePlayerSource : app()->m_streams.last().unicastUrl, secret);
    }

    void noQueryChangesNothing()
    {
        app()->parseUrlQuery(QStringLiteral("orvex://open?globalUrl=fec://a:1&skin=webex"));
        // Both spies start after the first launch, so the zero counts below concern only the URL
        // without a query. The stream and the skin of the first launch must survive it.
        QSignalSpy restarts(app(), &OrvexApp::restartPipeline);
        QSignalSpy announced(app(), &OrvexApp::addHostPortSettings);
        app()->parseUrlQuery(QStringLiteral("orvex://open"));
        QCOMPARE(restarts.size(), 0);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(app()->m_streams.size(), 1);
        QCOMPARE(app()->m_properties.value("skin"), QStringLiteral("webex"));
    }

    void signalOrder()
    {
        QStringList order;
        OrvexApp *a = app();
        // The connections are kept because lambdas can't be disconnected by receiver and slot, and
        // the application object outlives this function.
        QList<QMetaObject::Connection> connections{
            connect(a, &OrvexApp::perfLogSignal, [&] { order << "perfLog"; }),
            connect(a, &OrvexApp::appLogSignal, [&] { order << "appLog"; }),
            connect(a, &OrvexApp::gstLogSignal, [&](const QString &v) { order << "gstLog:" + v; }),
            connect(a, &OrvexApp::webinarIdSignal, [&](const QString &v) { order << "webinar:" + v; }),
            connect(a, &OrvexApp::addHostPortSettings,
                    [&](const QString &host, int port, double, const QString &) { order << host + ":" + QString::number(port); }),
            connect(a, &OrvexApp::currentEndpointChosen,
                    [&](const QString &host, int port, const QString &) { order << "chosen:" + host + ":" + QString::number(port); }),
            connect(a, &OrvexApp::restartPipeline, [&] { order << "restart"; }),
        };
        // Leaves one stream behind and then forgets its signals, so that the second launch shows
        // how streams from an earlier launch are announced.
        a->parseUrlQuery(QStringLiteral("orvex://open?globalUrl=fec://first:1"));
        order.clear();
        a->parseUrlQuery(QStringLiteral(
            "orvex://open?appLog=0&globalUrl=fec://second:2&webinar_id=w1&perfLog&gstLog=5"));
        // Disconnecting has to come before QCOMPARE: a failed comparison returns at once, and the
        // lambdas would then keep references to the destroyed order list.
        for (const auto &connection : connections)
            disconnect(connection);
        // Settings are signalled in query order, although globalUrl stands between appLog and
        // webinar_id. The streams follow, the older first:1 before second:2. The chosen one is the
        // first stream of this launch, not of the whole list, and the restart comes last.
        QCOMPARE(order, (QStringList{"appLog", "webinar:w1", "perfLog", "gstLog:5", "first:1", "second:2", "chosen:second:2", "restart"}));
    }

    void settings_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("maximumFailureCount");
        QTest::addColumn<QString>("failureMessageUrl");
        QTest::addColumn<QString>("trace");
        QTest::newRow("limit and page") << "maximumFailureCount=3&failureMessageUrl=https://example.org/help"
                                        << 3 << "https://example.org/help" << "";
        QTest::newRow("limit not a number") << "maximumFailureCount=three" << 0 << "" << "";
        QTest::newRow("trace stored") << "trace=239.0.0.1:1234" << 0 << "" << "239.0.0.1:1234";
        // The value is split off before it is decoded, so %3F and %3D become a question mark and
        // an equals sign inside it without starting a new item. The plus sign is not turned into a
        // space.
        QTest::newRow("percent-decoded, plus kept") << "failureMessageUrl=https%3A%2F%2Fa.org%2Fx%3Fq%3D1+2"
                                                    << 0 << "https://a.org/x?q=1+2" << "";
        // Sequences that are not valid percent-encoding stay as they were written.
        QTest::newRow("malformed percent-encoding") << "failureMessageUrl=%zz%4" << 0 << "%zz%4" << "";
    }
    void settings()
    {
        QFETCH(QString, query);
        QFETCH(int, maximumFailureCount);
        QFETCH(QString, failureMessageUrl);
        QFETCH(QString, trace);
        // The fixed globalUrl gives each row a usable stream, so the rows differ only in the
        // settings appended after it.
        app()->parseUrlQuery("orvex://open?globalUrl=fec://a:1&" + query);
        QCOMPARE(app()->m_maximumFailureCount, maximumFailureCount);
        QCOMPARE(app()->m_failureMessageUrl, failureMessageUrl);
        QCOMPARE(app()->m_trace, trace);
    }

    void latency_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("fixedLatencyMs");
        QTest::addColumn<bool>("warned");
        QTest::newRow("fixed") << "latency=800" << 800 << false;
        QTest::newRow("the last one wins") << "latency=300&latency=450" << 450 << false;
        QTest::newRow("range ends") << "latency=1&latency=10000" << 10000 << false;
        QTest::newRow("zero") << "latency=0" << 0 << true;
        QTest::newRow("past the range") << "latency=10001" << 0 << true;
        QTest::newRow("no whole number") << "latency=0.5" << 0 << true;
        QTest::newRow("a bad one keeps the good one") << "latency=500&latency=fast" << 500 << true;
    }
    void latency()
    {
        QFETCH(QString, query);
        QFETCH(int, fixedLatencyMs);
        QFETCH(bool, warned);
        app()->m_fixedLatencyMs = 0;
        CapturedMessages::start();
        app()->parseUrlQuery("orvex://open?globalUrl=fec://a:1&" + query);
        CapturedMessages::stop();
        QCOMPARE(app()->fixedLatencyMs(), fixedLatencyMs);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, "Bad latency parameter: ") > 0, warned);
        app()->m_fixedLatencyMs = 0;
    }

    void standby_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("standby");
        QTest::addColumn<bool>("warned");
        QTest::newRow("on") << false << "standby=on" << true << false;
        QTest::newRow("off after the file's on") << true << "standby=off" << false << false;
        QTest::newRow("not given: as before") << true << "timeout=3" << true << false;
        QTest::newRow("neither on nor off") << false << "standby=yes" << false << true;
    }
    void standby()
    {
        QFETCH(bool, before);
        QFETCH(QString, query);
        QFETCH(bool, standby);
        QFETCH(bool, warned);
        app()->m_standby = before;
        CapturedMessages::start();
        app()->parseUrlQuery("orvex://open?globalUrl=fec://a:1&" + query);
        CapturedMessages::stop();
        QCOMPARE(app()->standby(), standby);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, "Bad standby parameter: ") > 0, warned);
        app()->m_standby = false;
    }

    // Properties of two launches merge by key: skin is replaced by the later value, qaUrl:on
    // survives from the first launch with its suffix as part of the key, and version is added. The
    // streams add up in the same way.
    void propertiesAccumulate()
    {
        app()->parseUrlQuery(QStringLiteral("orvex://open?globalUrl=fec://a:1&skin=webex&qaUrl:on=page1"));
        app()->parseUrlQuery(QStringLiteral("orvex://open?globalUrl=fec://b:2&skin=google&version=9"));
        const QHash<QString, QString> &properties = app()->m_properties;
        QCOMPARE(properties.value("skin"), QStringLiteral("google"));
        QCOMPARE(properties.value("qaUrl:on"), QStringLiteral("page1"));
        QCOMPARE(properties.value("version"), QStringLiteral("9"));
        QCOMPARE(app()->m_streams.size(), 2);
    }

    // Launching the same streams again adds nothing; the launch's first stream is chosen.
    void repeatedLaunches()
    {
        QSignalSpy chosen(app(), &OrvexApp::currentEndpointChosen);
        const QString url = QStringLiteral("orvex://open?globalUrl=fec://239.1.1.1:5000&failoverUrl=rtp://239.1.1.2:5004");
        for (int launch = 0; launch < 50; ++launch)
            app()->parseUrlQuery(url);
        app()->parseUrlQuery(QStringLiteral("orvex://open?globalUrl=rtp://239.1.1.2:5004&timeout=2"));
        QCOMPARE(settingsOf(app()->m_streams),
                 (QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 2.0, "fec"), endpoint("239.1.1.2", 5004, 2.0, "rtp")}));
        QCOMPARE(chosen.count(), 51);
        QCOMPARE(chosen.first(), (QVariantList{"239.1.1.1", 5000, "fec", ""}));
        QCOMPARE(chosen.last(), (QVariantList{"239.1.1.2", 5004, "rtp", ""}));
    }

    void multicastInterfaceVariable()
    {
        // The Linux entry is expected although it comes second, so the choice goes by platform
        // name and not by position.
        app()->parseUrlQuery(QStringLiteral("orvex://open?multicastIface=list:Win(Ethernet),Linux(eth7)"));
        QCOMPARE(qgetenv("ORVEX_MULTICAST_INTERFACE"), QByteArray("eth7"));
        // An empty list must remove the variable. Setting it to an empty string would not do, as
        // qEnvironmentVariableIsSet still reports such a variable as set.
        app()->parseUrlQuery(QStringLiteral("orvex://open?multicastIface=list:"));
        QVERIFY(!qEnvironmentVariableIsSet("ORVEX_MULTICAST_INTERFACE"));
    }

    // Hostile input from a web page: huge queries and thousands of items leave the program running.
    void hostileQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("1 MB value") << "globalUrl=fec://a:1&logo=" + QString(1 << 20, QLatin1Char('x'));
        QString many;
        // Builds k0=v& up to k4999=v&, with globalUrl after them, so the stream is found only if
        // the whole query is worked through.
        for (int i = 0; i < 5000; ++i)
            many += QStringLiteral("k%1=v&").arg(i);
        QTest::newRow("5000 items") << many + "globalUrl=fec://a:1";
        QTest::newRow("keys with many colons") << "globalUrl=fec://a:1&" + QString(2000, QLatin1Char(':')) + "qaUrl=x";
        QTest::newRow("empty keys") << "=&==&&=x&globalUrl=fec://a:1";
        QTest::newRow("unicode") << QStringLiteral("globalUrl=fec://%E2%82%AC:1&skin=\u00e9\u6f22");
        QTest::newRow("NUL in key") << "globalUrl=fec://a:1&skin%00x=1";
    }
    void hostileQueries()
    {
        QFETCH(QString, query);
        QSignalSpy restarts(app(), &OrvexApp::restartPipeline);
        app()->parseUrlQuery("orvex://open?" + query);
        // signalOrder shows the restart as the last signal of a launch, so exactly one restart
        // means that parsing reached its end.
        QCOMPARE(restarts.size(), 1);
    }

    // The reader alone, no application object: what earlier launches left goes in, what this
    // launch says comes out, and nothing of the process changes.
    void readerOnItsOwn()
    {
        qunsetenv("ORVEX_MULTICAST_INTERFACE");
        const QList<Endpoint> earlier{endpointFrom(endpoint("239.1.1.1", 5000, 5.0, "fec"))};
        QList<QPair<QString, QString>> switches;
        const LaunchUrl launch = readLaunchUrl(
            QUrl(QStringLiteral("orvex://open?appLog&globalUrl=rtp://239.1.1.2:5004&failoverUrl=fec://239.1.1.1:5000"
                                "&timeout=2&webinar_id=w&multicastIface=eth7")),
            earlier, 3.0, [&switches](const QString &key, const QString &value) { switches.append({key, value}); });
        QVERIFY(launch.hasQuery);
        QCOMPARE(settingsOf(launch.streams.entries()),
                 (QList<HostPortSettings>{endpoint("239.1.1.1", 5000, 2.0, "fec"), endpoint("239.1.1.2", 5004, 2.0, "rtp")}));
        QVERIFY(launch.firstNamed);
        QCOMPARE(endpointAddress(*launch.firstNamed), QStringLiteral("239.1.1.2:5004"));
        QCOMPARE(launch.timeoutSeconds, 2.0);
        QCOMPARE(switches, (QList<QPair<QString, QString>>{{"appLog", ""}, {"webinar_id", "w"}}));
        QCOMPARE(launch.multicastInterface, std::optional<QString>(QStringLiteral("eth7")));
        QVERIFY(!launch.maximumFailureCount);
        QVERIFY(!qEnvironmentVariableIsSet("ORVEX_MULTICAST_INTERFACE"));
    }
};

ORVEX_APP_TEST_MAIN(TestLaunchUrl)
#include "tst_launchurl.moc"
