/* Asks every top-level X window whose title matches argv[1] to close, as a window manager's
 * close button does (WM_DELETE_WINDOW). Prints how many windows were asked. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

/* Walks the window tree depth first from the root window, comparing each window's own name with
   the title exactly and case-sensitively. A window that matches is still searched for matching
   descendants, and the counts of all branches add up to the number main prints. That number also
   sets the exit status: 0 when at least one window was asked, 1 when none was, while a missing
   argument or display gives 2. */
static int askToClose(Display *display, Window window, const char *title)
{
    int asked = 0;
    char *name = NULL;
    if (XFetchName(display, window, &name) && name) {
        if (strcmp(name, title) == 0) {
            XEvent event;
            memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
            event.xclient.data.l[1] = CurrentTime;
            /* An empty event mask makes the server deliver the event to the client that created
               the window, whatever events it selected. */
            XSendEvent(display, window, False, NoEventMask, &event);
            asked = 1;
        }
        XFree(name);
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            asked += askToClose(display, children[i], title);
        if (children)
            XFree(children);
    }
    return asked;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: xclose TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclose: cannot open display\n");
        return 2;
    }
    int asked = askToClose(display, DefaultRootWindow(display), argv[1]);
    XFlush(display);
    XCloseDisplay(display);
    printf("%d\n", asked);
    return asked > 0 ? 0 : 1;
}
