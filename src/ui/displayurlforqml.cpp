#include "ui/displayurlforqml.h"

#include "logging/displayurl.h"

#include <QObject>
#include <QQmlEngine>

namespace {
class DisplayUrlForQml : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString shown(const QString &url) const { return displayUrl(url); }
};
} // namespace

void registerDisplayUrlForQml()
{
    qmlRegisterSingletonType<DisplayUrlForQml>("OrvexText", 1, 0, "DisplayUrl",
                                               [](QQmlEngine *, QJSEngine *) -> QObject * { return new DisplayUrlForQml; });
}

#include "displayurlforqml.moc"
