// The pipeline manager on real, tiny pipelines: which helper an endpoint gets, the timeouts it
// passes on, failover and its limit, the endpoints it takes.
#include "pipelinemanagerfixture.h"

// Drives a PipelineManager directly and checks what can be seen from outside: current index,
// helper, status text, failure count, emitted signals and logged messages. Endpoints go in first,
// then a start, a restart or the arrival of a window builds a pipeline, and nextPipeline plays the
// part of a failure. Two environment variables steer the result: ORVEX_PIPELINE replaces the
// pipeline description and ORVEX_PASSTHROUGH_TIMEOUT_MS sets the passthrough timeout, so each must
// be set before the pipeline it is meant for is built. Limits on failures come from the
// application object, which several tests leave out.
class TestPipelineManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startManagerTests(); }
    // Qt Test runs init and cleanup around each data row, not just around each test function. The
    // exact message counts expected below are therefore counts for one row.
    void init() { startManagerTest(); }
    void cleanup() { CapturedMessages::stop(); }

    void currentIndexFollowsEndpoints()
    {
        const Endpoint endpoint = endpointFrom({QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("rtp")});
        // A manager built with endpoints starts at the first one; built with an empty list it has
        // index -1 until one is added.
        QCOMPARE(PipelineManager(nullptr, nullptr, {endpoint}).currentIndex(), 0);

        PipelineManager manager(nullptr, nullptr, {});
        QCOMPARE(manager.currentIndex(), -1);
        addEndpoints(manager, 2);
        QCOMPARE(manager.currentIndex(), 0);
        QCOMPARE(manager.endpoints().size(), 2);
        QCOMPARE(endpointAddress(manager.endpoints().at(1)), QStringLiteral("239.1.1.2:5004"));
        // Adding endpoints selects one but starts nothing: a helper appears only after a start.
        QVERIFY(!manager.helper());
    }

    // The test pattern is a fallback for a manager without a usable endpoint, not an override.
    // Rows with a bad host or port leave the endpoint list empty, so the flag decides between
    // TestPatternHelper and no helper at all.
    void helperChoice_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("testPattern");
        QTest::addColumn<QString>("expected");

        QTest::addRow("fec") << "fec" << "239.1.1.1" << 5000 << false << "UlpFecHelper";
        QTest::addRow("rtp") << "rtp" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        // The flag is set here, yet the usable endpoint wins over the test pattern.
        QTest::addRow("passthrough") << "passthrough" << "239.1.1.1" << 5004 << true << "PassthroughHelper";
        QTest::addRow("other scheme") << "udp" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        // Protocol names are compared with case: only the lower-case spelling selects the FEC
        // helper, and any other text falls through to passthrough.
        QTest::addRow("FEC in capitals") << "FEC" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        QTest::addRow("highest port") << "rtp" << "239.1.1.1" << 65535 << false << "PassthroughHelper";
        QTest::addRow("empty host") << "rtp" << "" << 5004 << false << "";
        QTest::addRow("empty host, test pattern") << "rtp" << "" << 5004 << true << "TestPatternHelper";
        QTest::addRow("negative port") << "fec" << "239.1.1.1" << -1 << false << "";
        QTest::addRow("negative port, test pattern") << "fec" << "239.1.1.1" << -1 << true << "TestPatternHelper";
        QTest::addRow("port above 65535") << "rtp" << "239.1.1.1" << 65536 << false << "";
        QTest::addRow("port above 65535, test pattern") << "rtp" << "239.1.1.1" << 70000 << true << "TestPatternHelper";
    }
    void helperChoice()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, testPattern);
        QFETCH(QString, expected);

        PipelineManager manager(nullptr, nullptr, {});
        manager.m_useTestPattern = testPattern;
        manager.addHostPortSettings(host, port, 5.0, protocol);
        manager.startPipeline();
        // Without a helper the left side is a null QString, which compares equal to the empty name
        // of the rows that expect none.
        QCOMPARE(manager.helper() ? QString::fromLatin1(manager.helper()->metaObject()->className()) : QString(),
                 expected);
        // The message is due exactly once where nothing can start and must be absent elsewhere, so
        // a silent failure to start is caught as well.
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("No pipeline can be started")), expected.isEmpty() ? 1 : 0);
        if (manager.helper())
            QVERIFY(manager.helper()->pipeline());
    }

    // The timeout each kind gives its "udpvideo" source, in nanoseconds.
    void sourceTimeout_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<double>("timeoutSeconds");
        QTest::addColumn<QByteArray>("environmentMs");
        QTest::addColumn<quint64>("expected");

        // FEC timeouts are cut to whole seconds, not rounded: 2.7 s gives 2 s, or 2000000000 ns,
        // and in the next row 0.5 s gives 0.
        QTest::addRow("fec, 2.7 s") << "fec" << 2.7 << QByteArray() << Q_UINT64_C(2000000000);
        QTest::addRow("fec, 0.5 s") << "fec" << 0.5 << QByteArray() << Q_UINT64_C(0);
        QTest::addRow("fec, environment ignored") << "fec" << 3.0 << QByteArray("100") << Q_UINT64_C(3000000000);
        QTest::addRow("rtp, default") << "rtp" << 2.7 << QByteArray() << Q_UINT64_C(5000000000);
        // Milliseconds become nanoseconds: 3000 * 1000000 = 3000000000. The endpoint's 2.7 s plays
        // no part.
        QTest::addRow("rtp, 3000 ms") << "rtp" << 2.7 << QByteArray("3000") << Q_UINT64_C(3000000000);
        // The leading digits count and the text after them is dropped, so this equals the row
        // above.
        QTest::addRow("rtp, 3000 ms and more text") << "rtp" << 2.7 << QByteArray("3000ms") << Q_UINT64_C(3000000000);
        // A readable 0 is taken at its word and passed on as a timeout of 0, unlike the unreadable
        // values below.
        QTest::addRow("rtp, none") << "rtp" << 2.7 << QByteArray("0") << Q_UINT64_C(0);
        // A value that names no timeout leaves the default, never no failover at all.
        QTest::addRow("rtp, not a number") << "rtp" << 2.7 << QByteArray("soon") << Q_UINT64_C(5000000000);
        QTest::addRow("rtp, empty") << "rtp" << 2.7 << QByteArray("") << Q_UINT64_C(5000000000);
        QTest::addRow("rtp, negative") << "rtp" << 2.7 << QByteArray("-200") << Q_UINT64_C(5000000000);
    }
    void sourceTimeout()
    {
        QFETCH(QString, protocol);
        QFETCH(double, timeoutSeconds);
        QFETCH(QByteArray, environmentMs);
        QFETCH(quint64, expected);
        // A description left in this variable would be built instead of the manager's own
        // pipeline, and the source measured below would not be the one under test.
        qunsetenv("ORVEX_PIPELINE");
        // A null array means the variable stays unset, while QByteArray("") is empty but not null
        // and so is exported; the "rtp, empty" row depends on that difference.
        if (!environmentMs.isNull())
            qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", environmentMs);

        PipelineManager manager(nullptr, nullptr, {});
        manager.addHostPortSettings(QStringLiteral("239.1.1.1"), 5000, timeoutSeconds, protocol);
        manager.startPipeline();
        QVERIFY(manager.helper());
        const GstElementPtr source = element(manager, "udpvideo");
        QVERIFY(source);
        // Starts at a value no row expects, so a read that writes nothing cannot pass for an
        // expected 0.
        guint64 timeout = 1;
        g_object_get(source.get(), "timeout", &timeout, nullptr);
        // The cast is needed because QCOMPARE wants the same type on both sides, and guint64 and
        // quint64 can be different integer types of equal size.
        QCOMPARE(quint64(timeout), expected);
        // Deduces an unreadable value from its result: the variable is set, yet the 5 s default
        // came out. A new row with a readable "5000" would be misjudged here.
        const bool unreadable = expected == Q_UINT64_C(5000000000) && !environmentMs.isNull();
        if (protocol == QLatin1String("rtp") && !environmentMs.isNull() && !unreadable)
            QCOMPARE(CapturedMessages::count(QtDebugMsg,
                                   QStringLiteral("Using environment passthrough timeout (in nanoseconds):  \"%1\"")
                                       .arg(expected)),
                     1);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("ORVEX_PASSTHROUGH_TIMEOUT_MS is no number of milliseconds:")),
                 protocol == QLatin1String("rtp") && unreadable ? 1 : 0);
    }

    // A maximum of 0 means no limit. Without one the index wraps round the list, so a single
    // endpoint follows itself and an empty list stays at -1.
    void failover_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("endpointCount");
        QTest::addColumn<QList<int>>("indexes");     // after each failover
        QTest::addColumn<QList<int>>("failedCounts"); // onFailed emitted so far, after each failover

        QTest::addRow("three endpoints, no limit") << 0 << 3 << QList<int>{1, 2, 0, 1} << QList<int>{0, 0, 0, 0};
        // Calls 1 and 2 move to indexes 1 and 2 and bring the count to 2. Call 3 finds the limit
        // reached: it emits onFailed and moves nothing. Call 4 does the same, hence 0, 0, 1, 2.
        QTest::addRow("three endpoints, limit 2") << 2 << 3 << QList<int>{1, 2, 2, 2} << QList<int>{0, 0, 1, 2};
        QTest::addRow("one endpoint") << 0 << 1 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        QTest::addRow("no endpoint") << 0 << 0 << QList<int>{-1, -1} << QList<int>{0, 0};
    }
    void failover()
    {
        QFETCH(int, maximum);
        QFETCH(int, endpointCount);
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, failedCounts);
        app()->m_maximumFailureCount = maximum;

        // Endpoints that failed less than their timeout (1 s here) after they started wait for it.
        qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", "1000");

        PipelineManager manager(app(), nullptr, {});
        addEndpoints(manager, endpointCount);
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        manager.restartPipeline();
        for (int i = 0; i < indexes.size(); ++i) {
            PipelineHelper *before = manager.helper();
            // Once onFailed has been emitted the limit stays reached, so a count above 0 marks
            // this call and all later ones in the row.
            const bool atLimit = failedCounts.at(i) > 0;
            manager.nextPipeline();
            // The index moves at once, even when the endpoint must still wait before its pipeline
            // is built.
            QCOMPARE(manager.currentIndex(), indexes.at(i));
            QCOMPARE(failed.count(), failedCounts.at(i));
            // Below the limit each call adds one, even with no endpoint to move to; at the limit
            // the count stops at the maximum.
            QCOMPARE(manager.failureCount(), atLimit ? maximum : i + 1);
            if (atLimit)
                QCOMPARE(manager.helper(), before); // the last pipeline stays in place
            if (endpointCount > 0) {
                // The helper can be null while an endpoint sits out its 1 s, so this polls for up
                // to 3 s instead of checking once.
                QTRY_VERIFY_WITH_TIMEOUT(manager.helper(), 3000);
                QVERIFY(element(manager, "udpvideo"));
            }
        }
    }

    // The limit is read through the application, so without one failures are still counted but
    // never end in onFailed. Each call logs that the limit could not be read.
    void failoverWithoutApplication()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        for (int i = 0; i < 3; ++i)
            manager.nextPipeline();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(manager.failureCount(), 3);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("m_app is not yet set, cannot retrieve max count")), 3);
    }

    // A pipeline that shows a picture hides the status line and resets the failure count, so that
    // a drop that recovered brings the user no closer to the failure limit.
    void pictureResetsFailures()
    {
        // The live video source feeds the sink named glsink, so pictures arrive. The names
        // udpvideo and volume are kept although the source is only an audio test source.
        const QByteArray picture = "videotestsrc is-live=true ! fakesink name=glsink "
                                   "audiotestsrc name=udpvideo ! volume name=volume ! fakesink";
        // With a limit of 1 the first failover already uses up the allowance; the second one below
        // can succeed only if the picture reset the count.
        app()->m_maximumFailureCount = 1;
        QObject window;
        addVideoElement(window);
        PipelineManager manager(app(), nullptr, {});
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        QSignalSpy status(&manager, &PipelineManager::statusChanged);
        addEndpoints(manager, 2);
        // num-buffers=0 applies to the fakesink, which then accepts no buffer. The first pipeline
        // thus shows no picture, and its "Connecting" status stays.
        qputenv("ORVEX_PIPELINE", "fakesrc ! fakesink name=glsink num-buffers=0 "
                                  "audiotestsrc name=udpvideo ! volume name=volume ! fakesink");
        manager.qmlObjectCreated(&window, QUrl());
        QCOMPARE(manager.statusText(), QStringLiteral("Connecting to 239.1.1.1:5004\u2026"));

        // Changed before the failover, because the description is read when a pipeline is built;
        // only the second pipeline gets pictures.
        qputenv("ORVEX_PIPELINE", picture);
        manager.nextPipeline();
        // Read directly after the failover, before the polling below lets events run and the
        // picture resets the count.
        QCOMPARE(manager.failureCount(), 1);
        // The numbers are the position of the endpoint now tried, counted from 1, and the size of
        // the list: index 1 of two endpoints reads "2 of 2".
        QCOMPARE(status.last().first().toString(),
                 QStringLiteral("No signal from 239.1.1.1:5004 \u2014 trying 239.1.1.2:5004 (2 of 2)"));
        QTRY_COMPARE(manager.failureCount(), 0);
        QCOMPARE(manager.statusText(), QString());

        manager.nextPipeline(); // within the limit again: a failover, not the failure page
        QCOMPARE(failed.count(), 0);
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(manager.currentIndex(), 0);
    }

    // A pipeline that cannot be built or cannot go to PLAYING is a failure of its endpoint; a
    // single endpoint is tried again once its timeout has passed since it started.
    void failuresOfOneEndpoint_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("status");
        // No element factory has this name, so parsing the description fails and there is never a
        // pipeline to start.
        QTest::addRow("cannot be built") << QByteArray("nosuchelement") << "Cannot receive 239.1.1.1:5004: its pipeline cannot be built";
        // This one parses, but state-error makes the fakesink refuse its first state change, so
        // the failure comes only when the pipeline is started.
        QTest::addRow("cannot play") << QByteArray("fakesrc ! fakesink state-error=null-to-ready "
                                                   "audiotestsrc name=udpvideo ! volume name=volume ! fakesink")
                                     << "Cannot receive 239.1.1.1:5004: the stream cannot be started";
    }
    void failuresOfOneEndpoint()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, status);
        qputenv("ORVEX_PIPELINE", description);
        qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", "1000");
        QObject window;
        addVideoElement(window);
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.qmlObjectCreated(&window, QUrl());
        // Even a start that fails has been given an id.
        QVERIFY(manager.pipelineId() != 0);
        const QString built = QStringLiteral("Creating passthrough pipeline");
        QCOMPARE(CapturedMessages::count(QtDebugMsg, built), 1);

        QCoreApplication::processEvents();
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(manager.statusText(), status);
        QVERIFY(!manager.helper()); // waiting for the endpoint's timeout
        // The second build message proves the retry. It may come no sooner than the 1 s timeout
        // allows, hence the longer limit of 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(CapturedMessages::count(QtDebugMsg, built), 2, 3000);
        QCOMPARE(manager.currentIndex(), 0);
        QCOMPARE(manager.statusText(), status); // kept until a picture shows
    }

    // Endpoints are checked when they are added, so a refused one never enters the list and a
    // later start cannot reach it. Ports run from 1 to 65535, but for FEC they end at 65532.
    void usableEndpoints_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("usable");

        QTest::addRow("IPv4 group") << "rtp" << "239.1.1.1" << 5004 << true;
        QTest::addRow("IPv6 group") << "passthrough" << "ff15::1" << 5004 << true;
        QTest::addRow("DNS name") << "fec" << "streams-1.example.com" << 5000 << true;
        QTest::addRow("highest port") << "rtp" << "239.1.1.1" << 65535 << true;
        QTest::addRow("highest FEC port") << "fec" << "239.1.1.1" << 65532 << true;
        QTest::addRow("FEC port above 65532") << "fec" << "239.1.1.1" << 65533 << false;
        QTest::addRow("port 0") << "rtp" << "239.1.1.1" << 0 << false;
        QTest::addRow("port above 65535") << "rtp" << "239.1.1.1" << 65536 << false;
        QTest::addRow("no port") << "fec" << "239.1.1.1" << -1 << false;
        QTest::addRow("empty host") << "rtp" << "" << 5004 << false;
        // A double quote and ! have a meaning of their own in a GStreamer pipeline description:
        // one ends a quoted value, the other links elements. A host holding them would change the
        // pipeline instead of naming an address.
        QTest::addRow("quote") << "rtp" << "239.1.1.1\" ! fakesink" << 5004 << false;
        QTest::addRow("blank and bang") << "rtp" << "a ! b" << 5004 << false;
        QTest::addRow("property list") << "rtp" << "a,b=c" << 5004 << false;
        // A regular expression ending in $ also matches just before a final line feed, so this row
        // and the next hold the check to the whole string.
        QTest::addRow("final line feed") << "rtp" << "p\n" << 5004 << false;
        QTest::addRow("IPv6 with a final line feed") << "rtp" << "ff15::1\n" << 5004 << false;
        // Colons are accepted only as part of a real IPv6 address such as ff15::1 above.
        QTest::addRow("colons that are no IPv6") << "rtp" << "a:b" << 5004 << false;
        // The literal is split because a hex escape takes in every hex digit that follows;
        // unsplit, the c of "cher" would become part of it.
        QTest::addRow("non-ASCII letters") << "rtp" << QString::fromUtf8("b\xc3\xbc" "cher.example") << 5004 << false;
    }
    void usableEndpoints()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, usable);

        PipelineManager manager(nullptr, nullptr, {});
        manager.addHostPortSettings(host, port, 5.0, protocol);
        QCOMPARE(manager.endpoints().size(), usable ? 1 : 0);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Refusing stream endpoint")), usable ? 0 : 1);
    }

    // A later launch announces every endpoint again and names its own first.
    void secondLaunch()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        // Host, port and protocol identify an endpoint, so repeats update the entry instead of
        // adding one. Fifty rounds would show any growth of the list.
        for (int launch = 0; launch < 50; ++launch) {
            addEndpoints(manager, 2);
            manager.addHostPortSettings(QStringLiteral("239.1.1.2"), 5004, 2.0, QStringLiteral("rtp"));
        }
        QCOMPARE(manager.endpoints().size(), 2);
        // The timeout is not part of the identity: the value announced last replaces the earlier
        // one.
        QCOMPARE(manager.endpoints().at(1).timeoutSeconds, 2.0);
        manager.addHostPortSettings(QStringLiteral("239.1.1.2"), 5004, 5.0, QStringLiteral("fec"));
        QCOMPARE(manager.endpoints().size(), 3); // another protocol is another endpoint

        // The protocol must match too: the same address with "fec" sits at index 2, yet index 1 is
        // chosen. The selection takes effect with the restart that follows.
        manager.selectEndpoint(QStringLiteral("239.1.1.2"), 5004, QStringLiteral("rtp"));
        QCOMPARE(manager.currentIndex(), 1);
        manager.restartPipeline();
        QCOMPARE(manager.statusText(), QStringLiteral("Connecting to 239.1.1.2:5004\u2026"));
        // An endpoint that is not in the list leaves the selection as it was.
        manager.selectEndpoint(QStringLiteral("239.9.9.9"), 5004, QStringLiteral("rtp"));
        QCOMPARE(manager.currentIndex(), 1);
    }

    void traceModeBuildsNothing()
    {
        PipelineManager manager(nullptr, nullptr, {});
        // Both the test pattern and a usable endpoint are on offer, so only trace mode can be the
        // reason that nothing is built.
        manager.m_useTestPattern = true;
        addEndpoints(manager, 1);
        manager.enterTraceMode();
        manager.restartPipeline();
        // Choosing a pattern must not lead out of trace mode either, so the restart is tried again
        // after it.
        manager.setTestPattern(QStringLiteral("ball"));
        manager.restartPipeline();
        QVERIFY(!manager.helper());
        QCOMPARE(manager.statusText(), QString());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included below; without it the test does not link.
ORVEX_APP_TEST_MAIN(TestPipelineManager)
#include "tst_pipelinemanager.moc"
