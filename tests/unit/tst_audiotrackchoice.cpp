// Which audio track plays: language codes in their ISO 639 forms, the order of the attendee's
// wishes, picks that win over the launch URL and follow a failover, and the choice remembered for
// an event in its file.
#include "config/eventchoices.h"
#include "pipeline/audio/audiotrackchoice.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAudioTrackChoice : public QObject {
    Q_OBJECT
private slots:
    void normalisedLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addRow("639-1 stays") << "de" << "de";
        QTest::addRow("639-2/T") << "deu" << "de";
        QTest::addRow("639-2/B") << "ger" << "de";
        QTest::addRow("French, both 639-2 forms") << "fre" << "fr";
        QTest::addRow("upper case, blanks") << " ENG " << "en";
        QTest::addRow("BCP 47 region") << "de-CH" << "de";
        QTest::addRow("POSIX locale name") << "fr_CA" << "fr";
        QTest::addRow("no 639-1 code: the three letters") << "gsw" << "gsw";
        QTest::addRow("undetermined") << "und" << "";
        QTest::addRow("several languages") << "mul" << "";
        QTest::addRow("nothing") << "" << "";
    }
    void normalisedLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(::normalisedLanguage(code), expected);
    }

    // What cc= may name besides "on": a language with an ISO 639-1 code.
    void isLanguageCode()
    {
        for (const char *language : {"de", "deu", "ger", "es-MX"})
            QVERIFY2(::isLanguageCode(QString::fromLatin1(language)), language);
        for (const char *other : {"on", "off", "yes", "", "und", "xx"})
            QVERIFY2(!::isLanguageCode(QString::fromLatin1(other)), other);
    }

    void choose_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QString>("launch");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("expected");
        const QStringList three{"en", "de", "fr"};
        QTest::addRow("no tracks") << QStringList() << "de" << "" << "" << -1;
        QTest::addRow("no wish: the first") << three << "" << "" << "" << 0;
        QTest::addRow("launch, 639-1") << three << "de" << "" << "" << 1;
        QTest::addRow("launch, 639-2") << three << "deu" << "" << "" << 1;
        QTest::addRow("launch beats remembered and system") << three << "fra" << "de" << "en_GB" << 2;
        QTest::addRow("launch not carried: remembered") << three << "it" << "fr" << "de_DE" << 2;
        QTest::addRow("remembered beats system") << three << "" << "de" << "fr-FR" << 1;
        QTest::addRow("system language") << three << "" << "" << "fr-FR" << 2;
        QTest::addRow("no wish carried: the first") << three << "it" << "es" << "pt_BR" << 0;
        QTest::addRow("tracks without languages") << QStringList{"", ""} << "de" << "" << "" << 0;
        QTest::addRow("two of one language: the first of them") << QStringList{"en", "de", "de"} << "de" << "" << "" << 1;
    }
    void choose()
    {
        QFETCH(QStringList, tracks);
        QFETCH(QString, launch);
        QFETCH(QString, remembered);
        QFETCH(QString, system);
        QFETCH(int, expected);
        AudioTrackChoice choice;
        choice.setLaunchLanguage(launch);
        choice.setRememberedLanguage(remembered);
        choice.setSystemLanguage(system);
        QCOMPARE(choice.choose(tracks), expected);
    }

    // A pick beats the launch URL, on this stream and on the next endpoint's, even where that one
    // has its tracks in another order; a pick out of range changes nothing.
    void pickWinsAndFollowsFailover()
    {
        AudioTrackChoice choice;
        choice.setLaunchLanguage(QStringLiteral("deu"));
        const QStringList first{"en", "de", "fr"};
        choice.pick(first, 2);
        QCOMPARE(choice.choose(first), 2);
        QCOMPARE(choice.choose({"fr", "en", "de"}), 0);
        choice.pick(first, 7);
        QCOMPARE(choice.choose(first), 2);
        // Where the picked language is missing, the other wishes apply again.
        QCOMPARE(choice.choose({"en", "de"}), 1);
    }

    // A track without a language is held by its position.
    void pickOfTrackWithoutLanguage()
    {
        AudioTrackChoice choice;
        choice.setLaunchLanguage(QStringLiteral("en"));
        const QStringList tracks{"en", "", ""};
        choice.pick(tracks, 2);
        QCOMPARE(choice.choose(tracks), 2);
        QCOMPARE(choice.choose({"en", ""}), 0);
    }

    // Kept per event in the file, across instances; an event without an identifier keeps nothing,
    // and an identifier with a slash or brackets stays one key.
    void remembersPerEvent()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Orvex/choices.ini"));
        const auto audio = EventChoices::Choice::AudioLanguage;
        EventChoices(file).setValue(QStringLiteral("town/hall]["), audio, QStringLiteral("de"));
        EventChoices(file).setValue(QStringLiteral("other"), audio, QStringLiteral("fr"));
        EventChoices(file).setValue(QString(), audio, QStringLiteral("es"));
        const EventChoices reread(file);
        QCOMPARE(reread.value(QStringLiteral("town/hall]["), audio), QStringLiteral("de"));
        QCOMPARE(reread.value(QStringLiteral("other"), audio), QStringLiteral("fr"));
        QCOMPARE(reread.value(QStringLiteral("town"), audio), QString());
        QCOMPARE(reread.value(QString(), audio), QString());
        EventChoices(file).setValue(QStringLiteral("other"), EventChoices::Choice::CaptionTrack, QStringLiteral("S2"));
        QCOMPARE(EventChoices(file).value(QStringLiteral("other"), EventChoices::Choice::CaptionTrack), QStringLiteral("S2"));
        QCOMPARE(EventChoices(file).value(QStringLiteral("other"), audio), QStringLiteral("fr"));
    }
};

QTEST_GUILESS_MAIN(TestAudioTrackChoice)
#include "tst_audiotrackchoice.moc"
