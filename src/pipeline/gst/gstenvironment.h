#pragma once

#include <QMap>
#include <QString>

// Points GStreamer at the runtime installed beside the executable, leaving every variable that
// the user or the configuration file already set.
class GstEnvironment {
public:
    explicit GstEnvironment(const QString &applicationFolder);

    void setupGstEnvironment();
    void setVariables(const QMap<QString, QString> &relativePaths);
    bool setVariableIfUnset(const QString &name, const QString &path);

private:
    // The cleaned absolute path of relativePath inside the application folder, "/" separated.
    QString absolutePath(const QString &relativePath) const;

    QString m_applicationFolder;
};

// The environment switch that turns the set-up off.
bool gstEnvironmentSetupDisabled();
