#include "platform/systemjournal.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QString>
#include <string>
#include <windows.h>
#else
#include <QFileInfo>
#include <cstring>
#include <sys/uio.h>
// The entries name no place in this file: CODE_FILE would be the build's own path.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>
#include <vector>
#endif

namespace Platform {

#ifdef Q_OS_WIN

bool journalPresent()
{
    return true;
}

bool writeJournalEntry(const JournalFields &fields)
{
    QString message;
    QString details;
    constexpr int syslogInformation = 6;
    int priority = syslogInformation;
    for (const auto &field : fields) {
        if (field.first == "MESSAGE")
            message = QString::fromUtf8(field.second);
        else
            details += QString::fromUtf8(field.first + '=' + field.second + '\n');
        if (field.first == "PRIORITY")
            priority = field.second.toInt();
    }
    const WORD type = priority <= 3 ? EVENTLOG_ERROR_TYPE
                                    : priority == 4 ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE;
    HANDLE source = RegisterEventSourceW(nullptr, L"orvex");
    if (!source)
        return false;
    const std::wstring first = message.toStdWString();
    const std::wstring second = details.toStdWString();
    LPCWSTR strings[] = {first.c_str(), second.c_str()};
    const BOOL written = ReportEventW(source, type, 0, 0, nullptr, 2, 0, strings, nullptr);
    DeregisterEventSource(source);
    return written != FALSE;
}

void replaceShownArguments(int, char **, const QList<QByteArray> &)
{
}

#else

bool journalPresent()
{
    return QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
}

bool writeJournalEntry(const JournalFields &fields)
{
    std::vector<QByteArray> texts;
    texts.reserve(size_t(fields.size()));
    std::vector<iovec> vectors;
    vectors.reserve(size_t(fields.size()));
    for (const auto &field : fields) {
        texts.push_back(field.first + '=' + field.second);
        vectors.push_back(iovec{texts.back().data(), size_t(texts.back().size())});
    }
    return sd_journal_sendv(vectors.data(), int(vectors.size())) == 0;
}

void replaceShownArguments(int argc, char **argv, const QList<QByteArray> &shown)
{
    for (int i = 1; i < argc && i - 1 < shown.size(); ++i) {
        const size_t room = std::strlen(argv[i]);
        const QByteArray &text = shown.at(i - 1);
        const size_t kept = qMin(room, size_t(text.size()));
        std::memcpy(argv[i], text.constData(), kept);
        std::memset(argv[i] + kept, 0, room - kept);
    }
}

#endif

} // namespace Platform
