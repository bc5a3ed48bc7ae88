// The failover decisions on a simulated clock: no pipelines, no waits, no application object.
#include "config/streampaths.h"
#include "endpointvalues.h"
#include "pipeline/policy/failoverpolicy.h"

#include <QtTest>

namespace {
// "fec" endpoints with a 2 s timeout: each may start again 2000 ms after it last started.
QList<Endpoint> endpoints(int count)
{
    QList<Endpoint> list;
    for (int i = 1; i <= count; ++i)
        list.append(endpointFrom({QStringLiteral("239.1.1.%1").arg(i), 5000, 2.0, QStringLiteral("fec")}));
    return list;
}

// One endpoint per letter: 'm' a "fec" endpoint as above (239.1.1.<place>), 'u' an HLS playlist
// (http://127.0.0.1:8080/live<place>.m3u8, with a query that the texts leave out), which may start
// again 5000 ms after it last started.
QList<Endpoint> endpoints(const QString &kinds)
{
    QList<Endpoint> list;
    for (int i = 1; i <= kinds.size(); ++i) {
        if (kinds.at(i - 1) == QLatin1Char('m')) {
            list.append(endpoints(i).last());
        } else {
            const QString url = QStringLiteral("http://127.0.0.1:8080/live%1.m3u8?token=secret").arg(i);
            list.append(endpointFrom({QStringLiteral("127.0.0.1"), 8080, 2.0, QStringLiteral("http"), url}));
        }
    }
    return list;
}

QString actionName(FailoverDecision::Action action)
{
    switch (action) {
    case FailoverDecision::Action::Ignore:
        return QStringLiteral("ignore");
    case FailoverDecision::Action::KeepPlaying:
        return QStringLiteral("playing");
    case FailoverDecision::Action::RestartNow:
        return QStringLiteral("now");
    case FailoverDecision::Action::RestartLater:
        return QStringLiteral("later");
    case FailoverDecision::Action::GiveUp:
        return QStringLiteral("give up");
    }
    return QString();
}

// Runs the policy through steps "<ms> <event>[ -> <expected>]" and returns the first mismatch, if
// any. Events: start (a pipeline for the current endpoint starts), stop, timeout, error, failed
// (a failed start), picture, stale picture (one of the pipeline before the current one), heard
// (the multicast listener hears its endpoint), watch (where and when to listen: expected
// "<address> after <ms>" or "none").
// The status line as the log writes it.
std::optional<QString> english(const std::optional<UserText> &status)
{
    return status ? std::optional<QString>(status->english()) : std::nullopt;
}

// Expected: "<action> [<delay ms>] #<failure count> @<current index>", then " | <status line>"
// where the status matters; for a start only the status line.
QString run(FailoverPolicy &policy, const QStringList &steps, int maximum)
{
    quint64 previousId = 0;
    for (const QString &step : steps) {
        const QString event = step.section(QStringLiteral(" -> "), 0, 0);
        const QString expected = step.section(QStringLiteral(" -> "), 1);
        const qint64 now = event.section(QLatin1Char(' '), 0, 0).toLongLong();
        const QString what = event.section(QLatin1Char(' '), 1);
        QString got;
        std::optional<QString> status;
        if (what == QLatin1String("start")) {
            previousId = policy.pipelineId() ? policy.pipelineId() : previousId;
            policy.beginPipeline();
            status = english(policy.started(now));
        } else if (what == QLatin1String("stop")) {
            previousId = policy.pipelineId();
            policy.stopped();
        } else if (what == QLatin1String("watch")) {
            const std::optional<MulticastWatch> watch = policy.multicastWatch();
            const QString where = watch ? QStringLiteral("%1 after %2").arg(endpointAddress(watch->endpoint)).arg(watch->delayMs)
                                        : QStringLiteral("none");
            if (where != expected)
                return step + QStringLiteral("\n   got: ") + where;
            continue;
        } else {
            FailoverDecision decision;
            if (what == QLatin1String("timeout"))
                decision = policy.failed({FailureKind::Timeout, QString()}, now, maximum);
            else if (what == QLatin1String("error"))
                decision = policy.failed({FailureKind::Error, QStringLiteral("broken")}, now, maximum);
            else if (what == QLatin1String("failed"))
                decision = policy.failed({FailureKind::FailedStart, QStringLiteral("cannot start")}, now, maximum);
            else if (what == QLatin1String("picture"))
                decision = policy.pictureShown(policy.pipelineId());
            else if (what == QLatin1String("stale picture"))
                decision = policy.pictureShown(previousId);
            else if (what == QLatin1String("heard"))
                decision = policy.multicastHeard();
            else
                return QStringLiteral("unknown step: ") + step;
            got = actionName(decision.action);
            if (decision.action == FailoverDecision::Action::RestartLater)
                got += QLatin1Char(' ') + QString::number(decision.delayMs);
            got += QStringLiteral(" #%1 @%2").arg(policy.failureCount()).arg(policy.currentIndex());
            if (decision.failureCount != policy.failureCount() && decision.action != FailoverDecision::Action::Ignore)
                return step + QStringLiteral(": decision counts %1").arg(decision.failureCount);
            status = english(decision.status);
        }
        if (expected.isEmpty())
            continue;
        if (expected.contains(QLatin1String(" | ")) || got.isEmpty())
            got += QStringLiteral(" | ") + status.value_or(QStringLiteral("(unchanged)"));
        if (got.trimmed() != expected.trimmed())
            return step + QStringLiteral("\n   got: ") + got;
    }
    return QString();
}
} // namespace

class TestFailoverPolicy : public QObject {
    Q_OBJECT
private slots:
    void decisions_data()
    {
        QTest::addColumn<int>("endpointCount");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QStringList>("steps");

        QTest::addRow("timeout moves on round the list") << 3 << 0 << QStringList{
            "0 start -> | Connecting to 239.1.1.1:5000\u2026",
            "2000 timeout -> now #1 @1 | No signal from 239.1.1.1:5000 \u2014 trying 239.1.1.2:5000 (2 of 3)",
            "2000 start -> | (unchanged)",
            "4000 timeout -> now #2 @2", "4000 start",
            "6000 timeout -> now #3 @0 | No signal from 239.1.1.3:5000 \u2014 trying 239.1.1.1:5000 (1 of 3)"};
        QTest::addRow("error") << 2 << 0 << QStringList{
            "0 start", "100 error -> now #1 @1 | Cannot receive 239.1.1.1:5000: broken"};
        QTest::addRow("failed start") << 2 << 0 << QStringList{
            "0 start", "0 failed -> now #1 @1 | Cannot receive 239.1.1.1:5000: cannot start"};
        QTest::addRow("pacing per endpoint") << 2 << 0 << QStringList{
            "0 start", "100 timeout -> now #1 @1", "100 start",
            "200 error -> later 1800 #2 @0", "200 stop",
            "2000 start", "2100 failed -> now #3 @1", "2100 start",
            "2200 timeout -> later 1800 #4 @0"};
        QTest::addRow("single endpoint retried") << 1 << 0 << QStringList{
            "0 start", "500 timeout -> later 1500 #1 @0 | No signal from 239.1.1.1:5000 \u2014 retrying", "500 stop",
            "2000 start -> | (unchanged)", "4000 error -> now #2 @0 | Cannot receive 239.1.1.1:5000: broken"};
        QTest::addRow("limit and the failure page") << 3 << 2 << QStringList{
            "0 start", "3000 timeout -> now #1 @1", "3000 start", "6000 timeout -> now #2 @2", "6000 start",
            "9000 timeout -> give up #2 @2 | No signal from 239.1.1.3:5000",
            "9500 error -> give up #2 @2 | Cannot receive 239.1.1.3:5000: broken"};
        QTest::addRow("picture resets the count") << 2 << 2 << QStringList{
            "0 start", "3000 timeout -> now #1 @1", "3000 start", "4000 timeout -> now #2 @0", "4000 start",
            "4500 picture -> playing #0 @0 | ", "5000 start -> | Connecting to 239.1.1.1:5000\u2026",
            "9000 timeout -> now #1 @1", "9000 start", "12000 timeout -> now #2 @0", "12000 start",
            "15000 timeout -> give up #2 @0"};
        QTest::addRow("stale pipelines ignored") << 2 << 0 << QStringList{
            "0 start", "3000 timeout -> now #1 @1", "3000 stop", "3000 start",
            "3100 stale picture -> ignore #1 @1 | (unchanged)", "3200 picture -> playing #0 @1"};
        QTest::addRow("nothing listed: the test pattern") << 0 << 0 << QStringList{
            "0 start -> | ", "400 timeout -> later 600 #1 @-1 | (unchanged)"};
    }
    void decisions()
    {
        QFETCH(int, endpointCount);
        QFETCH(int, maximum);
        QFETCH(QStringList, steps);
        FailoverPolicy policy(endpoints(endpointCount));
        const QString mismatch = run(policy, steps, maximum);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Multicast endpoints ('m') and unicast ones ('u') in one list: falling back, listening, returning.
    void fallback_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QStringList>("steps");

        const QString u2 = QStringLiteral("http://127.0.0.1:8080/live2.m3u8");
        QTest::addRow("falls back to unicast and returns") << "mu" << QStringList{
            "0 start -> | Connecting to 239.1.1.1:5000\u2026", "0 watch -> none",
            "2000 timeout -> now #1 @1 | No signal from 239.1.1.1:5000 \u2014 trying " + u2 + " (2 of 2)",
            "2000 start -> | Fell back to unicast " + u2 + " (fallback 1)", "2000 watch -> 239.1.1.1:5000 after 0",
            "3000 picture -> playing #0 @1 | ",
            "9000 heard -> now #0 @0 | Multicast is back on 239.1.1.1:5000 (return 1)", "9000 stop",
            "9000 start -> | (unchanged)", "9000 watch -> none", "9000 heard -> ignore #0 @0 | (unchanged)",
            "9500 picture -> playing #0 @0 | ",
            "20000 timeout -> now #1 @1", "20000 start -> | Fell back to unicast " + u2 + " (fallback 2)"};
        QTest::addRow("a failing unicast stream counts like any other, and is paced") << "mu" << QStringList{
            "0 start", "2000 timeout -> now #1 @1", "2000 start",
            "2500 error -> now #2 @0 | Cannot receive " + u2 + ": broken", "2500 start -> | (unchanged)",
            "4500 timeout -> later 2500 #3 @1", "4500 stop", "7000 start -> | Fell back to unicast " + u2 + " (fallback 2)"};
        QTest::addRow("returns that fail make the listener wait longer") << "mu" << QStringList{
            "0 start", "2000 timeout -> now #1 @1", "2000 start", "2000 watch -> 239.1.1.1:5000 after 0",
            "9000 heard -> now #1 @0", "9000 start", "11000 timeout -> now #2 @1", "11000 start",
            "11000 watch -> 239.1.1.1:5000 after 4000",
            "15000 heard -> now #2 @0", "15000 start", "17000 timeout -> now #3 @1", "17000 start",
            "17000 watch -> 239.1.1.1:5000 after 8000",
            "25000 heard -> now #3 @0 | Multicast is back on 239.1.1.1:5000 (return 3)", "25000 start",
            "25500 picture -> playing #0 @0", "40000 timeout", "40000 start", "40000 watch -> 239.1.1.1:5000 after 0"};
        QTest::addRow("unicast first listens for the multicast after it") << "um" << QStringList{
            "0 start -> | Connecting to http://127.0.0.1:8080/live1.m3u8\u2026", "0 watch -> 239.1.1.2:5000 after 0",
            "0 picture -> playing #0 @0",
            "4000 heard -> now #0 @1 | Multicast is back on 239.1.1.2:5000 (return 1)"};
        QTest::addRow("unicast only: nothing to listen for") << "u" << QStringList{
            "0 start", "0 watch -> none", "100 heard -> ignore #0 @0 | (unchanged)"};
        QTest::addRow("from one unicast stream to the next is no fallback") << "muu" << QStringList{
            "0 start", "2000 timeout -> now #1 @1", "2000 start -> | Fell back to unicast " + u2 + " (fallback 1)",
            "3000 error -> now #2 @2 | Cannot receive " + u2 + ": broken", "3000 start -> | (unchanged)",
            "3000 watch -> 239.1.1.1:5000 after 0"};
    }
    void fallback()
    {
        QFETCH(QString, kinds);
        QFETCH(QStringList, steps);
        FailoverPolicy policy(endpoints(kinds));
        const QString mismatch = run(policy, steps, 0);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // A stopped pipeline and every earlier one are no longer current; nor is the identity 0.
    void currentPipeline()
    {
        FailoverPolicy policy(endpoints(1));
        const quint64 first = policy.beginPipeline();
        policy.started(0);
        policy.stopped();
        QVERIFY(!policy.isCurrent(first));
        QVERIFY(!policy.isCurrent(0));
        const quint64 second = policy.beginPipeline();
        QVERIFY(second != first);
        QVERIFY(policy.isCurrent(second));
        QVERIFY(!policy.isCurrent(first));
    }

    // A restart asked for brings back the start's own status line, which a failure's text held.
    void restartRequestedShowsConnecting()
    {
        FailoverPolicy policy(endpoints(1));
        policy.beginPipeline();
        policy.started(0);
        policy.failed({FailureKind::Timeout, QString()}, 5000, 0);
        policy.beginPipeline();
        QVERIFY(!policy.started(5000));
        policy.restartRequested();
        policy.beginPipeline();
        QCOMPARE(english(policy.started(6000)), std::optional<QString>(QStringLiteral("Connecting to 239.1.1.1:5000\u2026")));
    }
};

QTEST_GUILESS_MAIN(TestFailoverPolicy)
#include "tst_failoverpolicy.moc"
