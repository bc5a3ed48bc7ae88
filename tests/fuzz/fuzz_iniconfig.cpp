// The configuration reader, given any file content: it never crashes, and the only environment
// variables it changes are those whose names begin with "ORVEX_" or "G" (a line can set
// GST_PLUGIN_PATH, never LD_PRELOAD or PATH). The environment is put back after every input.
#include "config/iniconfig.h"
#include "fuzzsupport.h"

#include <QFile>

#include <map>
#include <string>

extern char **environ;

namespace {

using Environment = std::map<std::string, std::string>;

Environment currentEnvironment()
{
    Environment variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

bool mayBeSetByTheFile(const std::string &name)
{
    return name.rfind("ORVEX_", 0) == 0 || name.rfind('G', 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvex.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            propertyBroken("cannot write the configuration file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    const Environment before = currentEnvironment();
    IniConfig config;
    config.path = path;
    config.readIniFile();
    if (!config.settings)
        propertyBroken("the user's own configuration file was not read");
    delete config.settings;

    const Environment after = currentEnvironment();
    for (const auto &variable : after) {
        const auto old = before.find(variable.first);
        if (old != before.end() && old->second == variable.second)
            continue;
        if (!mayBeSetByTheFile(variable.first))
            propertyBroken("the configuration file changed an environment variable it may not set");
        if (old == before.end())
            ::unsetenv(variable.first.c_str());
        else
            ::setenv(old->first.c_str(), old->second.c_str(), 1);
    }
    for (const auto &variable : before) {
        if (after.find(variable.first) == after.end())
            propertyBroken("the configuration file removed an environment variable");
    }
    return 0;
}
