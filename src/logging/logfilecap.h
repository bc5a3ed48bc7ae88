#pragma once

#include <QByteArray>
#include <QtGlobal>

class QFile;

// The size a log file may reach: a write that would take it past the cap first moves the file
// to NAME.1 (replacing the one there) and begins a new file, so that each log keeps at most twice
// the cap on disk, the newest lines in NAME.
constexpr qint64 logFileCapBytes = 50 * 1000 * 1000;

// Appends bytes to the open file, moving it aside first when they would take it past capBytes.
// Nothing is written when the file is not open, or when the new file cannot be opened after a
// move. The caller serialises the calls for one file; the file is flushed after each write.
void appendCapped(QFile &file, const QByteArray &bytes, qint64 capBytes);
