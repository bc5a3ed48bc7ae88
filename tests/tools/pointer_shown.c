/* Whether the X server draws a pointer now: exits 0 when the current cursor image has a pixel
 * that is not fully transparent, 1 when it is blank, 2 without a display or XFixes. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    int eventBase, errorBase;
    if (!display || !XFixesQueryExtension(display, &eventBase, &errorBase))
        return 2;
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image)
        return 2;
    int drawn = 0;
    for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i) {
        if ((image->pixels[i] >> 24) & 0xff) {
            drawn = 1;
            break;
        }
    }
    printf("%s %dx%d\n", drawn ? "shown" : "blank", image->width, image->height);
    XFree(image);
    XCloseDisplay(display);
    return drawn ? 0 : 1;
}
