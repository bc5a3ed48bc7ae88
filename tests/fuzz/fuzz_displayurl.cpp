// The one form in which an address is shown to a person, given any text. Nothing it shows can
// carry a secret: no user, password, query, fragment or ";" parameter survives, nor any earlier
// path segment; read again as an address it has none of them; and it holds no control character
// or space, so a log line or the status line cannot be broken by it. A secret part of the input
// may only show where the same text is also a part that is shown (the host, say).
//
// Input: the address as UTF-8 text.
#include "fuzzsupport.h"
#include "logging/displayurl.h"

#include <QRegularExpression>
#include <QUrl>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QUrl url(text);
    const QString shown = displayUrl(url);
    if (shown != displayUrl(text))
        propertyBroken("the text and its address are shown differently");
    if (!url.isValid())
        return 0;
    for (const QChar character : shown) {
        if (character == QLatin1Char(';') || character == QLatin1Char('?') || character == QLatin1Char('#'))
            propertyBroken("a parameter, query or fragment mark is shown");
        if (character.isSpace() || character.category() == QChar::Other_Control)
            propertyBroken("a space or control character is shown");
    }
    const QUrl reread(shown);
    if (!reread.userInfo().isEmpty() || reread.hasQuery() || reread.hasFragment())
        propertyBroken("read again, the shown address has a user, query or fragment");
    if (reread.path().count(QLatin1Char('/')) > 2)
        propertyBroken("more than the last path segment is shown");
    // What is left of the shown text without the parts that may be shown (the last segment
    // without its parameters, the host, the scheme and the port), each put as one mark.
    const QString path = url.path(QUrl::FullyEncoded);
    QString rest = shown;
    for (const QString &part : {path.section(QLatin1Char('/'), -1).section(QLatin1Char(';'), 0, 0),
                                url.host(QUrl::FullyEncoded), url.scheme(), QString::number(url.port())}) {
        if (!part.isEmpty())
            rest.replace(part, QStringLiteral("\x01"));
    }
    const QString secrets[] = {url.userName(QUrl::FullyEncoded), url.password(QUrl::FullyEncoded),
                               url.query(QUrl::FullyEncoded), url.fragment(QUrl::FullyEncoded),
                               path.section(QLatin1Char('/'), -1).section(QLatin1Char(';'), 1)};
    // A secret of three characters or more besides the marks between an address's parts, which
    // the shown text has of its own.
    static const QRegularExpression marks(QStringLiteral("[/:.\\[\\]]"));
    for (const QString &secret : secrets) {
        if (QString(secret).remove(marks).size() >= 3 && rest.contains(secret))
            propertyBroken("a user, password, query, fragment or parameter is shown");
    }
    return 0;
}
