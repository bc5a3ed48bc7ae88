// The window's languages: which translation the user's languages choose, each translation in the
// program turning the texts into its language while the log keeps English, and the translation
// files complete, with every placeholder of a text in its translation.
#include "config/endpoint.h"
#include "pipeline/policy/statustexts.h"
#include "logging/usertext.h"
#include "ui/translation.h"

#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Checks that the window's texts follow the user's language while their English form stays
// available. One test covers the choice of a language from the user's ordered list. The next ones
// load translations from the program's resources, install them and compare what UserText shows
// with fixed sentences; each removes its translator again, since an installed one affects the
// whole application. The last reads the .ts sources from the directory named by ORVEX_SOURCE_DIR
// and checks them message by message.
class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    // An empty result means no translation, so the texts stay English. The user's order decides,
    // and a region is ignored: de-CH finds de.
    void choice_data()
    {
        QTest::addColumn<QStringList>("userLanguages");
        QTest::addColumn<QString>("chosen");

        const QStringList available{"de", "es", "fr"};
        QTest::addRow("German of a region") << QStringList{"de-CH"} << "de";
        QTest::addRow("French") << QStringList{"fr"} << "fr";
        QTest::addRow("Spanish after an unknown language") << QStringList{"it-IT", "es-ES"} << "es";
        // English needs no translation file but still takes its place in the order, so the search
        // ends there and de-DE is not reached.
        QTest::addRow("English first wins over a translation") << QStringList{"en-GB", "de-DE"} << "";
        QTest::addRow("an underscore name") << QStringList{"fr_CA"} << "fr";
        QTest::addRow("unknown languages only") << QStringList{"ja-JP", "C"} << "";
        QTest::addRow("none") << QStringList{} << "";
    }

    void choice()
    {
        QFETCH(QStringList, userLanguages);
        QFETCH(QString, chosen);
        QCOMPARE(chooseTranslation(userLanguages, {"de", "es", "fr"}), chosen);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("connecting");
        QTest::addColumn<QString>("noSignal");
        QTest::addColumn<QString>("withCause");

        QTest::addRow("de") << "de" << u8"Verbindung mit 239.1.1.1:5004 wird hergestellt…"
                            << u8"Kein Signal von 239.1.1.1:5004 — versuche 239.1.1.2:5004 (2 von 3)"
                            << u8"Kein Signal von 239.1.1.1:5004: die Schnittstelle eth1 ist ausgeschaltet — neuer Versuch";
        QTest::addRow("fr") << "fr" << u8"Connexion à 239.1.1.1:5004…"
                            << u8"Aucun signal de 239.1.1.1:5004 — essai de 239.1.1.2:5004 (2 sur 3)"
                            << u8"Aucun signal de 239.1.1.1:5004 : l’interface eth1 est désactivée — nouvel essai";
        QTest::addRow("es") << "es" << u8"Conectando con 239.1.1.1:5004…"
                            << u8"Sin señal de 239.1.1.1:5004 — probando 239.1.1.2:5004 (2 de 3)"
                            << u8"Sin señal de 239.1.1.1:5004: la interfaz eth1 está desactivada — reintentando";
    }

    void statusTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, connecting);
        QFETCH(QString, noSignal);
        QFETCH(QString, withCause);
        // Resources linked in from a static library may not be registered by themselves; this
        // makes sure they are before load() looks under :/i18n.
        Q_INIT_RESOURCE(translations);
        QTranslator translator;
        QVERIFY(translator.load("orvex_" + language, ":/i18n"));
        // Installing doesn't pass ownership, so the translator must outlive its use. If a check
        // returns early, its destructor takes it out of the application.
        QVERIFY(QCoreApplication::installTranslator(&translator));

        // QT_TRANSLATE_NOOP just marks the literal for the translation tools and leaves it in
        // English. The lookup happens in shown(), under the context Status, so context and text
        // must match the translation file.
        const UserText connectingText = UserText(QT_TRANSLATE_NOOP("Status", "Connecting to %1…")).arg("239.1.1.1:5004");
        const UserText noSignalText = UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1 — trying %2 (%3 of %4)"))
                                          .arg("239.1.1.1:5004")
                                          .arg("239.1.1.2:5004")
                                          .arg(2)
                                          .arg(3);
        // The cause, a text of its own, is said in the same language as the whole.
        const UserText causeText = UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2 — retrying"))
                                       .arg("239.1.1.1:5004")
                                       .arg(UserText(QT_TRANSLATE_NOOP("Status", "interface %1 is switched off")).arg("eth1"));
        QCOMPARE(connectingText.shown(), connecting);
        QCOMPARE(noSignalText.shown(), noSignal);
        QCOMPARE(causeText.shown(), withCause);
        // The translator is still installed here: english() must ignore it, for the nested cause
        // as well as for the sentence around it.
        QCOMPARE(causeText.english(), QString(u8"No signal from 239.1.1.1:5004: interface eth1 is switched off — retrying"));
        QCOMPARE(connectingText.english(), QString(u8"Connecting to 239.1.1.1:5004…"));
        QCOMPARE(noSignalText.english(), QString(u8"No signal from 239.1.1.1:5004 — trying 239.1.1.2:5004 (2 of 3)"));
        QCoreApplication::removeTranslator(&translator);
        // The same object showed the translation above and now shows English, so shown() looks the
        // text up at each call and keeps no earlier result.
        QCOMPARE(connectingText.shown(), connectingText.english());
    }

    // The program's own reasons for a failure follow the user's language; an element's words stay
    // as they came.
    void failureReasons()
    {
        Q_INIT_RESOURCE(translations);
        QTranslator translator;
        QVERIFY(translator.load("orvex_de", ":/i18n"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const Endpoint endpoint = *readEndpoint(HostPortSettings{"239.1.1.1", 5004, 5.0, "passthrough"});
        // This reason has a translation of its own and is replaced inside the translated sentence.
        // The element's message further down has none and passes through unchanged.
        QCOMPARE(failedText(endpoint, "the stream ended", UserText()).shown(),
                 QString(u8"239.1.1.1:5004 kann nicht empfangen werden: der Stream ist zu Ende"));
        QCOMPARE(failedText(endpoint, "the stream ended", UserText()).english(),
                 QString(u8"Cannot receive 239.1.1.1:5004: the stream ended"));
        QCOMPARE(failedText(endpoint, "Internal data stream error.", UserText()).shown(),
                 QString(u8"239.1.1.1:5004 kann nicht empfangen werden: Internal data stream error."));
        QCoreApplication::removeTranslator(&translator);
    }

    void argumentsStayAsGiven()
    {
        // An address or an element's message may hold a percent sign and a digit.
        const UserText text = UserText(QT_TRANSLATE_NOOP("Status", "Cannot receive %1: %2")).arg("a%2b").arg("100%1");
        // Chained QString::arg() calls would fail here: after the first, the text holds %2 twice,
        // and the second would give "a100%1b: 100%1".
        QCOMPARE(text.english(), QString("Cannot receive a%2b: 100%1"));
    }

    void filesComplete_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addRow("de") << "de";
        QTest::addRow("fr") << "fr";
        QTest::addRow("es") << "es";
    }

    void filesComplete()
    {
        QFETCH(QString, language);
        // If the variable is unset the path starts at /translations, and the failed open reports
        // that name.
        QFile file(qEnvironmentVariable("ORVEX_SOURCE_DIR") + "/translations/orvex_" + language + ".ts");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QRegularExpression placeholder("%\\d");
        // Collects the placeholders sorted, since a translation may put them in another order.
        // Repeats are kept, so using %1 twice where the source has it once counts as a difference.
        const auto placeholders = [&placeholder](const QString &text) {
            QStringList found;
            for (auto match = placeholder.globalMatch(text); match.hasNext();)
                found << match.next().captured();
            found.sort();
            return found;
        };
        QXmlStreamReader xml(&file);
        QString source;
        int messages = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                // Kept for the translation element that follows in the same message, both for
                // comparing and for naming the text in a failure.
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // The attribute has to be read first, because readElementText() moves the reader
                // on to the end tag.
                const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
                const QString translation = xml.readElementText();
                QVERIFY2(!unfinished && !translation.isEmpty(), qPrintable("not translated: " + source));
                QVERIFY2(placeholders(translation) == placeholders(source), qPrintable("placeholders differ: " + source));
                ++messages;
            }
        }
        // A malformed file also ends the loop, as atEnd() is true after an error; without this
        // check its unread rest would go unnoticed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // A file without a single translation would otherwise pass, as nothing in the loop would
        // have been checked.
        QVERIFY(messages > 0);
    }
};

// No window is opened, so a core application is enough; installing a translator needs one to
// exist.
QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
