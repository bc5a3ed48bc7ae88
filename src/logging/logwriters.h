#pragma once

#include <QDir>

class AppLogger;
class JsonLogger;

// The two process-wide log writers, "orvex-app.log" and "orvex-app.json" in folder, created once
// on the GUI thread during start-up; the application log receives the message handler's lines from
// then on. They are never freed, since lines are still logged at exit. Also starts the timer that
// writes the due summaries of repeated web-page console lines (writeDueLogSummaries).
void createLogWriters(const QDir &folder);

// The writers, or null before createLogWriters.
AppLogger *appLogger();
JsonLogger *jsonLogger();
