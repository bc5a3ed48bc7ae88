// The launch-URL parser, given any text as the URL: it never crashes, and the endpoint list never
// holds an endpoint that no pipeline could receive from.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkAnnouncedEndpoints();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runLaunchInput([&](OrvexApp &app) {
        app.parseUrlQuery(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));
    });
}
