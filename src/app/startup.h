#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The GStreamer registry file name of this build: "orvex-registry-4.9.1- dfecf2b0 .bin".
QString gstRegistryFileName();

// Points GST_REGISTRY at the registry file in the local application data folder, or in ".orvex"
// inside the home folder; leaves it alone when neither folder is known.
void exportGstRegistryPath();

// The message a secondary instance sends: its arguments, program path first, joined by spaces.
QByteArray secondaryInstanceMessage(const QStringList &arguments);
