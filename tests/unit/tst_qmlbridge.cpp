// The bridge into the window, against a small document that records every call it receives.
#include "endpointvalues.h"
#include "capturedmessages.h"
#include "orvexapptestmain.h"

#include <QQmlApplicationEngine>
#include <QRegularExpression>

namespace {
// Loads a small recording QML document into a real engine, points the running application object
// at it and compares the calls the document collected with the list a push should produce. The
// application object is shared by the whole run, so init() gives it a fresh engine and clears its
// streams, properties and player sources, and cleanup() takes the engine away again. Most tests
// set the application's members directly and then call pushQmlValues(), setQmlValue() or
// showUnicast(). Tests that bring an engine of their own put the shared one back at their end.
OrvexApp *app() { return static_cast<OrvexApp *>(QCoreApplication::instance()); }

// Each function turns its arguments into one string, so orvex_set_qaUrl("x", true) is kept as
// "qaUrl(x,true)" and name, value and order can be compared at once. not_orvex is there to catch a
// call that should never arrive. The root is a plain QtObject and not a Window, and here panel
// addresses arrive at once instead of waiting for a first frame.
const QByteArray recorder = R"qml(
import QtQuick 2.0
QtObject {
    property var calls: []
    function record(text) { var c = calls; c.push(text); calls = c }
    function orvex_set_ccUrl(value, open) { record("ccUrl(" + value + "," + open + ")") }
    function orvex_set_qaUrl(value, open) { record("qaUrl(" + value + "," + open + ")") }
    function orvex_set_skin(value) { record("skin(" + value + ")") }
    function orvex_set_logo(value) { record("logo(" + value + ")") }
    function orvex_set_headerColor(value) { record("headerColor(" + value + ")") }
    function orvex_set_ignoreCertificateErrors(value) { record("ignoreCertificateErrors(" + value + ")") }
    function orvex_set_protocol(value) { record("protocol(" + value + ")") }
    function orvex_set_sha(value) { record("sha(" + value + ")") }
    function orvex_set_version(value) { record("version(" + value + ")") }
    function orvex_set_player(value) { record("player(" + value + ")") }
    function orvex_set_native_player_source(value) { record("native_player_source(" + value + ")") }
    function orvex_play_unicast(value) { record("play_unicast(" + value + ")") }
    function orvex_update_statistics(figures) { record("statistics(" + JSON.stringify(figures) + ")") }
    function not_orvex(value) { record("not_orvex(" + value + ")") }
}
)qml";

// A full push begins with these six calls, in this order, so that no value of an earlier push
// stays in the window. The false closes the two panels.
const QStringList resets{"ccUrl(,false)", "qaUrl(,false)", "skin()", "logo()", "headerColor()",
                         "ignoreCertificateErrors()"};
// The blanks inside the brackets belong to the value sent, since the recorder adds none of its
// own.
const QString sha = QStringLiteral("sha( dfecf2b0 )");
} // namespace

class TestQmlBridge : public QObject {
    Q_OBJECT
    QQmlApplicationEngine *m_engine = nullptr;

    // The list grows through a whole test, so a test interested only in the latest push looks at
    // the end of it. There must be a root object, which is why init() checks for one.
    QStringList calls() const { return m_engine->rootObjects().first()->property("calls").toStringList(); }

private slots:
    // QtTest runs this before every test function and every data row, so each row starts with an
    // empty call list.
    void init()
    {
        m_engine = new QQmlApplicationEngine;
        m_engine->loadData(recorder);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        OrvexApp *a = app();
        // The application only borrows the engine here. The test keeps ownership and deletes it in
        // cleanup().
        a->m_engine = m_engine;
        // Set by hand because the document was loaded past the application. With false,
        // setQmlValue() sends nothing.
        a->m_qmlLoaded = true;
        a->m_streams.clear();
        a->m_properties.clear();
        a->m_nativePlayerSource.clear();
        a->m_unicastSource.clear();
    }
    // Runs after a failed check too, so message capture does not stay on for the next test.
    void cleanup()
    {
        CapturedMessages::stop();
        // Cleared before the delete, so the application does not keep a pointer to a destroyed
        // engine.
        app()->m_engine = nullptr;
        delete m_engine;
    }

    void pushBeforeWindowSendsNothing()
    {
        // The engine and its root exist, so the flag alone must hold the value back.
        app()->m_qmlLoaded = false;
        CapturedMessages::start();
        app()->setQmlValue("skin", "webex");
        QVERIFY(calls().isEmpty());
        // The value is dropped without a word, unlike a push to a document without a root, which
        // logs that it is delayed.
        QVERIFY(CapturedMessages::all().isEmpty());
    }

    void fullPushOrder()
    {
        OrvexApp *a = app();
        // The last field of the endpoint is what the window gets as the protocol.
        a->m_streams = {endpointFrom({"239.1.1.1", 5000, 5.0, "fec"})};
        // The skin is listed first, but logo is expected first: the table is sent in the order of
        // its keys.
        a->m_properties = {{"skin", "webex"}, {"logo", "qrc:/images/orvex.png"}};
        a->m_nativePlayerSource = "https://example.org/a.m3u8";
        a->pushQmlValues();
        // With a skin stored no default skin follows. The native source comes after the call that
        // selects its player.
        const QStringList expected = resets + QStringList{"protocol(fec)", sha, "version(4.9.1)",
                                                          "logo(qrc:/images/orvex.png)", "skin(webex)", "player(native)",
                                                          "native_player_source(https://example.org/a.m3u8)"};
        QCOMPARE(calls(), expected);
    }

    void tableRules_data()
    {
        // Each row stores a single property. tableCalls is what that entry causes, and skinCall is
        // the skin sent after the table.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("tableCalls");
        QTest::addColumn<QString>("skinCall");
        QTest::newRow("no skin: default zoom") << "headerColor" << "#123456" << QStringList{"headerColor(#123456)"} << "skin(zoom)";
        // The part before the colon names the function and the part after it decides the open
        // flag: "qaUrl:on" calls orvex_set_qaUrl with true, while any suffix other than "on", such
        // as "off" below, gives false.
        QTest::newRow("suffix on opens") << "qaUrl:on" << "https://example.org/qa"
                                         << QStringList{"qaUrl(https://example.org/qa,true)"} << "skin(zoom)";
        QTest::newRow("other suffix stays closed") << "ccUrl:off" << "http://example.org/cc"
                                                   << QStringList{"ccUrl(http://example.org/cc,false)"} << "skin(zoom)";
        QTest::newRow("empty value never opens") << "qaUrl:on" << "" << QStringList{"qaUrl(,false)"} << "skin(zoom)";
        // "skin:on" is not the key "skin", so the default is still sent afterwards and zoom, the
        // later call, is what the window keeps.
        QTest::newRow("skin with suffix is overridden") << "skin:on" << "google" << QStringList{"skin(google)"} << "skin(zoom)";
        // version(4.9.1) goes out first and version(9) after it, so the stored value has the last
        // word.
        QTest::newRow("stored version replaces the program's") << "version" << "9" << QStringList{"version(9)"} << "skin(zoom)";
        QTest::newRow("web logo") << "logo" << "https://example.org/l.png" << QStringList{"logo(https://example.org/l.png)"}
                                  << "skin(zoom)";
        // A name without a scheme is accepted for a logo, though a panel address without one is
        // refused.
        QTest::newRow("program's own logo by name") << "logo" << "images/orvex.png" << QStringList{"logo(images/orvex.png)"}
                                                    << "skin(zoom)";
        // A refused logo is sent as an empty value, not left out, so the call still appears.
        QTest::newRow("local file logo refused") << "logo" << "file:///dev/zero" << QStringList{"logo()"} << "skin(zoom)";
        QTest::newRow("inline logo refused") << "logo" << "data:image/png;base64,AAAA" << QStringList{"logo()"} << "skin(zoom)";
        // The document has no function for this key. The rest of the push must go on as usual.
        QTest::newRow("unknown key is harmless") << "nonsense" << "1" << QStringList{} << "skin(zoom)";
        // The recorder does have a not_orvex function, so a call that reached it would show up in
        // the list.
        QTest::newRow("only orvex_ functions") << "x:not_orvex" << "1" << QStringList{} << "skin(zoom)";
    }
    void tableRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, tableCalls);
        QFETCH(QString, skinCall);
        app()->m_properties = {{key, value}};
        app()->pushQmlValues();
        // With no stream stored the protocol is empty, and with neither a native nor a unicast
        // source the push ends with the gst player and an empty play_unicast.
        const QStringList expected = resets + QStringList{"protocol()", sha, "version(4.9.1)"} + tableCalls
                                     + QStringList{skinCall, "player(gst)", "play_unicast()"};
        QCOMPARE(calls(), expected);
    }

    // The unicast stream switches the window's player and is sent again with every push; the
    // launch's own native source wins over it.
    void unicastStream()
    {
        OrvexApp *a = app();
        const QString url = QStringLiteral("http://127.0.0.1:8080/live.m3u8?k=1");
        a->showUnicast(url);
        // Showing a stream sends just these two calls, the player before the address it is to
        // play.
        QCOMPARE(calls(), (QStringList{"player(native)", "play_unicast(" + url + ")"}));
        a->pushQmlValues();
        // The push adds its whole series to the list, and only the last two calls concern the
        // player.
        QCOMPARE(calls().mid(calls().size() - 2), (QStringList{"player(native)", "play_unicast(" + url + ")"}));
        // An empty address ends the unicast stream and brings the gst player back.
        a->showUnicast(QString());
        QCOMPARE(calls().mid(calls().size() - 2), (QStringList{"player(gst)", "play_unicast()"}));

        // The player is native in both cases, so the second call is what tells which source won.
        a->m_nativePlayerSource = QStringLiteral("https://example.org/a.m3u8");
        a->showUnicast(url);
        QCOMPARE(calls().mid(calls().size() - 2),
                 (QStringList{"player(native)", "native_player_source(https://example.org/a.m3u8)"}));
    }

    // A panel shows web pages (and the program's own) only, wherever its address came from: the
    // launch URL, the configuration file, a second launch or the failure page.
    void panelAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("scheme");   // as the refusal names it
        QTest::newRow("https") << "https://example.org/qa?x=1" << true << "";
        QTest::newRow("http in capitals") << "HTTP://example.org/qa" << true << "";
        QTest::newRow("program's own page") << "qrc:/panel.html" << true << "";
        QTest::newRow("local file") << "file:///etc/shadow" << false << "file";
        // The refusal names the scheme in small letters but repeats the address as it was given.
        QTest::newRow("local file in capitals") << "FILE:///tmp/x/evil.html" << false << "file";
        // A leading blank leaves the address without a recognised scheme, so the name in the
        // refusal is empty. The same holds for the two rows after it.
        QTest::newRow("blank before the scheme") << " file:///etc/passwd" << false << "";
        QTest::newRow("no scheme") << "/etc/passwd" << false << "";
        QTest::newRow("relative name") << "page.html" << false << "";
        QTest::newRow("script") << "javascript:alert(1)" << false << "javascript";
        QTest::newRow("inline page") << "data:text/html,<script>x</script>" << false << "data";
        QTest::newRow("other program") << "ssh://host" << false << "ssh";
    }
    void panelAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QFETCH(QString, scheme);
        CapturedMessages::start();
        // One address takes two routes: to the cc panel through the stored properties, and to the
        // qa panel as the failure page.
        app()->m_properties = {{"ccUrl:on", address}};
        app()->pushQmlValues();
        app()->m_failureMessageUrl = address;
        // The application outlives the data rows, so the mark that the page was shown is taken
        // back for each one.
        app()->m_userActionShown = false;
        app()->openUserActionUrl();
        CapturedMessages::stop();

        // Calls other than the resets that close the panels.
        const QStringList panelCalls = calls().filter(QRegularExpression("^(cc|qa)Url\\((?!,false\\))"));
        // The order follows the two routes: the push opens cc, then openUserActionUrl() opens qa.
        QCOMPARE(panelCalls, shown ? QStringList({"ccUrl(" + address + ",true)", "qaUrl(" + address + ",true)"})
                                   : QStringList());
        const QStringList refusals = CapturedMessages::texts(QtWarningMsg, "Refusing to open URL with scheme");
        // One refusal for each route, so neither of them gets round the check.
        QCOMPARE(refusals.size(), shown ? 0 : 2);
        if (!shown)
            QCOMPARE(refusals.first(), QString("Refusing to open URL with scheme " + scheme + " " + address));
    }

    // Only the figures the stream has reach the window, even before its values are pushed.
    void statisticsAsFigures()
    {
        app()->m_qmlLoaded = false;
        StreamStatistics figures;
        figures.bitsPerSecond = 3200000;
        // More than 32 bits can hold (4294967295), so a narrowing on the way to the window would
        // show.
        figures.packetsReceived = 5000000000;
        // A loss of zero is a known figure and must be sent, unlike one that was never set.
        figures.packetsLost = 0;
        figures.endpoint = QStringLiteral("fec://239.1.1.1:5000");
        figures.position = 2;
        figures.endpointCount = 3;
        app()->onStatistics(figures);
        // With nothing set the window still gets a call, with an empty object.
        app()->onStatistics(StreamStatistics());
        // The keys come in alphabetical order, not in the order the figures were set, and
        // bitsPerSecond arrives under the name bitrate.
        QCOMPARE(calls(), QStringList({R"(statistics({"bitrate":3200000,"endpoint":"fec://239.1.1.1:5000",)"
                                       R"("endpointCount":3,"packetsLost":0,"packetsReceived":5000000000,"position":2}))",
                                       "statistics({})"}));
    }

    // A window not yet drawn has no scene graph for the web engine to share: a panel address waits
    // for it, and a later address for the same panel replaces the waiting one.
    void panelWaitsForTheWindowsFirstFrame()
    {
        // A real Window that is never made visible, so no frame is drawn during the whole test.
        QQmlApplicationEngine engine;
        engine.loadData("import QtQuick.Window 2.12\nWindow { visible: false; property var calls: []\n"
                        "function orvex_set_qaUrl(value, open) { calls = calls.concat(['qaUrl(' + value + ',' + open + ')']) } }");
        QVERIFY(!engine.rootObjects().isEmpty());
        app()->m_engine = &engine;
        const auto windowCalls = [&engine] { return engine.rootObjects().first()->property("calls").toStringList(); };

        app()->setQmlValue("qaUrl", "https://example.org/first", true);
        QCOMPARE(windowCalls(), QStringList());
        // Closing a panel needs no frame. The empty call gets through, and the first address, now
        // replaced, must not follow it.
        app()->setQmlValue("qaUrl", "", false);
        app()->showWaitingPanels();
        QCOMPARE(windowCalls(), QStringList({"qaUrl(,false)"}));
        app()->setQmlValue("qaUrl", "https://example.org/second", false);
        // Asking for the waiting panels does not force them out: the window still has no frame, so
        // the second address stays in the map.
        app()->showWaitingPanels();
        QCOMPARE(windowCalls(), QStringList({"qaUrl(,false)"}));
        QCOMPARE(app()->m_panelsWaitingForWindow.value("qaUrl").url, QString("https://example.org/second"));
        // init() does not empty this map, so it is done here to keep the address from a later
        // test.
        app()->m_panelsWaitingForWindow.clear();
        // The local engine is destroyed when the function returns, so the application gets the
        // shared one back first.
        app()->m_engine = m_engine;
    }

    void verboseWritesOneLinePerCall()
    {
        CapturedMessages::start();
        qputenv("ORVEX_QML_VERBOSE", "");
        app()->setQmlValue("skin", "webex");
        // The variable is looked up at each call: taking it away silences the second one, so two
        // calls leave one line.
        qunsetenv("ORVEX_QML_VERBOSE");
        app()->setQmlValue("skin", "google");
        const QStringList verbose = CapturedMessages::all().filter("Updating QML with ");
        QCOMPARE(verbose.size(), 1);
        QVERIFY(verbose.first().contains("'orvex_set_skin'"));
    }

    // Must run last: the delay count is never reset.
    void givesUpAfterFiveRootlessCalls()
    {
        // A document that fails to load leaves the engine without a root object to call.
        QQmlApplicationEngine broken;
        broken.loadData("this is not QML");
        QVERIFY(broken.rootObjects().isEmpty());
        app()->m_engine = &broken;
        const QString delaying = QStringLiteral("Delaying QML setting until QML fully loaded");
        const QString givingUp = QStringLiteral("Giving up loading QA URL into URL, retries exceeded");
        CapturedMessages::start();
        app()->pushQmlValues();
        // Calls one to four are put off, and from the fifth on they are given up.
        QCOMPARE(CapturedMessages::all().filter(delaying).size(), 4);
        // A push with no stored properties makes twelve calls by the pattern in tableRules(). Four
        // put off leave eight, so seven is a lower bound.
        QVERIFY(CapturedMessages::all().filter(givingUp).size() >= 7);
        // Starting again empties the captured messages, so the checks below see only what the
        // delayed pushes write.
        CapturedMessages::start();
        QTest::qWait(1300); // the four delayed pushes run and schedule nothing more
        QCOMPARE(CapturedMessages::all().filter(delaying).size(), 0);
        QVERIFY(CapturedMessages::all().filter(givingUp).size() > 0);
        app()->m_engine = m_engine;
    }
};

// app() casts the application instance without a check, so the main function made here has to
// create an OrvexApp.
ORVEX_APP_TEST_MAIN(TestQmlBridge)
#include "tst_qmlbridge.moc"
