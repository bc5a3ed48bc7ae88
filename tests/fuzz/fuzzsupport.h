#pragma once

// What the fuzz targets share: one quiet application object in a single-instance folder of its
// own, the property that every stream endpoint can be received from, and the way a broken
// property ends the run (libFuzzer then keeps the input that broke it).

#include "app/orvexapp.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void propertyBroken(const char *what)
{
    std::fprintf(stderr, "Property broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Qt's messages cost time and flood the fuzzer's output; a target that needs them installs its own.
inline void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Created at the first call, offscreen, and never destroyed.
inline OrvexApp &fuzzApp()
{
    static OrvexApp *const app = [] {
        qInstallMessageHandler(dropMessage);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir runtimeFolder;
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
        static int argc = 1;
        static char name[] = "orvex-fuzz";
        static char *argv[] = {name, nullptr};
        return new OrvexApp(argc, argv);
    }();
    return *app;
}

// Held apart from the program's own check, and no stricter: a host, and every port the protocol
// opens (four from the base port for "fec") within 1..65535. A program that also checks the form
// of the host still satisfies it.
inline bool isReceivable(const QString &host, int port, const QString &protocol)
{
    const int lastPort = protocol == QLatin1String("fec") ? port + 3 : port;
    return !host.isEmpty() && port >= 1 && lastPort <= 65535;
}

// For the targets that feed the launch state: every endpoint the application object announces to
// the pipeline manager can be received from. Call once, before the first input.
inline void checkAnnouncedEndpoints()
{
    QObject::connect(&fuzzApp(), &OrvexApp::addHostPortSettings,
                     [](const QString &host, int port, double, const QString &protocol) {
                         if (!isReceivable(host, port, protocol))
                             propertyBroken("an endpoint no pipeline can receive from was announced");
                     });
}

// One input: feed(app) from an empty launch state, after which every endpoint in the list can be
// received from.
template <typename Feed>
int runLaunchInput(Feed feed)
{
    OrvexApp &app = fuzzApp();
    app.m_streams.clear();
    app.m_properties.clear();
    app.m_timeoutSeconds = 5.0;
    feed(app);
    for (const Endpoint &value : qAsConst(app.m_streams)) {
        const HostPortSettings endpoint = endpointSettings(value);
        if (!isReceivable(endpoint.host, endpoint.port, endpoint.protocol))
            propertyBroken("the endpoint list holds an endpoint no pipeline can receive from");
    }
    return 0;
}
