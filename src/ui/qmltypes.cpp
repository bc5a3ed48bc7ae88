/*
 * Gives QML documents VideoElement and UserActivity, each from a 1.0 module of its own name,
 * besides registerDisplayUrlForQml().
 */
#include "ui/qmltypes.h"

#include "ui/displayurlforqml.h"
#include "ui/useractivity.h"
#include "ui/videoelement.h"

#include <QQmlEngine>

void registerWindowTypes()
{
    qmlRegisterType<VideoElement>("VideoElement", 1, 0, "VideoElement");
    qmlRegisterType<UserActivity>("UserActivity", 1, 0, "UserActivity");
    registerDisplayUrlForQml();
}
