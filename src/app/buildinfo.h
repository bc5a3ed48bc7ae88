#pragma once

#include <QString>

// Compiled-in build constants: they appear in the registry file name, every log line,
// the JSON performance record and the statistics popup.
namespace BuildInfo {
constexpr int versionMajor = 4;
constexpr int versionMinor = 9;
constexpr int versionPatch = 1;
// A space, eight hexadecimal digits, a space.
constexpr const char buildId[] = " dfecf2b0 ";

inline QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
}
} // namespace BuildInfo
