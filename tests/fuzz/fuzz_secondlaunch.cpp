// The receiver of a second launch's message (its command line, joined with spaces), given any
// bytes: it never crashes, and the endpoint list never holds an endpoint that no pipeline could
// receive from.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkAnnouncedEndpoints();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return runLaunchInput([&](OrvexApp &app) {
        app.onMessageReceived(1, QByteArray(reinterpret_cast<const char *>(data), int(size)));
    });
}
