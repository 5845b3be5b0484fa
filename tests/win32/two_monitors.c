/* SPDX-License-Identifier: MIT */
/* two_monitors.c - libXinerama.so.1 for the screensaver's tests: the X server's one screen reported
 * as two monitors side by side, of different sizes, as a desk with two screens has them: 640 x 480
 * at (0, 0), the primary, and 384 x 288 at (640, 0). Wine (with its RandR use switched off, so that
 * it asks Xinerama) and the window manager then see the same two monitors. Built and put first on
 * LD_LIBRARY_PATH by test_saver.sh. */
#include <stdlib.h>

typedef struct {
    int screen_number;
    short x_org, y_org, width, height;
} XineramaScreenInfo;
typedef struct _XDisplay Display;

int XineramaQueryExtension(Display *display, int *event_base, int *error_base)
{
    (void)display;
    *event_base = 0;
    *error_base = 0;
    return 1;
}

int XineramaQueryVersion(Display *display, int *major, int *minor)
{
    (void)display;
    *major = 1;
    *minor = 1;
    return 1;
}

int XineramaIsActive(Display *display)
{
    (void)display;
    return 1;
}

/* Freed by its caller with XFree, which is free. */
XineramaScreenInfo *XineramaQueryScreens(Display *display, int *count)
{
    XineramaScreenInfo *screens = malloc(2 * sizeof *screens);
    (void)display;
    if (screens == NULL) {
        *count = 0;
        return NULL;
    }
    screens[0] = (XineramaScreenInfo){0, 0, 0, 640, 480};
    screens[1] = (XineramaScreenInfo){1, 640, 0, 384, 288};
    *count = 2;
    return screens;
}
