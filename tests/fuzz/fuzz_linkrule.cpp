// The web panels' link rule (qml/linkrule.js, loaded from the program's resources as the panels
// import it), given any text as the address, for every kind of navigation and new-window request:
// only http and https pages, the program's own qrc: pages that it sets itself and the empty
// about:blank and about:srcdoc documents stay in a panel; only a clicked http, https or mailto
// link leaves for the system; nothing else, and never a local file.
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <sanitizer/lsan_interface.h>

#include <string>

// Outside any namespace, as Qt's resource initialiser must be called.
static void loadProgramResources()
{
    Q_INIT_RESOURCE(qml);
}

namespace {

// The rule as the panels import it, behind a small document that hands its functions on.
const char linkRuleHolder[] = R"qml(
import QtQml 2.12
import "qrc:/linkrule.js" as LinkRule
QtObject {
    readonly property string load: LinkRule.Load
    readonly property string outside: LinkRule.Outside
    readonly property string refuse: LinkRule.Refuse
    // navigation(url, programLoad, linkClicked) or newWindow(url, userInitiated)
    function road(request, url, first, second) {
        return request === "navigation" ? LinkRule.navigation(url, first, second) : LinkRule.newWindow(url, first)
    }
}
)qml";

// The JavaScript engine keeps what it allocates reachable only from its own heap, memory that the
// leak checker does not scan (it would report every string the rule ever saw): what the engine
// allocates is left out of the leak check, the harness's own allocations are not.
using EngineAllocations = __lsan::ScopedDisabler;

// The document, made with its engine at the first call and never destroyed.
QObject &linkRule()
{
    static QObject *const rule = [] {
        const EngineAllocations engineAllocations;
        static int argc = 1;
        static char name[] = "orvex-fuzz";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        loadProgramResources();
        QQmlComponent component(new QQmlEngine);
        component.setData(linkRuleHolder, QUrl(QStringLiteral("qrc:/fuzz_linkrule.qml")));
        QObject *holder = component.create();
        if (!holder || holder->property("load").toString().isEmpty())
            propertyBroken(qPrintable(QStringLiteral("the link rule does not load: ") + component.errorString()));
        return holder;
    }();
    return *rule;
}

// Held apart from the rule: the scheme a browser reads in the text. It drops the blanks and
// control characters around the address and every tab and line break inside it, then takes
// the letters, digits, '+', '-' and '.' before the first ':', lower-cased.
QString browserScheme(const QString &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    QString address = text.mid(start, end - start);
    address.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const int colon = address.indexOf(QLatin1Char(':'));
    if (colon < 1 || !address.at(0).isLetter() || address.at(0).unicode() > 0x7f)
        return QString();
    for (int i = 1; i < colon; ++i) {
        const QChar c = address.at(i);
        const bool allowed = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('+')
                             || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!allowed)
            return QString();
    }
    return address.left(colon).toLower();
}

bool isEmptyDocument(const QString &text)
{
    const QString address = text.trimmed().toLower();
    return address == QLatin1String("about:blank") || address == QLatin1String("about:srcdoc");
}

[[noreturn]] void ruleBroken(const char *what, const QString &url, bool first, bool second, const QString &road)
{
    const QString shownUrl = QString::fromLatin1(url.toUtf8().toPercentEncoding(":/?&=.+-@"));
    const std::string shown = QStringLiteral("%1: \"%2\" (%3, %4) went %5")
                                  .arg(QLatin1String(what), shownUrl, QString::number(first), QString::number(second), road)
                                  .toStdString();
    propertyBroken(shown.c_str());
}

// The road the rule gives; an exception in the rule gives none.
QString road(const char *request, const QString &url, bool first, bool second)
{
    const EngineAllocations engineAllocations;
    // The engine's strings share the memory of the texts they are made from: the engine gets a
    // copy of its own.
    const QString engineUrl(url.constData(), url.size());
    QVariant result;
    if (!QMetaObject::invokeMethod(&linkRule(), "road", Q_RETURN_ARG(QVariant, result),
                                   Q_ARG(QVariant, QString::fromLatin1(request)), Q_ARG(QVariant, engineUrl),
                                   Q_ARG(QVariant, first), Q_ARG(QVariant, second)))
        propertyBroken("the link rule cannot be called");
    return result.toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    linkRule();
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QObject &rule = linkRule();
    const QString load = rule.property("load").toString();
    const QString outside = rule.property("outside").toString();
    const QString refuse = rule.property("refuse").toString();
    const QString url = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString scheme = browserScheme(url);
    const bool isWeb = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mayLeave = isWeb || scheme == QLatin1String("mailto");

    for (const bool programLoad : {false, true}) {
        for (const bool linkClicked : {false, true}) {
            const QString taken = road("navigation", url, programLoad, linkClicked);
            if (taken == load) {
                if (!isWeb && !(programLoad && scheme == QLatin1String("qrc")) && !isEmptyDocument(url))
                    ruleBroken("a panel loads what is no web page", url, programLoad, linkClicked, taken);
            } else if (taken == outside) {
                if (!linkClicked || !mayLeave)
                    ruleBroken("a navigation leaves for the system", url, programLoad, linkClicked, taken);
            } else if (taken != refuse) {
                ruleBroken("a navigation takes no known road", url, programLoad, linkClicked, taken);
            }
        }
    }
    for (const bool userInitiated : {false, true}) {
        const QString taken = road("newWindow", url, userInitiated, false);
        if (taken == outside ? !userInitiated || !mayLeave : taken != refuse)
            ruleBroken("a new window opens what it may not", url, userInitiated, false, taken);
    }
    return 0;
}
