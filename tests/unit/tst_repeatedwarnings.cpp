// Which warnings of a pipeline are written and when, on a simulated clock: no pipelines, no waits.
#include "logging/repeatedwarnings.h"

#include <QtTest>

namespace {
// The kinds the steps name: the jitter buffer's warning about a packet that is not RTP, the same
// words from another element, and from another place in the jitter buffer's code.
RepeatedWarnings::Warning kind(const QString &name)
{
    // These three texts together make up a kind: the element, its words and the place in the code.
    const std::string jitterBuffer = "/GstPipeline:pipeline0/GstRtpJitterBuffer:rtpjitterbuffer0";
    const std::string words = "Could not decode stream.";
    const std::string origin = "gstrtpjitterbuffer.c(3587): gst_rtp_jitter_buffer_chain ():";
    if (name == QLatin1String("a"))
        return {jitterBuffer, words, origin};
    if (name == QLatin1String("b"))
        return {"/GstPipeline:pipeline0/GstRtpMP2TDepay:rtpmp2tdepay0", words, origin};
    if (name == QLatin1String("c"))
        return {jitterBuffer, words, "gstrtpjitterbuffer.c(3420): gst_rtp_jitter_buffer_chain ():"};
    // The name itself becomes the origin, so "k0", "k1" and so on are all different, and
    // kindName() can read it back.
    return {jitterBuffer, words, name.toStdString()}; // one of many kinds
}

// Turns a summary back into the short name that the steps use, so expected lists stay readable.
QString kindName(const RepeatedWarnings::Summary &summary)
{
    // Such a summary stands for several kinds at once, so its warning is not looked at.
    if (summary.otherKinds)
        return QStringLiteral("others");
    // Warnings are compared by their order alone: if neither comes before the other, they are the
    // same kind.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        if (!(kind(name) < summary.warning) && !(summary.warning < kind(name)))
            return name;
    return QString::fromStdString(summary.warning.origin);
}

// Runs the steps and returns what they wrote: "write <kind>" for a warning written in full,
// "<kind> <repeats>" for a summary, "<count> written" for a step of many kinds. Steps: "<ms>
// <kind>" (a warning), "<ms> due" (the summary check), "finish" (the pipeline goes), "<ms> many
// <count>" (that many kinds, one warning each).
QStringList run(const QStringList &steps)
{
    // One object serves the whole run, so the counts and times of one step carry over to the next.
    RepeatedWarnings warnings;
    QStringList written;
    const auto summarise = [&written](const std::vector<RepeatedWarnings::Summary> &summaries) {
        for (const RepeatedWarnings::Summary &summary : summaries)
            written << kindName(summary) + QLatin1Char(' ') + QString::number(summary.repeats);
    };
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        // For "finish" this gives 0, which goes unused because finish() takes no time.
        const qint64 now = words.first().toLongLong();
        // Tested before the second word is read, because this step has only one.
        if (words.first() == QLatin1String("finish")) {
            summarise(warnings.finish());
        } else if (words.at(1) == QLatin1String("due")) {
            summarise(warnings.due(now));
        } else if (words.at(1) == QLatin1String("many")) {
            int count = 0;
            // All of these come at the same moment, so the number written depends on the limit on
            // kinds and not on time.
            for (int i = 0; i < words.at(2).toInt(); ++i)
                count += warnings.shouldWrite(kind(QStringLiteral("k%1").arg(i)), now) ? 1 : 0;
            // Refused warnings leave no line of their own. They show only in a later summary.
            written << QStringLiteral("%1 written").arg(count);
        } else if (warnings.shouldWrite(kind(words.at(1)), now)) {
            written << QStringLiteral("write ") + words.at(1);
        }
    }
    return written;
}
} // namespace

class TestRepeatedWarnings : public QObject {
    Q_OBJECT
private slots:
    void decisions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("written");

        QTest::addRow("first warning written at once") << QStringList{"0 a"} << QStringList{"write a"};
        QTest::addRow("repeats within a second only counted")
            << QStringList{"0 a", "10 a", "20 a", "999 due"} << QStringList{"write a"};
        QTest::addRow("summary a second after the first line")
            << QStringList{"0 a", "10 a", "20 a", "1000 due"} << QStringList{"write a", "a 2"};
        // After the summary at 1000 the next may come at 2000, so the check at 1750 writes nothing
        // though a repeat is waiting.
        QTest::addRow("at most one summary a second")
            << QStringList{"0 a", "100 a", "1000 due", "1100 a", "1750 due", "2000 due"}
            << QStringList{"write a", "a 1", "a 1"};
        // Each kind has its own second: a was written at 0 and is summed up at 1000, b at 10 and
        // so at 1010. c never repeats and gets no summary.
        QTest::addRow("other element, other place in the code: other kinds")
            << QStringList{"0 a", "10 b", "20 c", "30 a", "40 b", "1000 due", "1010 due"}
            << QStringList{"write a", "write b", "write c", "a 1", "b 1"};
        // Nothing new has come between the summary at 1000 and the check at 2000, so the kind is
        // dropped and the warning at 2100 counts as a first one.
        QTest::addRow("last summary once the repeats stop, then forgotten")
            << QStringList{"0 a", "500 a", "1000 due", "1500 due", "2000 due", "2100 a"}
            << QStringList{"write a", "a 1", "write a"};
        // Each check finds a second gone by without a repeat and forgets the kind, so the next
        // warning is written again.
        QTest::addRow("a warning a second apart always written in full")
            << QStringList{"0 a", "1000 due", "1200 a", "2250 due", "2500 a"}
            << QStringList{"write a", "write a", "write a"};
        // finish() does not wait for the second to pass. Afterwards the warning at 60 is new, and
        // the one at 70 is counted but never reported, as no check follows.
        QTest::addRow("the pipeline goes: every count written, every kind forgotten")
            << QStringList{"0 a", "10 a", "20 b", "30 b", "40 b", "50 c", "finish", "60 a", "70 a"}
            << QStringList{"write a", "write b", "write c", "a 1", "b 2", "write a"};
        QTest::addRow("nothing repeated: nothing to finish") << QStringList{"0 a", "finish"} << QStringList{"write a"};
        // The limit is 32 kinds, and the other 40 - 32 = 8 share one count. At 1000 the 32 have no
        // repeats and are forgotten, which makes room for 32 again at 1001.
        QTest::addRow("kinds beyond the limit counted together")
            << QStringList{"0 many 40", "999 due", "1000 due", "1001 many 40", "2001 due"}
            << QStringList{"32 written", "others 8", "32 written", "others 8"};
        QTest::addRow("kinds beyond the limit, the pipeline goes")
            << QStringList{"0 many 33", "finish"} << QStringList{"32 written", "others 1"};
    }
    void decisions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, written);
        QCOMPARE(run(steps), written);
    }

    void repeatedText_data()
    {
        QTest::addColumn<quint64>("repeats");
        QTest::addColumn<QString>("text");
        // One takes the singular.
        QTest::addRow("one") << quint64(1) << "(repeated 1 time)";
        QTest::addRow("three digits") << quint64(999) << "(repeated 999 times)";
        // Groups of three digits are set apart by a blank from 1000 on.
        QTest::addRow("thousands") << quint64(1000) << "(repeated 1 000 times)";
        QTest::addRow("the issue's count") << quint64(15321) << "(repeated 15 321 times)";
        QTest::addRow("millions") << quint64(1540000) << "(repeated 1 540 000 times)";
    }
    void repeatedText()
    {
        QFETCH(quint64, repeats);
        QFETCH(QString, text);
        // The leading colons are needed: inside the class the plain name means the test function,
        // not the function being tested.
        QCOMPARE(QString::fromStdString(::repeatedText(repeats)), text);
    }
};

QTEST_APPLESS_MAIN(TestRepeatedWarnings)
#include "tst_repeatedwarnings.moc"
