/* Watches one pixel of the X screen and prints when it turns bright or dark, for the benchmarks.
 *
 *   screenprobe X Y SECONDS [first]
 *
 * Every millisecond the 4x4 pixels at (X, Y) of the root window are read back; each change between
 * dark and bright (mean luma above 160 of 255: above X's empty-screen weave, below a video white
 * or the 75% grey of colour bars) is printed as "<CLOCK_MONOTONIC ns> bright|dark".
 * With "first", the probe ends at the first bright pixel. Ends after SECONDS in any case.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: screenprobe X Y SECONDS [first]\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const long long end = now_ns() + (long long)(atof(argv[3]) * 1e9);
    const int first_only = argc > 4 && strcmp(argv[4], "first") == 0;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "screenprobe: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    int state = -1;
    const struct timespec pause = {0, 1000000};
    while (now_ns() < end) {
        XImage *image = XGetImage(display, root, x, y, 4, 4, AllPlanes, ZPixmap);
        if (image) {
            long luma = 0;
            for (int i = 0; i < 16; ++i) {
                const unsigned long pixel = XGetPixel(image, i % 4, i / 4);
                luma += (((pixel >> 16) & 0xff) * 299 + ((pixel >> 8) & 0xff) * 587 + (pixel & 0xff) * 114) / 1000;
            }
            XDestroyImage(image);
            const int bright = luma / 16 > 160;
            if (bright != state) {
                state = bright;
                printf("%lld %s\n", now_ns(), bright ? "bright" : "dark");
                fflush(stdout);
                if (first_only && bright)
                    break;
            }
        }
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(display);
    return 0;
}
